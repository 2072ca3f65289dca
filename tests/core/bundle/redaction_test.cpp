// Secrets out of what goes to support: configurations, logs and journals.
#include "core/bundle/redaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/parser/config_document.h"
#include "core/support/planted_secrets.h"
#include "core/text/json_writer.h"

namespace {

using velk::Json;
using velk::bundle::masked_text;
using velk::bundle::REDACTED;
using velk::bundle::redacted_config_text;
using velk::bundle::redacted_document;
using velk::bundle::secret_values;
using velk::test::PLANTED;

// The document comes with the PLANTED text inside its secrets, so one search of the whole JSON
// text finds a secret left at any depth, even in a field that the checks below don't name.
TEST(Redaction, EverySecretOfEveryTypeIsMarkedAndNothingElseChanges) {
  const Json document = velk::test::planted_every_type();
  const Json redacted = redacted_document(document);
  EXPECT_EQ(velk::text::to_compact_json(redacted).find(PLANTED), std::string::npos);
  EXPECT_EQ(redacted["usbpassword"], std::string(REDACTED));
  EXPECT_EQ(redacted["wifi_settings"]["pass"], std::string(REDACTED));
  EXPECT_EQ(redacted["wifi_settings"]["netname"], "Дача");
  EXPECT_EQ(redacted["login"], "installer");
  // An empty list would let the loop below pass without checking a single password.
  ASSERT_FALSE(redacted["users"].empty());
  for (const Json& user : redacted["users"]) EXPECT_EQ(user["password"], std::string(REDACTED));

  // Putting the secrets back gives the document: the structure and every other value are kept.
  Json restored = redacted;
  // Each secret field is put back by hand, so any other value that redaction touched shows up as a
  // difference in the final comparison. The Wi-Fi settings go back as a whole; for them the checks
  // of pass and netname above do the work.
  restored["password"] = document["password"];
  restored["usbpassword"] = document["usbpassword"];
  restored["wifi_settings"] = document["wifi_settings"];
  for (std::size_t i = 0; i < restored["users"].size(); ++i)
    restored["users"][i]["password"] = document["users"][i]["password"];
  EXPECT_EQ(restored, document);
}

// The marker stands only where a password is set, so a reader of the redacted document can still
// tell that a password is empty. The list of secret values leaves empty ones out, as an empty text
// would match at every place of a log.
TEST(Redaction, AnEmptySecretStaysEmpty) {
  Json document = velk::test::planted_every_type();
  document["users"][0]["password"] = "";
  document["usbpassword"] = "";
  const Json redacted = redacted_document(document);
  EXPECT_EQ(redacted["users"][0]["password"], "");
  EXPECT_EQ(redacted["usbpassword"], "");
  for (const std::string& value : secret_values(document)) EXPECT_FALSE(value.empty());
}

// The order matters to whoever masks with this list: a short secret replaced first could break up
// a longer one that contains it and leave the rest readable.
TEST(Redaction, SecretValuesAreEverySecretOnceLongestFirst) {
  Json document = velk::test::planted_every_type();
  // Two users now share one password, which must appear in the list once.
  document["users"][1]["password"] = document["users"][0]["password"];
  const std::vector<std::string> values = secret_values(document);
  ASSERT_FALSE(values.empty());
  // Neighbours are compared for length and for equality; equal values that are not neighbours are
  // caught by the count at the end.
  for (std::size_t i = 1; i < values.size(); ++i) {
    EXPECT_GE(values[i - 1].size(), values[i].size());
    EXPECT_NE(values[i - 1], values[i]);
  }
  for (const std::string& value : values) EXPECT_NE(value.find(PLANTED), std::string::npos) << value;
  // Three secrets lie outside the users: password, usbpassword and the Wi-Fi pass. Each user adds
  // one, less the shared one: three users would give 3 + 3 - 1 = 5.
  EXPECT_EQ(values.size(), 3 + document["users"].size() - 1);
}

// The text is readable here, so the result can be parsed again: the equal object count shows that
// redaction dropped no object along with its secret.
TEST(Redaction, AConfigurationTextKeepsItsObjectsAndLosesItsSecrets) {
  const Json document = velk::test::planted_every_type();
  const std::string text = velk::parser::config_dict_to_text(document);
  const std::string redacted = redacted_config_text(text);
  EXPECT_EQ(redacted.find(PLANTED), std::string::npos);
  const Json read_back = velk::parser::config_dict_from_text(redacted).document;
  EXPECT_EQ(velk::parser::object_count(read_back), velk::parser::object_count(document));
  for (const Json& user : read_back["users"]) EXPECT_EQ(user["password"], std::string(REDACTED));
  EXPECT_EQ(read_back["usbpassword"], std::string(REDACTED));
  // The marker is a value the format holds: the redacted text reads and writes back unchanged.
  EXPECT_EQ(velk::parser::config_dict_to_text(read_back), redacted);
}

// The unclosed pump line keeps the text from being read as a configuration, so the secrets must be
// found by the look of each line. The user line is indented to show that leading blanks don't hide
// it.
TEST(Redaction, AnUnreadableConfigurationTextIsMaskedLineByLine) {
  const std::string user_line = "#Z9=4,'Хозяин','+79990000000',PLANTED-SECRET-code";
  const std::string text = "#S202=me PLANTED-SECRET-server\r\n#Z5=17,broken(\r\n  " + user_line +
                           "\r\n#Z6=17,'Насос 2',8,90000\r\n";
  const std::string redacted = redacted_config_text(text);
  EXPECT_EQ(redacted.find(PLANTED), std::string::npos) << redacted;
  // Lines that hold no password stay as they were, line ends and blanks too.
  EXPECT_NE(redacted.find("\r\n#Z5=17,broken(\r\n  #Z9="), std::string::npos) << redacted;
  EXPECT_NE(redacted.find("#Z6=17,'Насос 2',8,90000\r\n"), std::string::npos) << redacted;
}

struct MaskCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the list.
  const char* name;
  std::string text;
  // Values known to be secret, the longest first; with an empty list only the patterns of the text
  // itself are masked.
  std::vector<std::string> secrets;
  std::string expected;
};

class MaskedText : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskedText, MasksWhatIsSecret) {
  EXPECT_EQ(masked_text(GetParam().text, GetParam().secrets), GetParam().expected);
}

// The first three cases have no known secrets: a USBPASS value is masked up to the next blank, a
// user or password setting line up to its line end, which stays. A known secret is masked even
// inside a word, so hunter2x gives ***x. A short one must stand alone: 12 is masked between the
// dashes of 2012-12-01 but not within 2012.
INSTANTIATE_TEST_SUITE_P(
    Logs, MaskedText,
    testing::Values(
        MaskCase{"login",
                 "transfers.cpp[LINE:5] INFO     << USBPASS=hunter2 sent\n",
                 {},
                 "transfers.cpp[LINE:5] INFO     << USBPASS=*** sent\n"},
        MaskCase{"user_line_in_a_log_line",
                 "x.cpp[LINE:1] INFO     object #Z9=4,'Хозяин','+7',4321\r\n",
                 {},
                 "x.cpp[LINE:1] INFO     object #Z9=***\r\n"},
        MaskCase{"password_setting_in_a_log_line",
                 "a: #S202=me s3cret\nb: #S36=3\n",
                 {},
                 "a: #S202=***\nb: #S36=3\n"},
        MaskCase{"known_secret_anywhere", "typed hunter2 and hunter2x", {"hunter2"}, "typed *** and ***x"},
        MaskCase{"longest_secret_first", "code 123456", {"123456", "1234"}, "code ***"},
        MaskCase{"short_secret_only_alone", "code 12 at 2012-12-01", {"12"}, "code *** at 2012-***-01"},
        MaskCase{"nothing_secret", "plain line\nanother\n", {"zzz"}, "plain line\nanother\n"}),
    [](const testing::TestParamInfo<MaskCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
