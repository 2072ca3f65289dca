/*
 * Checks how a text of fault entries becomes the hooks of Faults. The hooks count the requests
 * they are asked about, so the order of calls in the first test is part of what it checks.
 */
#include "sim/fault_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/protocol/file_codes.h"
#include "core/protocol/messages.h"

namespace velk::sim {
namespace {

using namespace velk::protocol;

TEST(FaultText, EntriesPickTheNthRequestOfAKind) {
  const Faults faults = faults_from_text(
      "error:FileWrite:2:DISK_ERR;unplug:FileClose:1;gone:Reboot:1;mute:FileOpen:2;short:17");
  // Counted by kind: the FileOpen between the writes does not count, the second write gets the
  // error, and the third is fine again.
  const FileWrite write(1, 0, {1, 2});
  EXPECT_EQ(faults.error_code(write), 0);
  EXPECT_EQ(faults.error_code(FileOpen("0:a", 1)), 0);
  EXPECT_EQ(faults.error_code(write), FileError::DISK_ERR);
  EXPECT_EQ(faults.error_code(write), 0);
  EXPECT_TRUE(faults.unplug_on(FileClose(1)));
  EXPECT_FALSE(faults.unplug_on(FileClose(1)));
  EXPECT_TRUE(faults.unplug_after(Reboot()));
  EXPECT_FALSE(faults.mute_on(FileOpen("0:a", 1)));
  EXPECT_TRUE(faults.mute_on(FileOpen("0:a", 1)));
  EXPECT_EQ(faults.write_accepts(write), 17u);
  EXPECT_FALSE(faults.refuse);
}

TEST(FaultText, BadEntriesAreRefusedByName) {
  // A missing error code, an unknown one, a missing count, a count of 0, a length that is no
  // number, and an unknown fault.
  for (const char* text : {"error:FileWrite:1", "error:FileWrite:1:NOPE", "unplug:FileWrite",
                           "unplug:FileWrite:0", "short:x", "melt:FileWrite:1"}) {
    EXPECT_THROW(faults_from_text(text), std::runtime_error) << text;
  }
}

}  // namespace
}  // namespace velk::sim
