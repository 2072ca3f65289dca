/*
 * Loads configurations through the window, from files and from text given directly to
 * passConfigInJS, and compares the two copies that result: the window's config() and the document
 * held by the page. A file load takes its path from dialogs.open_answers when loadConfigBtnClicked
 * runs. The page catches up later, so settle() comes before page_document() is compared. Text that
 * does not convert must leave both copies as they were and report an error, while a cancelled
 * dialog stays silent.
 */
#include <QFile>

#include "app/window_fixture.h"
#include "core/parser/config_document.h"

namespace velk::app::test {
namespace {

const std::string INDICATOR = "#Z13=13,'Мой',4\r\n";

TEST_F(WindowTest, LoadsFilesInEitherEncodingIntoConfigAndPage) {
  const Json expected = parser::config_dict_from_text(INDICATOR).document;
  // All four byte sequences must give the same document. CC EE E9 is "Мой" in Windows-1251 but
  // malformed as UTF-8, because no lead byte is followed by a continuation byte. In the last case
  // 0x98 has no character in Windows-1251, and dropping it leaves the same name.
  const std::pair<const char*, std::string> files_by_encoding[] = {
      {"utf-8 with byte-order mark", "\xEF\xBB\xBF" + INDICATOR},
      {"utf-8", INDICATOR},
      {"windows-1251 (0xE9 is not utf-8)", "#Z13=13,'\xCC\xEE\xE9',4\r\n"},
      {"windows-1251 with 0x98 dropped", "#Z13=13,'\xCC\xEE\x98\xE9',4\r\n"},
  };
  for (const auto& [name, bytes] : files_by_encoding) {
    const QString path = file_path(QStringLiteral("config.txt"));
    ASSERT_TRUE(write_bytes(path, bytes));
    dialogs.open_answers.push_back(path);
    window->loadConfigBtnClicked();
    ASSERT_TRUE(window->config().has_value()) << name;
    EXPECT_EQ(*window->config(), expected) << name;
    settle();
    EXPECT_EQ(page_document(), expected) << name;
    EXPECT_EQ(page_document()["guard_indicators"][0]["name"], "Мой") << name;
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(WindowTest, ThePageReceivesExactlyTheDocument) {
  // VELK_EXAMPLES has to be a string literal, since it is joined to the file name at compile time.
  dialogs.open_answers.push_back(QStringLiteral(VELK_EXAMPLES "/config.txt"));
  window->loadConfigBtnClicked();
  ASSERT_TRUE(window->config().has_value());
  settle();
  // Member order included: ordered documents compare member by member.
  EXPECT_EQ(page_document(), *window->config());
}

TEST_F(WindowTest, ATextThatDoesNotConvertChangesNeitherPageNorConfig) {
  // Sets a valid document first, so the refusals below have something they could damage.
  window->passConfigInJS(QString::fromStdString(INDICATOR));
  settle();
  const Json before = *window->config();
  for (const char* text : {"#Z5=2\r\n", "#Z5=abc\r\n", "#Z1=2,1,2\r\n"}) {
    window->passConfigInJS(QString::fromUtf8(text));
    settle();
    EXPECT_EQ(*window->config(), before) << text;
    EXPECT_EQ(page_document(), before) << text;
    ASSERT_FALSE(dialogs.messages.empty()) << text;
    EXPECT_EQ(dialogs.messages.back().caption, "Error");
    EXPECT_EQ(dialogs.messages.back().text, "Не могу прочитать конфигурационный файл. Возможно он устарел.");
    // The details say what velk config read says: the line and why.
    EXPECT_NE(dialogs.messages.back().detailed.find("line 1"), std::string::npos)
        << dialogs.messages.back().detailed;
    // The first five characters are "#Z5=2", "#Z5=a" and "#Z1=2". They differ, so a message left
    // from an earlier round cannot satisfy this check.
    EXPECT_NE(dialogs.messages.back().detailed.find(std::string(text).substr(0, 5)), std::string::npos)
        << dialogs.messages.back().detailed;
  }
}

TEST_F(WindowTest, ACancelledOrUnreadableFileChangesNothing) {
  window->loadConfigBtnClicked();  // cancelled: no answer queued
  EXPECT_TRUE(dialogs.messages.empty());

  dialogs.open_answers.push_back(file_path(QStringLiteral("missing.txt")));
  window->loadConfigBtnClicked();
  EXPECT_FALSE(window->config().has_value());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Error");
  // The message has to name the file that could not be read.
  EXPECT_NE(dialogs.messages[0].text.find("missing.txt"), std::string::npos) << dialogs.messages[0].text;
}

}  // namespace
}  // namespace velk::app::test
