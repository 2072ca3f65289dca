#include <QFile>

#include "app/window_fixture.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"

namespace velk::app::test {
namespace {

// The real editor page in the web engine: a configuration file opened with the window's button and
// saved with the other one, untouched in between, comes back as the same bytes.
class PageRoundTripTest : public WindowTest {
 protected:
  std::string through_page(const std::string& bytes) {
    const QString in = file_path(QStringLiteral("in.txt"));
    const QString out = file_path(QStringLiteral("out.txt"));
    EXPECT_TRUE(write_bytes(in, bytes));
    dialogs.open_answers.push_back(in);
    window->loadConfigBtnClicked();
    settle();
    dialogs.save_answers.push_back(out);
    window->saveConfigBtnClicked();
    settle();
    return read_bytes(out);
  }
};

TEST_F(PageRoundTripTest, ACanonicalTextComesBackByteForByte) {
  const std::string example = read_bytes(QStringLiteral(VELK_EXAMPLES "/config.txt"));
  const std::string canonical = text::cp1251_encode(
      parser::config_dict_to_text(parser::config_dict_from_text(text::decode_config_file(example)).document));
  const std::string texts[] = {
      canonical,
      // Whole-valued reals, a counter, an unknown line and Cyrillic in Windows-1251.
      text::cp1251_encode(
          "#S36=3\r\n#Z13=13,'Индикатор',4\r\n#Z17=17,'Насос',7,1500,0,0,0\r\n#S99=x\r\n#Z12291=*\r\n"),
      // Counters of authors 3 and 1, in that order: the page's JavaScript puts number-like keys in
      // ascending order.
      "#Z13=13,'x',4\r\n#Z12293=*\r\n#Z4103=*\r\n",
  };
  for (const std::string& text : texts) {
    const std::string expected = text::cp1251_encode(
        parser::config_dict_to_text(parser::config_dict_from_text(text::decode_config_file(text)).document));
    ASSERT_EQ(expected, text) << "the test text is not in canonical form";
    EXPECT_EQ(through_page(text), text);
  }
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text, "Настройки сохранены");
}

}  // namespace
}  // namespace velk::app::test
