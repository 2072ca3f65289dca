/*
 * Checks how configuration text becomes the bytes a simulated controller holds. Valid UTF-8 is
 * encoded as Windows-1251 with CR LF line ends, input that is not UTF-8 is kept as it is, and a
 * character that Windows-1251 lacks raises an error. The last test takes the example file along
 * the longer path, from an entry text through controllers_from_text() to the controller's disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/text/cp1251.h"
#include "sim/environment.h"

namespace velk::sim {
namespace {

struct ContentCase {
  const char* what;
  std::string given;
  std::string held;
};

TEST(ControllerFileContent, UtfEightBecomesWindows1251WithCrLfAndAControllersFileStaysAsItIs) {
  const std::string cp1251_file = text::cp1251_encode("#Z2=2,'Гараж'\r\n#Z3=3,'Склад'\r\n");
  const ContentCase cases[] = {
      {"UTF-8 with LF", "#Z2=2,'Гараж'\n#Z3=3,'Склад'\n", cp1251_file},
      {"UTF-8 with a byte-order mark and CR LF", "\xEF\xBB\xBF#Z2=2,'Гараж'\r\n#Z3=3,'Склад'\r\n",
       cp1251_file},
      {"mixed line ends", "#Z2=2,'Гараж'\r\n#Z3=3,'Склад'\n", cp1251_file},
      {"a controller's own Windows-1251 file", cp1251_file, cp1251_file},
      // 0x98 has no character: such a file is no UTF-8 and is a controller's, kept byte for byte.
      {"Windows-1251 with LF and an undefined byte", "#Z2=2,'\xC3\xE0\x98'\n", "#Z2=2,'\xC3\xE0\x98'\n"},
      {"ASCII without a final line end", "#S7=T591\n#Z1=1", "#S7=T591\r\n#Z1=1"},
      {"empty", "", ""},
  };
  for (const ContentCase& c : cases) EXPECT_EQ(controller_file_content(c.given), c.held) << c.what;
}

TEST(ControllerFileContent, ACharacterWithoutAWindows1251ByteIsRefused) {
  // These three bytes are the UTF-8 form of U+2713. They are valid UTF-8, so the text can't pass
  // as a controller's own file, and the character has no byte to go to.
  EXPECT_THROW(controller_file_content("#Z2=2,'\xE2\x9C\x93'\n"), std::runtime_error);
}

TEST(ControllerFileContent, TheExampleConfigurationReachesTheControllerReadable) {
  const auto path = std::filesystem::path(VELK_EXAMPLES) / "config.txt";
  std::ifstream in(path, std::ios::binary);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(utf8.empty());
  const auto controllers = controllers_from_text("8137:DEMO:" + path.string(), std::nullopt);
  const auto held = controllers.at(0)->file(CONFIG_FILE);
  ASSERT_TRUE(held.has_value());
  const std::string bytes(held->begin(), held->end());
  // The first LF must directly follow the first CR. With no line end at all the right side wraps
  // from npos to 0 and the check still fails.
  EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1);
  // A CR is put before each LF, which relies on the example being stored with bare LF: a CR LF
  // there would turn into CR CR LF and not match.
  std::string expected;
  for (char c : utf8) {
    if (c == '\n') expected += '\r';
    expected += c;
  }
  EXPECT_EQ(text::cp1251_decode(bytes, text::UndefinedByte::fail), expected);
}

}  // namespace
}  // namespace velk::sim
