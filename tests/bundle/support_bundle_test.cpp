// The support bundle: what goes in, that no secret does, and that it reads back as the demo reads it.
#include "bundle/support_bundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle/zip_archive.h"
#include "core/parser/config_document.h"
#include "core/support/planted_secrets.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"

namespace {

using velk::Json;
using velk::bundle::BundleFile;
using velk::bundle::BundleInputs;
using velk::test::PLANTED;

constexpr std::time_t BUNDLE_TIME = 1797408000;  // 2026-12-16T08:00:00Z

// A site with a secret in every place one can be: the configuration, the comparison, logs with a login and
// a user's line, a journal that quotes a code.
BundleInputs planted_site() {
  // The document has objects of every type, so the object counts compared later cover the whole
  // range of records.
  const Json document = velk::test::planted_every_type();
  BundleInputs inputs;
  inputs.program = "velk";
  inputs.program_version = "0.0";
  inputs.qt_version = "6.4.2";
  inputs.os = "Debian GNU/Linux 12 (bookworm)";
  inputs.serial = "SITE-0042";
  inputs.created = BUNDLE_TIME;
  inputs.origin = velk::bundle::ConfigurationOrigin::controller;
  inputs.configuration = velk::parser::config_dict_to_text(document);
  inputs.comparison = "Пользователи\n  ~ Иван: password " + std::string(PLANTED) + "-code-1 → ***\n";
  inputs.state_lines = {"#Y1014$1$0$2.5", "#Y1015$0$21.5"};
  inputs.journal = "10:00 user code typed: " + std::string(PLANTED) + "-code-2\n";
  inputs.firmware_images = {"fw_3_4_17.enc"};
  // The first log carries two secrets in different shapes, a USBPASS value and the code at the end
  // of a user's line; the second has one in free text. Each has its own suffix after PLANTED, so a
  // search for the common part finds them all.
  inputs.logs = {{"q5t_utility.log", "transfers.cpp[LINE:9] INFO     << USBPASS=" + std::string(PLANTED) +
                                         "-usb\nmy_worker.cpp[LINE:1] INFO     sent #Z9=4,'Иван','+7'," +
                                         std::string(PLANTED) + "-old-code\n"},
                 {"q5t_utility.log.1", "wifi is " + std::string(PLANTED) + "-wifi\n"}};
  return inputs;
}

// Returns a pointer into `files`, valid only while that vector lives unchanged, or null when no
// file has the name.
const BundleFile* file_named(const std::vector<BundleFile>& files, std::string_view name) {
  for (const BundleFile& file : files) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

TEST(SupportBundle, HoldsEveryPartWithAManifestThatListsThem) {
  const std::vector<BundleFile> files = velk::bundle::support_bundle_files(planted_site());
  std::vector<std::string> names;
  for (const BundleFile& file : files) names.push_back(file.name);
  // The whole list is compared, so order counts too: the manifest comes first, and the checks
  // below rely on that through `files.front()`.
  EXPECT_EQ(names,
            (std::vector<std::string>{"manifest.json", "config.txt", "comparison.txt", "states.txt",
                                      "journal.txt", "logs/q5t_utility.log", "logs/q5t_utility.log.1"}));

  const Json manifest = velk::text::read_json(files.front().bytes);
  EXPECT_EQ(manifest["format"], "velk-support-bundle");
  EXPECT_EQ(manifest["created"], "2026-12-16T08:00:00Z");
  EXPECT_EQ(manifest["controller"]["serial"], "SITE-0042");
  // Model and firmware are not set as inputs of their own in planted_site(), yet the manifest has
  // to name them.
  EXPECT_EQ(manifest["controller"]["model"], "Velk-T591");
  EXPECT_EQ(manifest["controller"]["firmware"], "3.4.17");
  EXPECT_EQ(manifest["firmware_images"], Json::array({"fw_3_4_17.enc"}));
  EXPECT_EQ(manifest["qt_version"], "6.4.2");
  EXPECT_EQ(manifest["redacted"], true);
  // The manifest does not list itself, so with seven files it has six entries, and entry i - 1
  // describes file i: entry 0 is config.txt.
  ASSERT_EQ(manifest["files"].size(), files.size() - 1);
  for (std::size_t i = 1; i < files.size(); ++i) {
    EXPECT_EQ(manifest["files"][i - 1]["name"], files[i].name);
    // The size is that of the bytes as stored, which for config.txt means after encoding to
    // Windows-1251, not the length of the UTF-8 text.
    EXPECT_EQ(manifest["files"][i - 1]["bytes"], files[i].bytes.size());
  }

  // The configuration is the controller's file as it holds it: Windows-1251, reading as all its objects.
  const std::string config = velk::text::decode_config_file(file_named(files, "config.txt")->bytes);
  const Json document = velk::parser::config_dict_from_text(config).document;
  // Equal counts show that masking the secrets dropped no object and left every record readable to
  // the parser.
  EXPECT_EQ(velk::parser::object_count(document),
            velk::parser::object_count(velk::test::planted_every_type()));
  EXPECT_EQ(manifest["objects"], velk::parser::object_count(document));
}

// Searches the entries read back from the finished zip rather than the list that went in, so the
// check covers what a recipient would unpack.
TEST(SupportBundle, NoPlantedSecretAnywhereInTheArchiveLogsIncluded) {
  const std::vector<BundleFile> files = velk::bundle::support_bundle_files(planted_site());
  const std::string zip = velk::bundle::support_bundle_zip(files, BUNDLE_TIME);
  for (const velk::bundle::ArchiveEntry& entry : velk::bundle::read_zip(zip)) {
    // The configuration is decoded first so that it is searched, and printed on failure, as
    // readable text; the other entries are searched as they are.
    const std::string text =
        entry.name == "config.txt" ? velk::text::decode_config_file(entry.bytes) : entry.bytes;
    EXPECT_EQ(text.find(PLANTED), std::string::npos) << entry.name << ":\n" << text;
  }
  // What is not secret is all there.
  EXPECT_NE(file_named(files, "logs/q5t_utility.log")->bytes.find("USBPASS=***"), std::string::npos);
  // The words around the secret remain and only its value gives way to asterisks, so the line
  // still tells support what happened.
  EXPECT_NE(file_named(files, "journal.txt")->bytes.find("user code typed: ***"), std::string::npos);
}

TEST(SupportBundle, WithoutRedactionTheSecretsStayForSupportThatMayHaveThem) {
  BundleInputs inputs = planted_site();
  // The other tests leave this field alone and get a redacted bundle, so keeping the secrets has
  // to be asked for.
  inputs.redact = false;
  const std::vector<BundleFile> files = velk::bundle::support_bundle_files(inputs);
  EXPECT_NE(velk::text::decode_config_file(file_named(files, "config.txt")->bytes).find(PLANTED),
            std::string::npos);
  // The manifest must admit to it, so that a reader can tell which kind of bundle this is.
  EXPECT_EQ(velk::text::read_json(files.front().bytes)["redacted"], false);
}

TEST(SupportBundle, OpensAsTheDemoNeedsIt) {
  const BundleInputs inputs = planted_site();
  const std::string zip =
      velk::bundle::support_bundle_zip(velk::bundle::support_bundle_files(inputs), BUNDLE_TIME);
  const velk::bundle::OpenedBundle opened = velk::bundle::open_support_bundle(zip);
  EXPECT_EQ(opened.serial, "SITE-0042");
  // The state lines must return in the same order and without line ends, equal to the vector that
  // went in.
  EXPECT_EQ(opened.state_lines, inputs.state_lines);
  // The configuration is optional in an opened bundle, so it is checked before it is dereferenced.
  ASSERT_TRUE(opened.configuration);
  const Json document =
      velk::parser::config_dict_from_text(velk::text::decode_config_file(*opened.configuration)).document;
  // The mask takes the place of the value inside a record that still parses, so the demo can load
  // the masked configuration like any other.
  EXPECT_EQ(document["usbpassword"], "***");
}

TEST(SupportBundle, AFileAloneMakesABundleWithoutStatesOrJournal) {
  BundleInputs inputs;
  inputs.program = "velk-utility";
  inputs.origin = velk::bundle::ConfigurationOrigin::file;
  inputs.configuration = "#S36=3\r\n#Z5=17,'Насос',7,90000\r\n";
  const std::vector<BundleFile> files = velk::bundle::support_bundle_files(inputs);
  // Only the manifest and config.txt: inputs that were not given leave no empty files behind.
  ASSERT_EQ(files.size(), 2u);
  const Json manifest = velk::text::read_json(files.front().bytes);
  EXPECT_EQ(manifest["configuration_from"], "file");
  EXPECT_EQ(manifest["controller"]["serial"], "");
  const velk::bundle::OpenedBundle opened =
      velk::bundle::open_support_bundle(velk::bundle::support_bundle_zip(files, BUNDLE_TIME));
  EXPECT_TRUE(opened.state_lines.empty());
  // Nothing in this text is secret, so it must pass through byte for byte apart from the encoding.
  EXPECT_EQ(*opened.configuration, velk::text::cp1251_encode(*inputs.configuration));
}

// One archive that must be refused. `name` becomes part of the test's name, so it may hold only
// letters, digits and underscores; `says` is a fragment expected in the error's text.
struct RefusedBundle {
  const char* name;
  std::string bytes;
  const char* says;
};

// Packs whatever entries it is given, so a test can build archives that support_bundle_files()
// would not produce, such as one without a manifest.
std::string zip_of(std::vector<velk::bundle::ArchiveEntry> entries) {
  return velk::bundle::zip_bytes(entries, BUNDLE_TIME);
}

class RefusedBundles : public testing::TestWithParam<RefusedBundle> {};

TEST_P(RefusedBundles, SayWhy) {
  // Caught by hand rather than with EXPECT_THROW because the message matters too. FAIL() leaves
  // the test if the bundle opens, and an exception of another type passes the handler and fails
  // the test.
  try {
    velk::bundle::open_support_bundle(GetParam().bytes);
    FAIL() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
  }
}

// A manifest with the right format and version, so that in the truncated case only the cut can be
// the cause of the refusal.
const std::string GOOD_MANIFEST = R"({"format": "velk-support-bundle", "format_version": 1})";

// Each case gets one step further than a plain file: a zip, a manifest, JSON, the right format,
// and last a version above the known one. The truncated zip is cut at 40 bytes, inside the first
// entry's name, since the header takes 30 and the name 13 more.
INSTANTIATE_TEST_SUITE_P(
    Archives, RefusedBundles,
    testing::Values(RefusedBundle{"no_zip", "#S36=3\r\n", "not a zip archive"},
                    RefusedBundle{"truncated", zip_of({{"manifest.json", GOOD_MANIFEST}}).substr(0, 40),
                                  "not a zip archive"},
                    RefusedBundle{"no_manifest", zip_of({{"config.txt", "#S36=3\r\n"}}), "no manifest.json"},
                    RefusedBundle{"manifest_no_json", zip_of({{"manifest.json", "{"}}), "cannot be read"},
                    RefusedBundle{"another_format", zip_of({{"manifest.json", R"({"format": "other"})"}}),
                                  "another format"},
                    RefusedBundle{"newer",
                                  zip_of({{"manifest.json",
                                           R"({"format": "velk-support-bundle", "format_version": 9})"}}),
                                  "newer program"}),
    [](const testing::TestParamInfo<RefusedBundle>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(ZipArchive, EntriesComeBackAsTheyWentIn) {
  // 70000 bytes is more than 16 bits can count (65535), so sizes and buffers beyond that limit are
  // exercised.
  std::string binary(70000, '\0');
  // Gives a repeatable pattern of values from 0 to 250, starting 0, 138, 25, so zero bytes and
  // bytes above 127 both occur.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7919 % 251);
  // Covers non-ASCII text with a Windows line end, an entry with no bytes at all, and a name with
  // a folder in it.
  const std::vector<velk::bundle::ArchiveEntry> entries = {
      {"a.txt", "Котёл\r\n"}, {"logs/empty.log", ""}, {"binary.bin", binary}};
  const std::vector<velk::bundle::ArchiveEntry> read = velk::bundle::read_zip(zip_of(entries));
  ASSERT_EQ(read.size(), entries.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].name, entries[i].name);
    EXPECT_EQ(read[i].bytes, entries[i].bytes);
  }
}

TEST(ZipArchive, ADamagedEntryIsRefused) {
  std::string zip = zip_of({{"a.txt", std::string(5000, 'x') + "end"}});
  // Compressed data starts after the 30-byte local header and the name; change a byte inside it.
  zip[30 + 5 + 3] = static_cast<char>(zip[30 + 5 + 3] ^ 0x55);
  // XOR with a nonzero value is sure to change the byte, here at offset 38, so the reader has to
  // notice and throw instead of returning altered contents.
  EXPECT_THROW(velk::bundle::read_zip(zip), velk::bundle::ArchiveError);
}

}  // namespace
