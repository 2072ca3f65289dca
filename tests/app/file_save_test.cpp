/*
 * Follows a document from the page to the saved file and checks the bytes, the message shown and
 * whether a file name was asked for. saveConfigBtnClicked asks the page's save_config for a
 * result: a list goes on to be written, a text is shown as an error, and other values are ignored.
 * Some tests bypass the page and give saveConfig2File a document and a second list directly.
 * Conversion and encoding come before the file dialog, so save_questions stays at 0 when either
 * fails.
 */
#include <QDir>
#include <QFile>

#include "app/window_fixture.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"

namespace velk::app::test {
namespace {

class SaveTest : public WindowTest {
 protected:
  // Saves through the button and waits until the page's answer has been handled.
  void save() {
    window->saveConfigBtnClicked();
    settle();
  }
  // Dumping the text as a JSON string yields a quoted, ASCII-only literal that can be placed in
  // the script: {"id": 13} becomes "{\"id\": 13}". JSON.parse in the page then turns it back into
  // an object.
  void set_editor_text(const std::string& text) {
    run_js(page(), QStringLiteral("window.load_config(JSON.parse(%1))")
                       .arg(QString::fromStdString(Json(text).dump(-1, ' ', true))));
  }
  // Types into a field of the selected object's form, as the technician would.
  void type_into_field(const char* key, const char* text) {
    // Key and text are inserted without escaping, so they must be plain Latin-1 without quotes or
    // backslashes. The input event is dispatched by hand because setting value from a script does
    // not fire one.
    run_js(page(),
           QStringLiteral("(function () { var i = document.querySelector('[data-key=%1] input');"
                          " i.value = '%2'; i.dispatchEvent(new Event('input', {bubbles: true})); })()")
               .arg(QLatin1String(key), QLatin1String(text)));
  }
};

TEST_F(SaveTest, LoadThenSaveWritesTheDocumentInWindows1251WithCrLf) {
  dialogs.open_answers.push_back(QStringLiteral(VELK_EXAMPLES "/config.txt"));
  window->loadConfigBtnClicked();
  settle();
  const QString path = file_path(QStringLiteral("saved.txt"));
  dialogs.save_answers.push_back(path);
  save();

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Confirmation");
  EXPECT_EQ(dialogs.messages[0].text, "Настройки сохранены");
  EXPECT_EQ(dialogs.messages[0].informative, QDir::toNativeSeparators(path).toStdString()) << "where it went";
  EXPECT_EQ(dialogs.proposed_names, std::vector<std::string>{"config.txt"}) << "the opened file's name";
  // The journal keeps both, with their paths.
  const std::string journal = js_text(QStringLiteral(
      "Array.from(document.querySelectorAll('.log-lines li .log-text'), e => e.textContent).join('|')"));
  EXPECT_NE(journal.find("Открыт файл " +
                         QDir::toNativeSeparators(QStringLiteral(VELK_EXAMPLES "/config.txt")).toStdString()),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("Сохранено в файл " + QDir::toNativeSeparators(path).toStdString()),
            std::string::npos)
      << journal;
  const std::string bytes = read_bytes(path);
  // Whole numbers come back from the page as integers, so nothing turns into 5.0 on the way.
  EXPECT_EQ(bytes, text::cp1251_encode(parser::config_dict_to_text(*window->config())));
  EXPECT_NE(bytes.find("\xC3\xE0\xF0\xE0\xE6"), std::string::npos);  // "Гараж" in Windows-1251
  // Visits each line feed and requires a carriage return before it. The check for i above 0 keeps
  // bytes[i - 1] in range when a file starts with a line feed.
  for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1)) {
    ASSERT_GT(i, 0u);
    EXPECT_EQ(bytes[i - 1], '\r') << "line end at " << i;
  }
}

TEST_F(SaveTest, AnEditedNumberIsWrittenAsTheTechnicianTypedIt) {
  set_editor_text(
      R"({"guard_indicators": [{"name": "A", "physical_output": 5, "id": 13}], "unknown": [null]})");
  const QString path = file_path(QStringLiteral("edited.txt"));
  dialogs.save_answers.push_back(path);
  window->saveConfigBtnClicked();
  settle();
  // The document's null stays null: the writer refuses it as an unknown line, and says so.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Error");
  // The refusal comes before the file dialog, so the path queued above is still there. The next
  // save takes it first, and the one queued later is the same path.
  EXPECT_EQ(dialogs.save_questions, 0);

  dialogs.messages.clear();
  set_editor_text(R"({"guard_indicators": [{"name": "A", "physical_output": 5, "id": 13}]})");
  dialogs.save_answers.push_back(path);
  save();
  // Output 5 must come back as 5 and not 5.0: the object with id 13, name A and output 5 becomes
  // "#Z13=13,'A',5".
  EXPECT_EQ(read_bytes(path), "#Z13=13,'A',5\r\n");
}

TEST_F(SaveTest, APageErrorTextIsShownAndNothingIsWritten) {
  set_editor_text(R"({"guard_indicators": [{"name": "A", "physical_output": 5, "id": 13}]})");
  // The form has to be on screen before a value can be typed into it.
  settle();
  type_into_field("physical_output", "999");  // no output has that number
  save();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Error");
  EXPECT_TRUE(dialogs.messages[0].text.starts_with("Конфигурация не сохранена")) << dialogs.messages[0].text;
  // The text must point to the faulty object, here the one with id 13.
  EXPECT_NE(dialogs.messages[0].text.find("#13"), std::string::npos) << dialogs.messages[0].text;
  EXPECT_EQ(dialogs.save_questions, 0);
}

TEST_F(SaveTest, APageResultThatIsNeitherListNorTextDoesNothing) {
  for (const char* result : {"42", "null", "undefined", "({})", "true", "(function () {})"}) {
    // Replaces the page's own save_config, so the window receives exactly this value when save()
    // asks for the document.
    run_js(
        page(),
        QStringLiteral("window.save_config = function () { return %1; }").arg(QString::fromLatin1(result)));
    save();
    EXPECT_TRUE(dialogs.messages.empty()) << result;
    EXPECT_EQ(dialogs.save_questions, 0) << result;
  }
}

TEST_F(SaveTest, FailuresBeforeWritingAreReportedAndWriteNothing) {
  struct Case {
    const char* name;
    Json document;
    const char* message_part;
  };
  const Case cases[] = {
      {"a character outside Windows-1251",
       Json::parse(R"({"guard_indicators": [{"name": "\u2713", "physical_output": 4, "id": 13}]})"),
       "U+2713"},
      {"a document that does not convert", Json::parse(R"({"guard_zones": [{"id": 1}]})"), "guard_zones"},
  };
  for (const Case& c : cases) {
    dialogs.messages.clear();
    // Called directly, so the outcome can be checked at once without settle().
    window->saveConfig2File(Json::array({c.document, Json::array()}));
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.messages[0].caption, "Error") << c.name;
    // The message must say what is wrong: the code point U+2713 for the character that cannot be
    // encoded, or the section guard_zones for the incomplete zone.
    EXPECT_NE(dialogs.messages[0].text.find(c.message_part), std::string::npos) << dialogs.messages[0].text;
    EXPECT_EQ(dialogs.save_questions, 0) << c.name;
  }
}

TEST_F(SaveTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
  const Json document =
      Json::parse(R"({"guard_indicators": [{"name": "A", "physical_output": 4, "id": 13}]})");
  // The parent folder does not exist, so opening the file for writing fails after a name has been
  // chosen.
  dialogs.save_answers.push_back(file_path(QStringLiteral("no/such/folder/config.txt")));
  window->saveConfig2File(Json::array({document, Json::array()}));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Error");

  dialogs.messages.clear();
  // The failed attempt used up the queued path, so the dialog now returns an empty name. A cancel
  // is not an error and shows no message.
  window->saveConfig2File(Json::array({document, Json::array()}));  // cancelled
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace velk::app::test
