// One language at a time: the window's form, its questions and boxes, Qt's own buttons, the journal and
// the worker's failures all follow the language chosen in the page, and the choice outlives the window.
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "app/language_choice.h"
#include "app/window_fixture.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"

namespace velk::app::test {
namespace {

using Texts = std::vector<std::string>;

bool has_cyrillic(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0xD0 || byte == 0xD1) return true;
  }
  return false;
}

// Latin words other than the program's and the protocol's names.
bool has_latin_word(std::string text) {
  for (const char* allowed : {"Velk", "v1.0.3", "Login", "Service password:"}) {
    for (std::size_t at = text.find(allowed); at != std::string::npos; at = text.find(allowed))
      text.erase(at, std::string(allowed).size());
  }
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

class LanguageTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(wait_until([&] { return window->link() == Link::connected; }));
  }
  std::vector<std::shared_ptr<sim::Controller>> make_controllers() override {
    return {simulated_controller(8137, "SIM001",
                                 text::cp1251_encode("#Z2=2,'Гараж',0,0,[],[],[],[],[],[],0\r\n"))};
  }

  // Every text of the window itself: its title, groups, buttons, labels, menus, actions and tooltips.
  Texts window_texts() {
    Texts texts = {window->windowTitle().toStdString()};
    const auto add = [&](const QString& text) {
      if (!text.isEmpty()) texts.push_back(text.toStdString());
    };
    for (auto* group : window->findChildren<QGroupBox*>()) add(group->title());
    for (auto* button : window->findChildren<QAbstractButton*>()) {
      add(button->text());
      add(button->toolTip());
    }
    for (auto* label : window->findChildren<QLabel*>()) add(label->text());
    for (auto* menu : window->findChildren<QMenu*>()) add(menu->title());
    for (auto* action : window->findChildren<QAction*>()) {
      add(action->text());
      add(action->toolTip());
    }
    return texts;
  }
  void choose_in_page(session::Language language) {
    run_js(page(), QStringLiteral("document.querySelector('[data-testid=lang]').click(); 0"));
    ASSERT_TRUE(wait_until([&] { return window->language() == language; }));
  }
  // What the window and the worker say about a few things a technician does.
  Texts what_is_said() {
    dialogs.messages.clear();
    dialogs.save_questions_asked.clear();
    // A write with nothing loaded, a file that is no firmware image.
    window->findChild<QPushButton*>(QStringLiteral("saveToUsb"))->click();
    pump_events(200);
    const QString letter = file_path(QStringLiteral("letter.txt"));
    write_bytes(letter, "Dear colleague");
    dialogs.firmware_answers = {letter};
    window->onLoadFirmware();
    // A file that is no configuration.
    dialogs.open_answers = {letter};
    window->loadConfigBtnClicked();
    Texts said;
    for (const ShownMessage& message : dialogs.messages) said.push_back(message.text);
    // The journal, the page's own lines and the window's alike.
    settle();
    const std::string journal = js_text(QStringLiteral(
        "JSON.stringify(Array.from(document.querySelectorAll('.log-lines .log-text'), e => e.textContent))"));
    for (const std::string& line : text::read_json(journal).get<Texts>()) said.push_back(line);
    return said;
  }
};

TEST_F(LanguageTest, TheWholeWindowFollowsThePagesLanguageBothWays) {
  const Texts russian_form = window_texts();
  EXPECT_EQ(russian_form.front(), "Утилита настройки Velk v1.0.3");
  for (const std::string& text : russian_form) EXPECT_FALSE(has_latin_word(text)) << text;
  const Texts russian = what_is_said();
  ASSERT_GE(russian.size(), 3u);
  for (const std::string& text : russian) EXPECT_TRUE(has_cyrillic(text)) << text;

  choose_in_page(session::Language::english);
  const Texts english_form = window_texts();
  EXPECT_EQ(english_form.front(), "Velk setup utility v1.0.3");
  for (const std::string& text : english_form) EXPECT_FALSE(has_cyrillic(text)) << text;
  // The journal's earlier lines are said again in English too.
  for (const std::string& text : what_is_said()) EXPECT_FALSE(has_cyrillic(text)) << text;

  choose_in_page(session::Language::russian);
  EXPECT_EQ(window_texts(), russian_form);
}

TEST_F(LanguageTest, QtsOwnButtonsSpeakTheWindowsLanguage) {
  const auto yes_text = [] {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')).toStdString();
  };
  EXPECT_EQ(yes_text(), "Да");
  choose_in_page(session::Language::english);
  EXPECT_EQ(yes_text(), "Yes");
}

TEST_F(LanguageTest, TheLanguageIsRememberedForTheNextRun) {
  choose_in_page(session::Language::english);
  EXPECT_EQ(remembered_language(), session::Language::english);
  window.reset();
  window = std::make_unique<MainWindow>(dialogs, test_resources(), backend.get());
  EXPECT_EQ(window->language(), session::Language::english);
  EXPECT_EQ(window->windowTitle().toStdString(), "Velk setup utility v1.0.3");
  // The page, once loaded, speaks it too.
  ASSERT_TRUE(wait_until([&] {
    return js_text(QStringLiteral("document.querySelector('[data-testid=lang]') ? "
                                  "document.querySelector('[data-testid=lang]').textContent "
                                  ": ''")) == "RU";
  }));
}

}  // namespace
}  // namespace velk::app::test

namespace velk::app::test {
namespace {

TEST_F(WindowTest, TheHelpMenuOpensTheManualInThePage) {
  auto* help = window->findChild<QAction*>(QStringLiteral("showHelp"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
  help->trigger();
  ASSERT_TRUE(wait_until([&] {
    return js_text(QStringLiteral("String(!!document.querySelector('[data-testid=help]'))")) == "true";
  }));
}

}  // namespace
}  // namespace velk::app::test
