// velk copy on files and simulated controllers (VELK_SIMULATOR).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/copy/copy_objects.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"
#include "run_cli.h"

namespace {

using velk::Json;
using velk::test::read_whole_file;
using velk::test::run_cli;
namespace fs = std::filesystem;

// A circuit (1) with its air sensor (3), pump (5) and relay (6) and an analog input (8) that the circuit
// and the pump name.
const std::string COPY_FROM_TEXT =
    "#Z1=16,'Контур пола',0,2830,3130,3,0,0,0,3,[5,6],1,120000,8,0,150\r\n"
    "#Z3=1,'28FF4A1B2C3D','Пол',0,2981,15,300000,[],[],[]\r\n"
    "#Z5=17,'Насос пола',7,90000,0,8,15\r\n"
    "#Z6=14,'Реле пола',5\r\n"
    "#Z8=0,2,'Давление',45,5,100,2000,0,[],2\r\n";
// Ids 1, 3 and 5 are taken, by a pump, a relay and a fob.
const std::string COPY_INTO_TEXT =
    "#S36=3\r\n#Z1=17,'Насос котла',8,60000\r\n#Z3=14,'Реле котла',4\r\n#Z5=29,'Брелок'\r\n";

// Gives each test its own folder with a source, a target and a file that cannot be parsed. The
// source is UTF-8 and the target Windows-1251, so a copy between them has to handle both encodings
// at once.
class CopyCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = velk::test::make_temp_folder("velk-cli-copy");
    write("from.txt", COPY_FROM_TEXT);
    write("into.txt", velk::text::cp1251_encode(COPY_INTO_TEXT));
    // The quote is never closed, so reading this file fails and no copy into it can begin.
    write("broken.txt", "#Z5=17,'unterminated\n");
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Writes the bytes unchanged, replacing an existing file. Folders are not created, so a
  // subfolder in the name must exist beforehand.
  void write(const std::string& file, const std::string& bytes) const {
    std::ofstream(folder_ / file, std::ios::binary) << bytes;
  }
  std::string path(const std::string& file) const { return (folder_ / file).string(); }
  fs::path folder_;
};

// Reads configuration text back through the program, so that tests can look at single fields
// instead of searching the text.
Json copy_read_back(const std::string& bytes) {
  const auto read = run_cli({"config", "read"}, bytes);
  EXPECT_EQ(read.exit_code, 0) << read.err;
  return velk::text::read_json(read.out);
}

// What the core makes of copying from COPY_FROM_TEXT into `into`, as configuration text.
std::string copy_expected(const std::vector<std::int64_t>& ids, bool with_references,
                          const std::string& into = COPY_INTO_TEXT) {
  // Calls the core directly, without the command line. Comparing with it shows that the command
  // adds or loses nothing, while the literal ids and messages in the tests check the copying
  // itself.
  const auto result =
      velk::copy::copy_objects(velk::parser::config_dict_from_text(COPY_FROM_TEXT).document,
                               velk::parser::config_dict_from_text(into).document, ids, {with_references});
  return velk::text::cp1251_encode(velk::parser::config_dict_to_text(result.document));
}

TEST_F(CopyCommand, WithReferencesRenumbersWhatCollides) {
  // The target uses ids 1, 3 and 5, so the copied objects with these ids need new ones. The
  // circuit takes 2 and the sensor 4. The pump gets 7, not 6, because the copied relay keeps its
  // id 6.
  const auto result =
      run_cli({"copy", path("from.txt"), path("into.txt"), "--objects", "1", "--with-references"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The id changes go to standard error, so standard output holds nothing but the configuration
  // and can be redirected to a file.
  EXPECT_EQ(result.err, "1 -> 2\n3 -> 4\n5 -> 7\n6 -> 6\n8 -> 8\n");
  EXPECT_EQ(result.out, copy_expected({1}, true));
  // The first LF must follow directly after a CR.
  EXPECT_EQ(result.out.find("\n"), result.out.find("\r\n") + 1) << "CR LF line ends";
  EXPECT_NE(result.out.find(velk::text::cp1251_encode("'Контур пола'")), std::string::npos);

  const Json document = copy_read_back(result.out);
  const Json& circuit = document["heating_circuits"][0];
  EXPECT_EQ(circuit["id"], 2);
  EXPECT_EQ(circuit["air_temp_sensor"], 4);
  // The list was [5,6]: the reference to the pump follows it to 7, and the relay's stays the same.
  EXPECT_EQ(circuit["control_devices"], Json::parse("[7,6]"));
  EXPECT_EQ(circuit["external_thermostat"], 8);
  // Index 0 is the pump the target already had; copied objects come after it.
  EXPECT_EQ(document["pumps"][1]["id"], 7);
  EXPECT_EQ(document["pumps"][1]["pressure_sensor"], 8);
  // Three objects of the target and five copied ones. The time zone checked next is the target's
  // own setting, which a copy must keep.
  EXPECT_EQ(velk::parser::object_count(document), 8u);
  EXPECT_EQ(document["timezone"], 3);
}

TEST_F(CopyCommand, WithoutReferencesKeepsOrClearsWhatIsNotCopied) {
  // The old content shows that -o replaces an existing file. The command also takes --objects=1 as
  // one word, ahead of the file names.
  write("out.txt", "old");
  const auto result =
      run_cli({"copy", "--objects=1", path("from.txt"), path("into.txt"), "-o", path("out.txt")});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  // A reference to an object that is not copied is kept if the target has an object with that id
  // of a type the field takes, as with fob 5. It is cleared if the type does not fit, as with
  // relay 3, or if the target has no such id, as with 6 and 8.
  EXPECT_EQ(
      result.err,
      "1 -> 2\n"
      "velk copy: warning: heating_circuits 2, control_devices[0]: object 5 is not copied; the reference "
      "now names the target's fobs 5\n"
      "velk copy: warning: heating_circuits 2, air_temp_sensor: object 3 is not copied and the target's "
      "object 3 is one of relay_controls, which the field does not take; the reference is cleared\n"
      "velk copy: warning: heating_circuits 2, control_devices[1]: object 6 is not copied and the target "
      "has no object 6; the reference is cleared\n"
      "velk copy: warning: heating_circuits 2, external_thermostat: object 8 is not copied and the target "
      "has no object 8; the reference is cleared\n");
  const std::string written = read_whole_file(folder_ / "out.txt");
  EXPECT_EQ(written, copy_expected({1}, false));
  const Json circuit = copy_read_back(written)["heating_circuits"][0];
  EXPECT_EQ(circuit["air_temp_sensor"], nullptr);
  // Clearing an entry removes it from a list, so [5,6] becomes [5], while a single field becomes
  // null.
  EXPECT_EQ(circuit["control_devices"], Json::parse("[5]"));
  EXPECT_EQ(circuit["external_thermostat"], nullptr);
#ifndef _WIN32
  // The test created this file with the default mode, and after the copy only its owner may read
  // and write it.
  EXPECT_EQ(fs::status(folder_ / "out.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif
  // The four entries are the three files from SetUp and out.txt; a temporary file left behind
  // would make five.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 4)
      << "no file left over";
}

TEST_F(CopyCommand, FailuresWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;  // the whole of it, or empty for the usage text
  };
  // The output file exists before each run, so its unchanged content proves that a failure does
  // not touch or empty it.
  write("out.txt", "old");
  // Exit code 1 is for input or output that fails, such as ids the source does not have, which are
  // listed in the order given. Exit code 2 is for a command line that makes no sense: a malformed
  // id list, a missing or extra file name, an unknown option, or standard input for both sources,
  // since it can be read only once.
  const std::vector<Case> cases = {
      {{"copy", path("from.txt"), path("into.txt"), "--objects", "1,99,4", "-o", path("out.txt")},
       1,
       "velk copy: " + path("from.txt") + " has no objects 99, 4\n"},
      {{"copy", path("none.txt"), path("into.txt"), "--objects", "1", "-o", path("out.txt")},
       1,
       "velk copy: cannot open '" + path("none.txt") + "': No such file or directory\n"},
      {{"copy", path("from.txt"), path("broken.txt"), "--objects", "1", "-o", path("out.txt")}, 1, ""},
      {{"copy", path("from.txt"), path("into.txt"), "--objects", "1", "-o", path("no/such/out.txt")}, 1, ""},
      {{"copy", path("from.txt"), path("into.txt")}, 2, ""},
      {{"copy", path("from.txt"), path("into.txt"), "--objects", "1,,2"}, 2, ""},
      {{"copy", path("from.txt"), path("into.txt"), "--objects", "x"}, 2, ""},
      {{"copy", path("from.txt"), path("into.txt"), "--objects", "-1"}, 2, ""},
      {{"copy", path("from.txt"), "--objects", "1"}, 2, ""},
      {{"copy", path("from.txt"), path("into.txt"), path("out.txt"), "--objects", "1"}, 2, ""},
      {{"copy", "-", "-", "--objects", "1"}, 2, ""},
      {{"copy", path("from.txt"), path("into.txt"), "--objects", "1", "--merge"}, 2, ""},
  };
  for (const Case& c : cases) {
    const auto result = run_cli(c.args);
    const std::string what = c.args.back();
    EXPECT_EQ(result.exit_code, c.exit_code) << what << ": " << result.err;
    EXPECT_EQ(result.out, "") << what;
    if (c.exit_code == 2) {
      EXPECT_TRUE(result.err.starts_with("Usage: velk copy")) << what << ": " << result.err;
    } else if (!c.err.empty()) {
      EXPECT_EQ(result.err, c.err) << what;
    } else {
      // Even when the copy itself works and only the output path is bad, the list of id changes
      // must not appear, since nothing was written.
      EXPECT_TRUE(result.err.starts_with("velk copy: ") && result.err.find(" -> ") == std::string::npos)
          << what << ": " << result.err;
    }
    // Holds for the usage errors as well, including the one that gives out.txt as a third file
    // name.
    EXPECT_EQ(read_whole_file(folder_ / "out.txt"), "old") << what;
  }
  const auto help = run_cli({"copy", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: velk copy")) << help.out;
  EXPECT_NE(run_cli({"--help"}).out.find("copy FROM INTO --objects"), std::string::npos);
}

TEST_F(CopyCommand, StandardInputAsEitherSource) {
  // Id 6 is free in the target, so the relay keeps it. The relay names no other object, and the
  // exact error text below shows that no warning is printed.
  const auto result = run_cli({"copy", "-", path("into.txt"), "--objects", "6"}, COPY_FROM_TEXT);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "6 -> 6\n");
  EXPECT_EQ(result.out, copy_expected({6}, false));
}

#ifdef VELK_CLI_DEVICE

// Two simulated controllers: SIM001 holds FROM in a disk folder, SIM002 INTO as a file.
class CopyWithControllers : public CopyCommand {
 protected:
  void SetUp() override {
    // The base class must run first: the folder and into.txt have to exist before the simulated
    // controllers are pointed at them.
    CopyCommand::SetUp();
    fs::create_directory(folder_ / "disk");
    write("disk/config.txt", COPY_FROM_TEXT);
    // Entries are separated by semicolons, and each ends with a serial number and the path that
    // backs that controller.
    controllers_.emplace("8137:SIM001:" + path("disk") + ";8137:SIM002:" + path("into.txt"));
  }
  // Optional because the paths are known only once SetUp has made the folder. It is destroyed with
  // the fixture object, after TearDown has removed the folder.
  std::optional<velk::test::SimulatedControllers> controllers_;
};

TEST_F(CopyWithControllers, ControllersAreReadAndNeverWritten) {
  // Taken as bytes before the runs, because into.txt is stored in Windows-1251 and would not match
  // the UTF-8 constant.
  const std::string into_before = read_whole_file(folder_ / "into.txt");
  const auto both = run_cli({"copy", "device:SIM001", "device:SIM002", "--objects", "1", "--with-references",
                             "-o", path("out.txt")});
  ASSERT_EQ(both.exit_code, 0) << both.err;
  // The same id changes as with plain files: where the text comes from must not affect the result.
  EXPECT_EQ(both.err, "1 -> 2\n3 -> 4\n5 -> 7\n6 -> 6\n8 -> 8\n");
  EXPECT_EQ(read_whole_file(folder_ / "out.txt"), copy_expected({1}, true));

  // The first controller listed is SIM001: the relay's id is taken there.
  const auto mixed = run_cli({"copy", path("from.txt"), "device:", "--objects", "6"});
  ASSERT_EQ(mixed.exit_code, 0) << mixed.err;
  // SIM001 holds ids 1, 3, 5, 6 and 8, so the relay moves to 2, the lowest free one.
  EXPECT_EQ(mixed.err, "6 -> 2\n");
  EXPECT_EQ(mixed.out, copy_expected({6}, false, COPY_FROM_TEXT));

  // Both controllers served as targets above, so both backing files are compared with their first
  // content.
  EXPECT_EQ(read_whole_file(folder_ / "disk" / "config.txt"), COPY_FROM_TEXT);
  EXPECT_EQ(read_whole_file(folder_ / "into.txt"), into_before);

  // An unknown serial number is a failed source, not wrong usage, so the exit code is 1 and the
  // message names the serial number.
  const auto missing = run_cli({"copy", "device:NOPE", path("into.txt"), "--objects", "1"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "velk copy: no controller with the serial number NOPE is connected\n");
}

#endif

}  // namespace
