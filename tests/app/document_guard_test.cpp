// The page's document and where it came from: files dropped on the window, the view that never leaves
// the editor, the question before a document goes to a controller it was not read from, and the
// question before unsaved edits are left behind.
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "app/config_file.h"
#include "app/window_fixture.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"

namespace velk::app::test {
namespace {

using Texts = std::vector<std::string>;

// The two texts parse to different documents, so comparing window->config() with one of them shows
// whether the file or a controller was the source. This one goes to disk as UTF-8, while the
// controllers receive theirs encoded in Windows-1251.
const std::string FILE_TEXT = "#Z13=13,'Мой',4\r\n";
const std::string CONTROLLER_TEXT = "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0\r\n";
const std::string UNREADABLE = "Не могу прочитать конфигурационный файл. Возможно он устарел.";
const std::string UNSAVED = "В конфигурации есть несохранённые изменения. Сохранить их в файл?";

// Two controllers without passwords; the first, A, is connected at start-up.
class DocumentTest : public WindowTest {
 protected:
  // The text answer is queued here, ahead of the login that SetUp waits for, because FakeDialogs
  // treats an empty queue as a cancel.
  std::vector<std::shared_ptr<sim::Controller>> make_controllers() override {
    dialogs.text_answers = {QStringLiteral("any")};
    return {simulated_controller(1155, "A-1155", text::cp1251_encode(CONTROLLER_TEXT)),
            simulated_controller(8137, "B-8137", text::cp1251_encode(CONTROLLER_TEXT))};
  }
  void SetUp() override {
    WindowTest::SetUp();
    // Each test starts with controller A logged in. A failed ASSERT in SetUp makes GoogleTest skip
    // the test body, so no test runs against a half-connected window.
    ASSERT_TRUE(wait_until([&] { return window->link() == Link::logged_in; }));
    ASSERT_TRUE(write_bytes(file_path(QStringLiteral("plant.txt")), FILE_TEXT));
  }

  // The name must be the object name of a push button below the window, since findChild returns
  // null when nothing matches.
  QPushButton& button(const char* name) {
    return *window->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  QComboBox& ports() { return *window->findChild<QComboBox*>(QStringLiteral("portSelection")); }
  sim::Controller& controller_b() { return *controllers[1]; }

  // Assigning the queue replaces answers left over from an earlier step. The ASSERT here, as in
  // the other helpers, ends the helper but not the calling test.
  void open_file() {
    dialogs.open_answers = {file_path(QStringLiteral("plant.txt"))};
    window->loadConfigBtnClicked();
    ASSERT_EQ(window->config(), parser::config_dict_from_text(FILE_TEXT).document);
  }
  // Waits for the document and for the button to be enabled again, so the next step doesn't start
  // while the read is still running. With unsaved edits and no queued save choice the question
  // would be answered with cancel, and the wait would fail.
  void read_from_controller() {
    button("loadFromUsb").click();
    ASSERT_TRUE(wait_until([&] {
      return window->config() == parser::config_dict_from_text(CONTROLLER_TEXT).document &&
             button("loadFromUsb").isEnabled();
    }));
  }
  // A real edit in the page: the shown object's name typed anew.
  void edit_in_page() {
    // The page needs time to show the document just opened; before that the name field may not be
    // there to edit.
    settle();
    // Setting value from a script fires no input event, so the event is dispatched by hand for the
    // page to notice the change.
    run_js(page(),
           QStringLiteral("(function () { var i = document.querySelector('[data-testid=object-panel] "
                          "[data-key=name] .field-input input'); i.value = 'Правка'; i.dispatchEvent(new "
                          "Event('input', { bubbles: true })); })()"));
    // Tests that follow depend on the window knowing about the edit, because that is what brings
    // up the save question.
    ASSERT_TRUE(wait_until([&] { return window->page_has_unsaved_changes(); }));
  }
  // Sends the enter and the drop straight to the web widget. sendEvent returns after delivery, so
  // the mime data on the stack outlives both events.
  void drop(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QWidget& target = window->web_widget();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &dropped);
  }
  // Yields an empty string when the header has no source element, so a search in it fails as a
  // normal expectation and not as a script error.
  std::string header_source() {
    return js_text(
        QStringLiteral("(function () { var e = document.querySelector('[data-testid=source]'); return e ? "
                       "e.textContent : ''; })()"));
  }
  // Starts the switch and returns without waiting for the login, so a test that needs B connected
  // has to wait for Link::logged_in itself. With unsaved edits, a save choice must be queued first
  // or the switch is cancelled.
  void choose_b() {
    dialogs.text_answers = {QStringLiteral("any")};
    ports().setCurrentIndex(1);
  }
};

TEST_F(DocumentTest, ADroppedFileOpensAsIfChosenAndTheHeaderNamesIt) {
  const QString path = file_path(QStringLiteral("plant.txt"));
  drop(path);
  ASSERT_TRUE(wait_until([&] { return window->config().has_value(); }));
  EXPECT_EQ(*window->config(), parser::config_dict_from_text(FILE_TEXT).document);
  settle();
  EXPECT_EQ(page_document(), *window->config());
  EXPECT_EQ(window->document_source().kind, DocumentSource::Kind::file);
  EXPECT_NE(header_source().find(QFileInfo(path).absoluteFilePath().toStdString()), std::string::npos);
  // A web view left to its default handling would navigate to a dropped file, replacing the
  // editor.
  EXPECT_EQ(page().url(), test_resources().page_url);
}

TEST_F(DocumentTest, ADroppedFileThatIsNoConfigurationIsRefusedAndThePageStays) {
  // An open document gives the refusal something to preserve, in the window and in the page.
  open_file();
  const QString letter = file_path(QStringLiteral("letter.txt"));
  ASSERT_TRUE(write_bytes(letter, "Dear colleague,\nthe boiler is fine.\n"));
  drop(letter);
  ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty(); }));
  EXPECT_EQ(dialogs.messages[0].caption, "Error");
  EXPECT_EQ(dialogs.messages[0].text, UNREADABLE);
  EXPECT_EQ(window->config(), parser::config_dict_from_text(FILE_TEXT).document);
  settle();
  EXPECT_EQ(page().url(), test_resources().page_url);
  EXPECT_EQ(page_document(), *window->config());
}

TEST_F(DocumentTest, TheViewRefusesToLeaveTheEditor) {
  // The trailing 0 makes the script's result a plain number instead of the assigned address.
  run_js(page(), QStringLiteral("window.location.href = 'https://example.com/'; 0"));
  run_js(page(), QStringLiteral("window.location.href = '") +
                     QUrl::fromLocalFile(file_path(QStringLiteral("plant.txt"))).toString() +
                     QStringLiteral("'; 0"));
  // Navigation is asynchronous, so a page change that had been let through gets time to show
  // before the address is checked.
  pump_events(300);
  EXPECT_EQ(page().url(), test_resources().page_url);
  EXPECT_EQ(js_text(QStringLiteral("typeof window.load_config")), "function");
}

TEST_F(DocumentTest, AReadDocumentNamesItsControllerAndWritingItToAnotherAsksFirst) {
  read_from_controller();
  EXPECT_EQ(window->document_source().serial, "A-1155");
  EXPECT_NE(header_source().find("A-1155"), std::string::npos);
  choose_b();
  ASSERT_TRUE(wait_until([&] { return window->link() == Link::logged_in; }));
  // Counted after B's login, so any further request must come from the save button.
  const auto b_before = controller_b().requests().size();

  dialogs.yes_no_answers = {false};
  button("saveToUsb").click();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].caption, "Confirmation");
  EXPECT_EQ(dialogs.questions[0].text,
            "Конфигурация прочитана из контроллера A-1155. Записать её в контроллер B-8137?");
  pump_events(300);
  EXPECT_EQ(controller_b().requests().size(), b_before);

  // Yes to writing, no to the restart offered after it.
  controller_b().put_file(sim::CONFIG_FILE, {});
  dialogs.yes_no_answers = {true, false};
  button("saveToUsb").click();
  // The list of questions is cumulative: one refused write, then the confirmation and the restart
  // offer, make three.
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 3; }));
  const QByteArray expected = config_file_bytes(parser::config_dict_from_text(CONTROLLER_TEXT).document);
  EXPECT_EQ(controller_b().file(sim::CONFIG_FILE), protocol::Bytes(expected.begin(), expected.end()));
  // Now the document is what B holds: writing it there again asks nothing more than the restart.
  ASSERT_TRUE(wait_until([&] { return window->document_source().serial == "B-8137"; }));
  // The restart has to be declined explicitly, since FakeDialogs says yes when the queue is empty.
  dialogs.yes_no_answers = {false};
  button("saveToUsb").click();
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 4; }));
  EXPECT_EQ(dialogs.questions[3].text, "Настройки сохранены. Перезагрузить устройство?");
}

TEST_F(DocumentTest, ADocumentFromAFileAsksOnceBeforeItGoesToAController) {
  open_file();
  // Yes to writing the file to A, no to the restart. After that write the document counts as A's,
  // so the second save adds just the restart question: two questions become three.
  dialogs.yes_no_answers = {true, false};
  button("saveToUsb").click();
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 2; }));
  EXPECT_EQ(dialogs.questions[0].text, "записать файл plant.txt в контроллер A-1155?");
  dialogs.yes_no_answers = {false};
  button("saveToUsb").click();
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 3; }));
  EXPECT_EQ(dialogs.questions[2].text, "Настройки сохранены. Перезагрузить устройство?");
}

TEST_F(DocumentTest, OpeningAFileWithUnsavedEditsAsksToSaveDropOrCancel) {
  open_file();
  const Json opened = *window->config();
  ASSERT_TRUE(write_bytes(file_path(QStringLiteral("other.txt")), CONTROLLER_TEXT));
  edit_in_page();

  // Cancel: nothing is opened, not even the file dialog.
  dialogs.save_choices = {SaveChoice::cancel};
  dialogs.open_answers = {file_path(QStringLiteral("other.txt"))};
  button("loadConfigBtn").click();
  ASSERT_EQ(dialogs.save_questions_asked.size(), 1u);
  EXPECT_EQ(dialogs.save_questions_asked[0].caption, "Confirmation");
  EXPECT_EQ(dialogs.save_questions_asked[0].text, UNSAVED);
  // The path still in the queue proves that the file dialog was not reached. It is also the answer
  // the save step below uses to open the other file.
  EXPECT_EQ(dialogs.open_answers.size(), 1u);
  EXPECT_EQ(window->config(), opened);
  EXPECT_TRUE(window->page_has_unsaved_changes());

  // Save: the edited document goes to a file first, then the other file opens.
  const QString saved = file_path(QStringLiteral("saved.txt"));
  dialogs.save_choices = {SaveChoice::save};
  dialogs.save_answers = {saved};
  button("loadConfigBtn").click();
  // Checked without a wait: by the time the click returns, the edited document has been saved and
  // the other file opened.
  EXPECT_EQ(window->config(), parser::config_dict_from_text(CONTROLLER_TEXT).document);
  // Saved files are in Windows-1251, so the bytes are decoded before parsing.
  const Json saved_document =
      parser::config_dict_from_text(text::cp1251_decode(read_bytes(saved), text::UndefinedByte::drop))
          .document;
  EXPECT_EQ(saved_document["guard_indicators"][0]["name"], "Правка");
  EXPECT_FALSE(window->page_has_unsaved_changes());

  // Don't save: the edits are dropped.
  edit_in_page();
  dialogs.save_choices = {SaveChoice::discard};
  dialogs.open_answers = {file_path(QStringLiteral("plant.txt"))};
  button("loadConfigBtn").click();
  EXPECT_EQ(window->config(), opened);
  // One question for each of the three clicks: cancel, save and discard.
  EXPECT_EQ(dialogs.save_questions_asked.size(), 3u);
}

TEST_F(DocumentTest, ASavedDocumentOrOneWithoutEditsIsLeftWithoutAQuestion) {
  open_file();
  edit_in_page();
  dialogs.save_answers = {file_path(QStringLiteral("saved.txt"))};
  window->saveConfigBtnClicked();
  // The page hands over its document asynchronously, so the message marks the end of the save.
  ASSERT_TRUE(wait_until([&] { return !dialogs.messages.empty(); }));
  EXPECT_FALSE(window->page_has_unsaved_changes());
  // No save choice is queued, so an unexpected question would be answered with cancel and this
  // read would fail as well.
  read_from_controller();
  EXPECT_TRUE(dialogs.save_questions_asked.empty());
}

TEST_F(DocumentTest, ReadingChoosingAnotherControllerAndClosingAskFirst) {
  open_file();
  edit_in_page();

  dialogs.save_choices = {SaveChoice::cancel};
  button("loadFromUsb").click();
  // Gives a read that had wrongly started time to replace the document.
  pump_events(300);
  EXPECT_EQ(window->config(), parser::config_dict_from_text(FILE_TEXT).document);

  dialogs.save_choices = {SaveChoice::cancel};
  choose_b();
  // The selection had already moved to 1 when the question came, so a cancel has to put it back to
  // 0 to match the port still in use.
  EXPECT_EQ(ports().currentIndex(), 0);
  EXPECT_EQ(window->port().toStdString(), "Velk controller (simulated)#A-1155");

  // The window must be visible first, or the check after close() could not tell a refused close
  // from an accepted one.
  window->show();
  dialogs.save_choices = {SaveChoice::cancel};
  window->close();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(dialogs.save_questions_asked.size(), 3u);

  dialogs.save_choices = {SaveChoice::discard};
  choose_b();
  EXPECT_EQ(window->port().toStdString(), "Velk controller (simulated)#B-8137");

  // If the edits still count as unsaved after the switch, closing asks again, and an empty queue
  // would cancel the close.
  dialogs.save_choices = {SaveChoice::discard};
  window->close();
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace velk::app::test
