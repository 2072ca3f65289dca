/*
 * Checks how a text of entries becomes a list of simulated controllers. Entries are separated by
 * semicolons and hold a vendor id, a serial number and, if wanted, a path. A path to a file gives
 * the configuration, and a path to a folder gives the files on the disk.
 */
#include "sim/environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace velk::sim {
namespace {

TEST(SimEnvironment, EntriesGiveControllersWithTheirDisks) {
  const auto folder = std::filesystem::temp_directory_path() / "velk-sim-environment-test";
  // Clears what an interrupted run may have left, which would show up in the file list.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "disk");
  std::ofstream(folder / "config.txt", std::ios::binary) << "#Z1=1,'a'\r\n";
  std::ofstream(folder / "disk" / "B.enc", std::ios::binary) << "image";

  // The doubled semicolon makes an empty entry, which is skipped: three controllers, not four.
  const std::string text = "8137:SIM001:" + (folder / "config.txt").string() +
                           ";1155:SIM002;;1155:SIM003:" + (folder / "disk").string();
  const auto controllers = controllers_from_text(text, "pw");
  ASSERT_EQ(controllers.size(), 3u);
  EXPECT_EQ(controllers[0]->identity().vendor_id, 8137);
  EXPECT_EQ(controllers[0]->identity().serial_number, "SIM001");
  EXPECT_EQ(controllers[0]->file(CONFIG_FILE),
            (protocol::Bytes{'#', 'Z', '1', '=', '1', ',', '\'', 'a', '\'', '\r', '\n'}));
  EXPECT_EQ(controllers[1]->identity().vendor_id, 1155);
  EXPECT_FALSE(controllers[1]->file(CONFIG_FILE));
  EXPECT_EQ(controllers[2]->file_names(), std::vector<std::string>{"B.enc"});
  std::filesystem::remove_all(folder);
}

TEST(SimEnvironment, BadEntriesAreRefusedByName) {
  // In order: no vendor id, one that is no number, an empty serial number, an id above the 16-bit
  // limit of 65535, and a path that does not exist.
  for (const char* text : {"SIM001", "x:SIM001", "8137:", "70000:S", "8137:S:/no/such/file"}) {
    EXPECT_THROW(controllers_from_text(text, std::nullopt), std::runtime_error) << text;
  }
}

}  // namespace
}  // namespace velk::sim
