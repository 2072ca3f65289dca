/*
 * Checks the steps between a protocol message and a device: cutting a frame into reports, wording
 * the log line for it, and listing and finding controllers. The serial number ties the last two
 * together, as the list shows entries of the form name#serial and a lookup goes by the serial
 * alone. Simulated controllers stand behind the discovery test, while the last test calls the real
 * HID backend and asks only that it doesn't throw.
 */
#include "device/transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/protocol/messages.h"
#include "device/hidapi_backend.h"
#include "device/sim_rig.h"

namespace velk::device {
namespace {

using protocol::Bytes;
using test::make_controller;

// A report has 64 bytes: the id, the length and 62 of data. A frame of 63 bytes thus takes two
// reports with lengths 62 and 1, and one of 124 fills two exactly, with no empty third.
TEST(Transport, AFrameIsCutInto62BytePiecesBehindTheReportIdAndLength) {
  struct Case {
    std::size_t frame_size;
    std::vector<std::uint8_t> lengths;
  };
  const Case cases[] = {{23, {0x17}}, {62, {0x3E}}, {63, {0x3E, 0x01}}, {124, {0x3E, 0x3E}}, {1, {0x01}}};
  for (const Case& c : cases) {
    Bytes frame(c.frame_size);
    // The values run from 1 to at most 124, so none is zero and none repeats. Padding taken for
    // data, or pieces in the wrong order, would show.
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i + 1);
    const auto reports = reports_of_frame(frame);
    ASSERT_EQ(reports.size(), c.lengths.size()) << c.frame_size;
    Bytes joined;
    for (std::size_t i = 0; i < reports.size(); ++i) {
      ASSERT_EQ(reports[i].size(), 64u);
      EXPECT_EQ(reports[i][0], 0x01);
      EXPECT_EQ(reports[i][1], c.lengths[i]);
      joined.insert(joined.end(), reports[i].begin() + 2, reports[i].begin() + 2 + reports[i][1]);
      EXPECT_TRUE(std::all_of(reports[i].begin() + 2 + reports[i][1], reports[i].end(),
                              [](auto b) { return b == 0; }));
    }
    EXPECT_EQ(joined, frame) << c.frame_size;
  }
  const Bytes states = protocol::TextMessage("GETALLSTATES?").to_binary(true);
  ASSERT_EQ(states.size(), 23u);
  const auto report = reports_of_frame(states).at(0);
  EXPECT_TRUE(std::equal(states.begin(), states.end(), report.begin() + 2));
}

// What follows the first = or : of a password or #Z line is masked, while the object's number
// stays readable. A #Y line and a plain command are logged in full, and both frame formats must
// give the same text.
TEST(Transport, TheLogLineHidesPasswordsAndObjectArguments) {
  struct Case {
    std::string text;
    std::string logged;
  };
  const Case cases[] = {
      {"USBPASS=secret", "<< [TextMessage(src=0, dst=0, text=\"USBPASS=***\")]"},
      {"#Z7=7,'Иван','1234'", "<< [TextMessage(src=0, dst=0, text=\"#Z7=***\")]"},
      {"#Z7:7,'Иван','1234'", "<< [TextMessage(src=0, dst=0, text=\"#Z7:***\")]"},
      {"GETALLSTATES?", "<< [TextMessage(src=0, dst=0, text=\"GETALLSTATES?\")]"},
      {"#Y5=1", "<< [TextMessage(src=0, dst=0, text=\"#Y5=1\")]"},
  };
  for (const Case& c : cases) {
    for (const bool standard : {true, false}) {
      EXPECT_EQ(outgoing_log_text(protocol::TextMessage(c.text).to_binary(standard), standard), c.logged);
    }
  }
  EXPECT_EQ(outgoing_log_text(protocol::Reboot().to_binary(false), false), "<< [Reboot(src=0, dst=0)]");
}

TEST(Transport, DiscoveryListsVendor1155FirstAndFindsBySerial) {
  sim::Identity named;
  named.vendor_id = 8137;
  named.product_name = "ABC";
  named.serial_number = "42";
  SimulatedBackend backend(
      {std::make_shared<sim::Controller>(named), make_controller(8137, "B"), make_controller(1155, "C")});
  const std::string sim_name = sim::Identity{}.product_name;
  // Vendor 1155 comes first although its controller was added last; the other two keep the order
  // in which they were added.
  EXPECT_EQ(get_all_velks_com(backend),
            (std::vector<std::string>{sim_name + "#C", "ABC#42", sim_name + "#B"}));
  EXPECT_EQ(get_device_by_serial(backend, "B")->vendor_id, 8137);
  EXPECT_EQ(get_device_by_serial(backend, "C")->vendor_id, 1155);
  // Serials are compared whole, so "4" must not find the controller "42".
  EXPECT_FALSE(get_device_by_serial(backend, "4"));
  backend.controllers()[2]->unplug();
  EXPECT_EQ(get_all_velks_com(backend), (std::vector<std::string>{"ABC#42", sim_name + "#B"}));
}

TEST(Transport, TheSerialOfAPortEntryLiesBetweenTheFirstTwoHashes) {
  EXPECT_EQ(serial_of_port("ABC#42"), "42");
  EXPECT_EQ(serial_of_port("ABC#42#x"), "42");
  EXPECT_EQ(serial_of_port("#"), "");
  EXPECT_THROW(serial_of_port("ABC"), std::runtime_error);
}

TEST(HidapiBackend, EnumeratingWithoutControllersGivesNothing) {
  // This machine has no controller; the call itself must work.
  HidapiBackend backend;
  EXPECT_NO_THROW(backend.enumerate(0xFFFF));
}

}  // namespace
}  // namespace velk::device
