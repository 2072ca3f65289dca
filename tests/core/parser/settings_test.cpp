/*
 * Pins how the settings lines, #S<number>=<value>, turn into keys of the configuration document
 * and back into text. Two small helpers go through the public text and JSON conversions, so a test
 * covers splitting into lines, the rules of the setting and the layout of the result at once. The
 * round trip table comes first, followed by failures of reading, then the rules that only writing
 * has: defaults, fixed order, cutting and refusals. Results are compared as exact strings, so key
 * order, line ends and the way a number is printed are part of what is fixed.
 */
#include "core/parser/settings.h"

#include <gtest/gtest.h>

#include "core/parser/config_document.h"
#include "core/parser/conversion_error.h"
#include "core/text/json_reader.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

// A document read from text has a "counters" key even when no line mentions one, which is why the
// expected strings in this file end with an empty counters map.
std::string read_to_json(const std::string& text) {
  return text::to_page_json(config_dict_from_text(text).document);
}

// The text returned ends its lines with \r\n, and a document with nothing to write gives a single
// \r\n rather than an empty string.
std::string write_from_json(const std::string& json) {
  return config_dict_to_text(text::read_json(json));
}

struct SettingCase {
  const char* line;
  const char* document;  // page JSON of the document the line reads as
  const char* written;   // the line written back from that document
};

// Where the written line differs from the one read, the document holds less than the line did.
// #S209=2 reads as false and is written as 0, #S212=3 comes back as 1, and the third word of #S202
// is dropped. The date of #S207 is packed as day + month*32 + (year - 2000)*512: 17 + 5*32 +
// 23*512 = 11953. An empty #S211 leaves no key at all, while an empty #S212 reads as false. A
// setting with no rule of its own, here 99, is kept whole under "unknown".
const SettingCase SETTINGS[] = {
    {"#S7=Velk 2.1 3.4.5",
     R"({"device": {"name": "Velk", "hardware": "2.1", "firmware": "3.4.5"}, "counters": {}})",
     "#S7=Velk 2.1 3.4.5"},
    {"#S12=*100# 50", R"({"gsm_settings": {"ussd": "*100#", "threshold": "50"}, "counters": {}})",
     "#S12=*100# 50"},
    {"#S36=3", R"({"timezone": 3, "counters": {}})", "#S36=3"},
    {"#S36: -2 ", R"({"timezone": -2, "counters": {}})", "#S36=-2"},
    {"#S124=1,9600,2,1",
     R"({"port_rs485": {"setting_register": 1, "speed": 9600, "stop_byte_count": 2, "parity_check": 1}, "counters": {}})",
     "#S124=1,9600,2,1"},
    {"#S180=4", R"({"t591_diag_interface": 4, "counters": {}})", "#S180=4"},
    {"#S181=255", R"({"t591_diag_available_params": 255, "counters": {}})", "#S181=255"},
    {"#S200=a.example:80 b", R"({"servers": "a.example:80 b", "counters": {}})", "#S200=a.example:80 b"},
    {"#S201=8080", R"({"port": 8080, "counters": {}})", "#S201=8080"},
    {"#S202=user pa ss", R"({"login": "user", "password": "pa", "counters": {}})", "#S202=user pa"},
    {"#S203=internet", R"({"apn": "internet", "counters": {}})", "#S203=internet"},
    {"#S204=12345", R"({"usbpassword": "12345", "counters": {}})", "#S204=12345"},
    {"#S206=0", R"({"gsm_settings": {"notification": null}, "counters": {}})", "#S206=0"},
    {"#S206=7", R"({"gsm_settings": {"notification": 7}, "counters": {}})", "#S206=7"},
    {"#S207=12345 11953",
     R"({"service_contact": {"phone": "12345", "date": {"year": 2023, "month": 5, "day": 17}}, "counters": {}})",
     "#S207=12345 11953"},
    {"#S207=12345 0", R"({"service_contact": {"phone": "12345", "date": null}, "counters": {}})",
     "#S207=12345 0"},
    {"#S208='net','p\\'w',0",
     R"({"wifi_settings": {"netname": "net", "pass": "p'w", "is_enabled": false}, "counters": {}})",
     "#S208='net','p\\'w',0"},
    {"#S209=1", R"({"use_reserve_battery": true, "counters": {}})", "#S209=1"},
    {"#S209=2", R"({"use_reserve_battery": false, "counters": {}})", "#S209=0"},
    {"#S211=7,'Дом',3",
     R"({"stockconfig": {"id": 7, "title": "\u0414\u043e\u043c", "version": 3}, "counters": {}})",
     "#S211=7,'Дом',3"},
    {"#S211=", R"({"counters": {}})", "\r\n"},
    {"#S212=3", R"({"server_settings": {"show_control_devices_state": true}, "counters": {}})", "#S212=1"},
    {"#S212=", R"({"server_settings": {"show_control_devices_state": false}, "counters": {}})", "#S212=0"},
    {"#S214=home", R"({"local_subnet_name": "home", "counters": {}})", "#S214=home"},
    {"#S99=abc", R"({"unknown": ["#S99=abc"], "counters": {}})", "#S99=abc"},
};

TEST(Settings, EachSettingReadsAndWritesBack) {
  for (const auto& c : SETTINGS) {
    EXPECT_EQ(read_to_json(c.line), c.document) << c.line;
    // A row whose written text is just \r\n stands for a document without any line, so no second
    // line end is added to it.
    const std::string written = c.written == std::string("\r\n") ? "\r\n" : std::string(c.written) + "\r\n";
    EXPECT_EQ(write_from_json(c.document), written) << c.line;
  }
}

TEST(Settings, ValuesWithoutWhatTheSettingNeedsFail) {
  // The lines fail for different reasons: a value that is no whole number, fewer elements than
  // needed (three of four for 124, two of three for 208), a flag that is text, a phone without its
  // date, or a quote that never closes. An empty value is refused here for 201, 206 and 209,
  // although 211 and 212 accept it.
  for (const char* line :
       {"#S36=x", "#S36=1.5", "#S124=1,2,3", "#S206=", "#S207=123", "#S207=123 x", "#S208='a','b'",
        "#S208='a','b','c'", "#S209=", "#S212='x'", "#S201=", "#S124='unbalanced"}) {
    EXPECT_THROW(config_dict_from_text(line), ConversionError) << line;
  }
}

// A register or a set of flags holds bits, and no bit holds a fraction.
TEST(Settings, RegistersWithAFractionFailNamingTheLineAndElement) {
  // The message is expected to carry the line number, the line itself, the setting, and the index
  // and name of the element, counted from 0.
  const std::pair<const char*, const char*> cases[] = {
      {"#S124=4.5,9600,1,0",
       "line 1 (#S124=4.5,9600,1,0): setting 124 element 0 (setting_register): not a whole number: 4.5"},
      {"#S212=1.5", "line 1 (#S212=1.5): setting 212 element 0 (flags): not a whole number: 1.5"},
  };
  for (const auto& [line, names] : cases) {
    // If nothing is thrown, this text stays in place, the search below finds no match and the
    // report shows that the call succeeded.
    std::string failure = "no failure";
    try {
      config_dict_from_text(line);
    } catch (const ConversionError& e) {
      failure = e.what();
    }
    EXPECT_NE(failure.find(names), std::string::npos) << line << "\n  failed with: " << failure;
  }
}

TEST(Settings, EmptyTextsAtTheEndOfALineSurviveASave) {
  // Written, these lines end in spaces that reading trims away with the line's white space.
  for (const char* document :
       {R"({"device": {"name": "Velk", "hardware": "", "firmware": ""}, "counters": {}})",
        R"({"gsm_settings": {"ussd": "*100#", "threshold": ""}, "counters": {}})",
        R"({"login": "admin", "password": "", "counters": {}})"}) {
    // This goes from document to text and back, the reverse of the table above, because the loss
    // would show only after a save: reading has to supply empty texts for the words that are no
    // longer on the line.
    EXPECT_EQ(read_to_json(write_from_json(document)), document);
  }
  // White space at the end of the last text before them would be trimmed on reading: it is not written.
  EXPECT_EQ(write_from_json(R"({"login": "admin\u001f ", "password": ""})"), "#S202=admin\r\n");
  EXPECT_EQ(write_from_json(R"({"gsm_settings": {"ussd": "*100#", "threshold": ""}})"), "#S12=*100#\r\n");
}

TEST(Settings, GsmSettingsCollectKeysOfBothLinesAndLaterLinesReplace) {
  // Settings 206 and 12 fill the same map, so reading one must not discard what the other left
  // there. The second #S12 replaces both of its keys and leaves notification 5 alone, and the
  // second #S36 replaces the first.
  EXPECT_EQ(
      read_to_json("#S206=5\n#S12=*1# 10\n#S12=*2# 20\n#S36=1\n#S36=2"),
      R"({"gsm_settings": {"notification": 5, "ussd": "*2#", "threshold": "20"}, "timezone": 2, "counters": {}})");
}

TEST(Settings, WritingDefaultsAndConditions) {
  // A missing part may get a default (register 0, stop bytes 1 and parity 0 for 124, enabled for
  // wifi), or the line may be left out, as for a login without a password or a threshold without a
  // ussd. A stockconfig whose id is null still writes an empty #S211. Values of
  // use_reserve_battery count by whether they are empty: "yes" gives 1 and {} gives 0.
  const struct {
    const char* document;
    const char* text;
  } cases[] = {
      {R"({"port_rs485": {"speed": 9600}})", "#S124=0,9600,1,0\r\n"},
      {R"({"port_rs485": {"speed": 9600, "parity_check": 0.5, "stop_byte_count": "два"}})",
       "#S124=0,9600,'два',0.5\r\n"},
      {R"({"device": {}})", "#S7= 0 0\r\n"},
      {R"({"wifi_settings": {"netname": "n", "pass": "p"}})", "#S208='n','p',1\r\n"},
      {R"({"wifi_settings": {"netname": "n", "pass": "p", "is_enabled": true}})", "#S208='n','p',1\r\n"},
      {R"({"login": "only"})", "\r\n"},
      {R"({"gsm_settings": {"threshold": "5"}})", "\r\n"},
      {R"({"stockconfig": {"id": null}})", "#S211=\r\n"},
      {R"({"use_reserve_battery": false})", "#S209=0\r\n"},
      {R"({"use_reserve_battery": "yes"})", "#S209=1\r\n"},
      {R"({"use_reserve_battery": {}})", "#S209=0\r\n"},
      {R"({"timezone": 2.0})", "#S36=2\r\n"},
      {R"({"servers": "s  "})", "#S200=s\r\n"},
      {R"({"wifi_settings": {"netname": "n", "pass": "p", "is_enabled": 5}})", "#S208='n','p',1\r\n"},
      {R"({"service_contact": {"phone": 1, "date": {"year": 2023, "month": 5, "day": 17}}})",
       "#S207=1 11953\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(write_from_json(c.document), c.text) << c.document;
}

TEST(Settings, SettingsComeInTheirFixedOrder) {
  // The keys stand in the reverse of the order in which their lines are expected, so a writer that
  // followed the document would fail. The order is not purely by number: 124 comes after 214, and
  // 180 after 209. The one gsm_settings map gives two lines that are apart, 12 and 206.
  const char* document =
      R"({"server_settings": {"show_control_devices_state": false}, "stockconfig": {"id": null},
          "t591_diag_available_params": 1, "t591_diag_interface": 1, "use_reserve_battery": true,
          "port_rs485": {}, "local_subnet_name": "l", "wifi_settings": {"netname": "n", "pass": "p"},
          "service_contact": {"phone": "p", "date": null}, "usbpassword": "u", "apn": "a",
          "password": "pw", "login": "lg", "port": 1, "servers": "s", "timezone": 0,
          "gsm_settings": {"notification": null, "ussd": "u", "threshold": "t"},
          "device": {"name": "d", "hardware": "h", "firmware": "f"}})";
  EXPECT_EQ(
      write_from_json(document),
      "#S7=d h f\r\n#S12=u t\r\n#S36=0\r\n#S200=s\r\n#S201=1\r\n#S202=lg pw\r\n#S203=a\r\n#S204=u\r\n"
      "#S206=0\r\n#S207=p 0\r\n#S208='n','p',1\r\n#S214=l\r\n#S124=0,115200,1,0\r\n#S209=1\r\n#S180=1\r\n"
      "#S181=1\r\n#S211=\r\n#S212=0\r\n");
}

TEST(Settings, StockTitleIsCutToTwoHundredCharacters) {
  std::string title;
  // The letter takes two bytes in UTF-8, so the limit is shown to count characters: 200 of them
  // are 400 bytes, and a cut at 200 bytes would leave only 100.
  for (int i = 0; i < 250; ++i) title += "ж";
  const Json document = {{"stockconfig", {{"id", 1}, {"title", title}, {"version", 2}}}};
  std::string expected = "#S211=1,'";
  for (int i = 0; i < 200; ++i) expected += "ж";
  expected += "',2\r\n";
  EXPECT_EQ(config_dict_to_text(document), expected);
}

TEST(Settings, MapsWithoutTheKeysTheirLineNeedsFail) {
  // Unlike device or port_rs485, these maps have keys without a default. A null date is written as
  // 0, but a missing one fails, and a date needs its day as well. The gsm_settings map with a ussd
  // but no threshold fails, whereas the opposite case simply writes no line.
  for (const char* document : {R"({"gsm_settings": {"ussd": "u"}})", R"({"service_contact": {"phone": "p"}})",
                               R"({"service_contact": {"date": null}})",
                               R"({"service_contact": {"phone": "p", "date": {"year": 2020, "month": 1}}})",
                               R"({"wifi_settings": {"pass": "p"}})", R"({"stockconfig": {"title": "t"}})",
                               R"({"stockconfig": {"id": 1, "title": "t"}})", R"({"server_settings": {}})"}) {
    EXPECT_THROW(write_from_json(document), ConversionError) << document;
  }
}

// Values that the line could not carry back: reading would refuse them or give other values.
TEST(Settings, ValuesThatWouldNotReadBackFailNamingTheKey) {
  // Spaces separate the words of settings 7 and 202, so a space inside a login would move the rest
  // into the password. A line break, U+2028 included, would end the line early. The date limits
  // follow from the packing: month 16 of 2020 adds 16*32 = 512, one whole year, and would read as
  // month 0 of 2021; day 32 of month 1 would read as day 0 of month 2.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"timezone": 2.5})", "timezone: not a whole number"},
      {R"({"port": "x"})", "port: not an integer"},
      {R"({"gsm_settings": {"notification": 1.5}})", "notification: not a whole number"},
      {R"({"login": "a b", "password": "p"})", "login: holds a space"},
      {R"({"login": "a", "password": "p q"})", "password: holds a space"},
      {R"({"device": {"name": "my box"}})", "device name: holds a space"},
      {R"({"servers": "a\nb"})", "setting 200: the value holds a line break"},
      {R"({"apn": "a\u2028b"})", "setting 203: the value holds a line break"},
      {R"({"service_contact": {"phone": "p", "date": {"year": 2020, "month": 16, "day": 1}}})",
       "'month': outside 0 to 15"},
      {R"({"service_contact": {"phone": "p", "date": {"year": 2020, "month": 1, "day": 32}}})",
       "'day': outside 0 to 31"},
      {R"({"service_contact": {"phone": "p", "date": {"year": 2020.5, "month": 1, "day": 1}}})",
       "'year': not a whole number"},
      {R"({"port_rs485": {"setting_register": 4.5}})", "port_rs485 setting_register: not a whole number"},
  };
  for (const auto& [document, names] : cases) {
    std::string failure = "no failure";
    try {
      write_from_json(document);
    } catch (const ConversionError& e) {
      failure = e.what();
    }
    // Only a part of the message is searched for, so the wording around the key may change without
    // touching the table.
    EXPECT_NE(failure.find(names), std::string::npos) << document << "\n  failed with: " << failure;
  }
}

}  // namespace
}  // namespace velk::parser
