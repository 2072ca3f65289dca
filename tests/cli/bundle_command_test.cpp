// velk bundle against simulated controllers: what the archive holds, that no secret is in it, and its
// failures.
#ifdef VELK_CLI_DEVICE

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bundle/support_bundle.h"
#include "bundle/zip_archive.h"
#include "core/parser/config_document.h"
#include "core/support/planted_secrets.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"
#include "run_cli.h"

namespace {

namespace fs = std::filesystem;
using velk::test::PLANTED;
using velk::test::read_whole_file;
using velk::test::run_cli;

// Binary mode keeps the \r\n of configurations as written, and an existing file is replaced. The
// stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next command runs.
void put_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// SIM001 holds a configuration with a secret in every place; the folder the command runs in holds
// velk-utility's logs, one of them with a login and a user's line in it.
class BundleCommand : public ::testing::Test {
 protected:
  // Lays out one folder for everything: `disk` as the simulated controller's storage, the logs
  // beside it, and `data` for the program's own history. Working folder and environment are
  // changed for the whole process, so TearDown must put them back.
  void SetUp() override {
    folder_ = velk::test::make_temp_folder("velk-cli-bundle");
    fs::create_directory(folder_ / "disk");
    put_file(folder_ / "disk" / "config.txt",
             velk::text::cp1251_encode(velk::parser::config_dict_to_text(velk::test::planted_every_type())));
    put_file(folder_ / "q5t_utility.log",
             "transfers.cpp[LINE:9] INFO     << USBPASS=" + std::string(PLANTED) +
                 "-usb\nmy_worker.cpp[LINE:1] INFO     sent #Z9=4,'Иван','+7'," + std::string(PLANTED) +
                 "-old\n");
    put_file(folder_ / "q5t_utility.log.1", "started\n");
    velk::test::set_env("XDG_DATA_HOME", (folder_ / "data").string());
    // Kept before the change of folder, as it cannot be found out afterwards.
    previous_folder_ = fs::current_path();
    fs::current_path(folder_);
  }
  // Leaves the folder before deleting it, since some platforms refuse to remove the current one.
  // The fault variable is cleared here as well, so a test that sets it need not clean up after
  // itself.
  void TearDown() override {
    fs::current_path(previous_folder_);
    velk::test::unset_env("XDG_DATA_HOME");
    velk::test::unset_env("VELK_SIMULATOR_FAULTS");
    fs::remove_all(folder_);
  }

  // Members are built before SetUp makes `folder_`, so this one has to name another path. Tests
  // that talk to the controller build their own `site` on `disk`, and it is gone again before
  // TearDown removes the folder.
  velk::test::SimulatedControllers controllers_{"8137:SIM001:" +
                                                (fs::temp_directory_path() / "unused").string()};
  fs::path folder_;
  fs::path previous_folder_;
};

TEST_F(BundleCommand, AControllersBundleHoldsItsSiteAndNoSecret) {
  velk::test::SimulatedControllers site("8137:SIM001:" + (folder_ / "disk").string());
  const auto result = run_cli({"bundle", "--serial", "SIM001", "-o", (folder_ / "out.zip").string()});
  // Stops here if the command failed, because the checks below read the archive it should have
  // written.
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find("manifest.json\t"), std::string::npos) << result.out;

  const auto entries = velk::bundle::read_zip(read_whole_file(folder_ / "out.zip"));
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    names.push_back(entry.name);
    const std::string text =
        entry.name == "config.txt" ? velk::text::decode_config_file(entry.bytes) : entry.bytes;
    // Covers every entry, the logs from the working folder included, and prints the entry's text
    // so a leak can be located.
    EXPECT_EQ(text.find(PLANTED), std::string::npos) << entry.name << ":\n" << text;
  }
  // There is no comparison.txt, as nothing has been written to this controller before; the next
  // test gets one after a push.
  EXPECT_EQ(names, (std::vector<std::string>{"manifest.json", "config.txt", "states.txt",
                                             "logs/q5t_utility.log", "logs/q5t_utility.log.1"}));

  const auto opened = velk::bundle::open_support_bundle(read_whole_file(folder_ / "out.zip"));
  EXPECT_EQ(opened.serial, "SIM001");
  EXPECT_EQ(opened.manifest["configuration_from"], "controller");
  EXPECT_EQ(opened.manifest["program"], "velk");
  // Checked before the loop, which would pass without testing anything on an empty list.
  EXPECT_FALSE(opened.state_lines.empty());
  for (const std::string& line : opened.state_lines) EXPECT_TRUE(line.starts_with("#Y")) << line;

  // velk bundle show prints the manifest.
  const auto shown = run_cli({"bundle", "show", (folder_ / "out.zip").string()});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  // Compared as parsed JSON, so spacing and line breaks in the printed manifest do not matter.
  EXPECT_EQ(velk::text::read_json(shown.out), opened.manifest);
}

// Goes through write, change and bundle in that order: the push puts a version into the history,
// the file on `disk` is then changed behind the program's back, and the bundle compares the two.
TEST_F(BundleCommand, WhatChangedSinceTheLastWriteComesFromTheHistory) {
  velk::test::SimulatedControllers site("8137:SIM001:" + (folder_ / "disk").string());
  // What is written differs from what the controller held, so that the write is a version of its own.
  velk::Json written = velk::test::planted_every_type();
  written["timezone"] = 5;
  put_file(folder_ / "written.txt", velk::text::cp1251_encode(velk::parser::config_dict_to_text(written)));
  // The history lives under XDG_DATA_HOME, which SetUp points into this test's folder, so this
  // push is the only write the bundle can find.
  ASSERT_EQ(run_cli({"push", "--serial", "SIM001", (folder_ / "written.txt").string()}).exit_code, 0);
  // Changed on site since: a pump renamed and a user's code.
  velk::Json changed = written;
  changed["pumps"][0]["name"] = "Насос после записи";
  changed["users"][0]["password"] = std::string(PLANTED) + "-new-code";
  // Written straight into the controller's storage and not pushed, so the history still ends with
  // the earlier version.
  put_file(folder_ / "disk" / "config.txt",
           velk::text::cp1251_encode(velk::parser::config_dict_to_text(changed)));

  ASSERT_EQ(run_cli({"bundle", "--serial", "SIM001", "-o", (folder_ / "out.zip").string()}).exit_code, 0);
  // Stays empty if the archive has no comparison.txt, and the first check below then fails.
  std::string comparison;
  for (const auto& entry : velk::bundle::read_zip(read_whole_file(folder_ / "out.zip"))) {
    if (entry.name == "comparison.txt") comparison = entry.bytes;
  }
  EXPECT_TRUE(comparison.starts_with("Compared with the version write ")) << comparison;
  // One pump and one user differ from the pushed version, which makes two. The time zone does not
  // count, because `changed` starts from `written` and has the same value.
  EXPECT_NE(comparison.find("2 objects changed"), std::string::npos) << comparison;
  EXPECT_NE(comparison.find("Насос после записи"), std::string::npos) << comparison;
  // The changed code is a planted secret as well: the comparison may say that the user changed,
  // but not show the new code.
  EXPECT_EQ(comparison.find(PLANTED), std::string::npos) << comparison;
}

TEST_F(BundleCommand, AFilesBundleAsksNoController) {
  put_file(folder_ / "site.txt", "#S36=3\r\n#Z5=17,'Насос',7,90000\r\n");
  // A fault is set on text messages, so a command that turned to a controller would run into it;
  // exit code 0 shows that the file was enough.
  velk::test::set_env("VELK_SIMULATOR_FAULTS", "unplug:TextMessage:1");
  const auto result =
      run_cli({"bundle", "--config", (folder_ / "site.txt").string(), "-o", (folder_ / "file.zip").string()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const auto opened = velk::bundle::open_support_bundle(read_whole_file(folder_ / "file.zip"));
  EXPECT_EQ(opened.manifest["configuration_from"], "file");
  EXPECT_TRUE(opened.state_lines.empty());
  // The file is already UTF-8 text when read, and the bundle stores it in Windows-1251, as it does
  // a controller's configuration.
  EXPECT_EQ(*opened.configuration, velk::text::cp1251_encode("#S36=3\r\n#Z5=17,'Насос',7,90000\r\n"));
}

TEST_F(BundleCommand, FailuresWriteNothing) {
  velk::test::SimulatedControllers site("8137:SIM001:" + (folder_ / "disk").string());
  put_file(folder_ / "not-a-bundle.zip", "#S36=3\r\n");
  // One failing call: its arguments, the simulator's faults, the exit code and a fragment expected
  // in the error output.
  struct Case {
    std::vector<std::string> args;
    const char* faults;
    int exit_code;
    const char* err;
  };
  // One path is shared by all the cases that name an output, so a single check after the loop
  // covers them.
  const std::string out = (folder_ / "never.zip").string();
  // Wrong usage gives exit code 2 and the usage line; a failure while doing the work gives 1 and a
  // message, be it the controller, the serial or the archive.
  const Case cases[] = {
      {{"bundle"}, "", 2, "Usage: velk bundle"},
      {{"bundle", "show"}, "", 2, "Usage: velk bundle"},
      {{"bundle", "--serial", "SIM001", "-o", out}, "error:FileOpen:1:DENIED", 1, "velk bundle: "},
      {{"bundle", "--serial", "SIM001", "-o", out}, "gone:TextMessage:1", 1, "velk bundle: "},
      {{"bundle", "--serial", "NOPE", "-o", out}, "", 1, "velk bundle: "},
      {{"bundle", "show", (folder_ / "not-a-bundle.zip").string()}, "", 1, "not a zip archive"},
      {{"bundle", "show", (folder_ / "missing.zip").string()}, "", 1, "velk bundle: "},
  };
  for (const Case& c : cases) {
    // Set anew on each pass so that one case's fault does not carry over into the next.
    velk::test::set_env("VELK_SIMULATOR_FAULTS", c.faults);
    const auto result = run_cli(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.faults << ": " << result.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << c.faults << ": " << result.err;
  }
  // A failed command must not leave even a partial archive, which could be mistaken for a complete
  // one and sent on.
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace

#endif
