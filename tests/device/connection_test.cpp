// Connecting, logging in and asking for states, end to end against simulated controllers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/parser/config_document.h"
#include "core/state/parse_state.h"
#include "device/sim_rig.h"

namespace velk::device {
namespace {

using Texts = std::vector<std::string>;
using test::make_controller;
using test::Rig;

// A pump and a guard zone, both of types that report state.
const std::string CONFIG = "#Z5=17,'Насос',7,90000\r\n#Z9=2,'Зона',0,0,[],[],[],[],[],[]\r\n";

TEST(Connection, EachVendorGetsItsHeaderFromTheFirstStateRequestOn) {
  struct Case {
    std::uint16_t vendor;
    // The text itself is 13 bytes long, so framing adds 10 bytes for vendor 8137 (23 - 13) and 12
    // bytes for vendor 1155 (25 - 13).
    std::size_t frame_size;  // of "GETALLSTATES?"
  };
  for (const Case& c : {Case{8137, 23}, Case{1155, 25}}) {
    Rig rig({make_controller(c.vendor, "S")});
    rig.connect("S");
    EXPECT_EQ(rig.log.ready, 1);
    // Nothing but connect() has run so far, so a single frame here shows that connecting itself
    // asks for the states, and asks once.
    const auto frames = rig.controller().frames();
    ASSERT_EQ(frames.size(), 1u) << c.vendor;
    EXPECT_EQ(frames[0].size(), c.frame_size) << c.vendor;
    EXPECT_EQ(rig.controller().texts(), Texts{"GETALLSTATES?"});
    EXPECT_TRUE(rig.log.failures.empty());
  }
}

TEST(Connection, TheLoginIsAnsweredOkOrDenied) {
  for (const bool right : {true, false}) {
    Rig rig({make_controller(8137, "S")});
    rig.controller().set_password("qwert");
    rig.connect("S");
    rig.worker.sendServicePassword(right ? "qwert" : "wrong");
    ASSERT_TRUE(rig.log.wait([&] { return !rig.log.texts.empty(); }));
    EXPECT_EQ(rig.log.texts, Texts{right ? "USBPASS:ok" : "USBPASS:denied"});
    EXPECT_EQ(rig.controller().logged_in(), right);
  }
}

TEST(Connection, StateLinesArriveAsTextsThatDecodeAgainstTheConfiguration) {
  const Json document = parser::config_dict_from_text(CONFIG).document;
  for (const bool packed : {false, true}) {
    Rig rig({make_controller(1155, "S", CONFIG)});
    sim::Faults faults;
    faults.pack = packed;  // both lines then travel in one report
    rig.controller().set_faults(faults);
    rig.connect("S");
    // Connecting already asks for the states, so the two lines of CONFIG bring two texts before
    // the explicit request. Waiting for them first keeps the rounds apart: the second request
    // raises the total to 4, and the exact check after it notices a line delivered twice by then.
    ASSERT_TRUE(rig.log.wait([&] { return rig.log.texts.size() >= 2; }));
    rig.worker.request_all_states();
    ASSERT_TRUE(rig.log.wait([&] { return rig.log.texts.size() >= 4; }));
    EXPECT_EQ(rig.log.texts.size(), 4u);
    for (const std::string& text : rig.log.texts) {
      // The text decodes against the document built from the same CONFIG the simulated controller
      // holds, so the ids can be just those of its #Z5 and #Z9 lines.
      const auto state = state::parse_state(document, text);
      ASSERT_TRUE(state) << text;
      EXPECT_TRUE(state->object_id == 5 || state->object_id == 9) << text;
    }
  }
}

TEST(Connection, ACorruptedStateLineIsLostAndTheOthersArrive) {
  Rig rig({make_controller(8137, "S", CONFIG)});
  sim::Faults faults;
  faults.corrupt = [](const protocol::Message& m) { return m.to_string().find("#Y5$") != std::string::npos; };
  faults.report_data = 9;
  rig.controller().set_faults(faults);
  rig.connect("S");
  ASSERT_TRUE(rig.log.wait([&] { return !rig.log.texts.empty(); }));
  rig.worker.request_all_states();
  // Two state requests went out, one from connecting and one explicit. Each loses its #Y5$ line
  // and yields one #Y9$ text, hence 2 here where undamaged lines would give 4.
  ASSERT_TRUE(rig.log.wait([&] { return rig.log.texts.size() >= 2; }));
  for (const std::string& text : rig.log.texts) EXPECT_TRUE(text.starts_with("#Y9$")) << text;
}

TEST(Connection, PortEntriesThatNameNoControllerOpenNothing) {
  Rig rig({make_controller(8137, "S")});
  rig.port = "no hash";
  // The source reads rig.port through a reference when it is called, so assigning rig.port in the
  // loop below is enough to change what the next connect2Device() sees.
  rig.worker.set_port_source([&] { return rig.port; });
  rig.worker.connect2Device();
  ASSERT_EQ(rig.log.failures.size(), 1u);
  EXPECT_TRUE(rig.log.failures[0].starts_with("CONNECT_TO_DEVICE: ")) << rig.log.failures[0];

  for (const char* port : {"Velk#T", ""}) {
    rig.port = port;
    rig.worker.connect2Device();
  }
  EXPECT_EQ(rig.log.ready, 0);
  // Still 1: the entry without a '#' was reported, while those tried in the loop added no failure.
  EXPECT_EQ(rig.log.failures.size(), 1u);
  EXPECT_TRUE(rig.controller().requests().empty());
}

TEST(Connection, ReconnectingClosesTheFirstController) {
  Rig rig({make_controller(8137, "A"), make_controller(1155, "B")});
  rig.connect("A");
  rig.connect("B");
  // Sent after the second connect, so the command must show up at B, while A keeps just the state
  // request from its own connect.
  rig.worker.sendCommand2Device("#Y1=1");
  EXPECT_EQ(rig.controller(0).texts(), Texts{"GETALLSTATES?"});
  EXPECT_EQ(rig.controller(1).texts(), (Texts{"GETALLSTATES?", "#Y1=1"}));
  EXPECT_EQ(rig.log.ready, 2);
}

TEST(Connection, AnUnpluggedControllerMakesEveryLaterRequestFail) {
  Rig rig({make_controller(8137, "S")});
  rig.connect("S");
  rig.controller().unplug();
  rig.worker.request_all_states();
  ASSERT_EQ(rig.log.failures.size(), 1u);
  EXPECT_TRUE(rig.log.failures[0].starts_with("SEND TEXT MESSAGE: ")) << rig.log.failures[0];
}

}  // namespace
}  // namespace velk::device
