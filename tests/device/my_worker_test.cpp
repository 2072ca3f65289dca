/*
 * Drives the worker with the JSON a page would pass and compares the exact texts that reach a
 * simulated controller, or the failures that are logged. The table tests give every case a fresh
 * connected rig, so neither texts nor failures carry over. Jobs are called directly and their
 * results read straight after, which needs the worker to have sent or reported before it returns.
 * The state request of the connection is taken off the front before comparing.
 */
#include "device/my_worker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/parser/config_document.h"
#include "device/sim_rig.h"

namespace velk::device {
namespace {

using Texts = std::vector<std::string>;
using test::make_controller;
using test::Rig;

// The texts that reached the controller after the state request of the connection.
Texts texts_after_connect(Rig& rig) {
  Texts texts = rig.controller().texts();
  // Only a leading request is removed. A second one further on stays in the result and makes the
  // comparison fail.
  if (!texts.empty() && texts.front() == "GETALLSTATES?") texts.erase(texts.begin());
  return texts;
}

// Connects in the constructor, so a test starts with the connection open and the state request
// already sent.
struct ConnectedRig : Rig {
  ConnectedRig() : Rig({make_controller(8137, "S1")}) { connect("S1"); }
};

TEST(MyWorker, ChangeObjectsSendsEachObjectLineThenTheCounter) {
  const std::string zone = "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0";
  const Json document =
      parser::config_dict_from_text("#Z13=13,'Индикатор охраны',4\r\n" + zone + "\r\n").document;
  ConnectedRig rig;
  // The array puts the zone before the indicator, the reverse of the configuration text, so the
  // expected order shows that lines follow the array. The counter 5 goes last, as "#Z5=*".
  rig.worker.changeObjects(
      Json::array({{{"type", "guard_zones"}, {"value", document["guard_zones"][0]}},
                   {{"type", "guard_indicators"}, {"value", document["guard_indicators"][0]}}}),
      5);
  EXPECT_EQ(texts_after_connect(rig), (Texts{zone, "#Z13=13,'Индикатор охраны',4", "#Z5=*"}));
  EXPECT_TRUE(rig.log.failures.empty());
}

TEST(MyWorker, PageJobsSendTheirTexts) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and act on the worker of the rig
    // made for their case.
    void (*job)(MyWorker&);
    Texts sent;
  };
  // Numbers may arrive as JSON floats: 13.0 must give "#Z13~" and 9.0 "#Z9~", without a fraction.
  // An empty change still sends its counter, while an empty removal sends nothing. An unknown
  // command is ignored without a failure.
  const Case cases[] = {
      {"empty change", [](MyWorker& w) { w.changeObjects(Json::array(), 7); }, {"#Z7=*"}},
      {"removals", [](MyWorker& w) { w.removeObjects(Json::parse("[12, 13.0]")); }, {"#Z12~", "#Z13~"}},
      {"no removal", [](MyWorker& w) { w.removeObjects(Json::array()); }, {}},
      {"command", [](MyWorker& w) { w.sendCommand(Json::parse(R"([9.0, "RemoveObject", {}])")); }, {"#Z9~"}},
      {"restart",
       [](MyWorker& w) { w.sendCommand(Json::parse(R"([0, "RestartDevice", {}])")); },
       {"RESTART"}},
      {"unknown command", [](MyWorker& w) { w.sendCommand(Json::parse(R"([1, "NoSuchCommand", {}])")); }, {}},
  };
  for (const Case& c : cases) {
    ConnectedRig rig;
    c.job(rig.worker);
    EXPECT_EQ(texts_after_connect(rig), c.sent) << c.name;
    EXPECT_TRUE(rig.log.failures.empty()) << c.name;
  }
}

TEST(MyWorker, BadInputFromThePageIsReportedAndSendsNothing) {
  struct Case {
    const char* name;
    void (*job)(MyWorker&);
    std::string prefix;
  };
  // In [1, "x"] the first id is good, yet nothing may be sent: the whole list has to be checked
  // before the first text goes out. The nullptr counter arrives as JSON null.
  const Case cases[] = {
      {"command not a list", [](MyWorker& w) { w.sendCommand(Json::object()); }, "SEND COMMAND: "},
      {"command without its argument",
       [](MyWorker& w) { w.sendCommand(Json::parse(R"([1, "AddFob", {}])")); }, "SEND COMMAND: "},
      {"id not a number", [](MyWorker& w) { w.removeObjects(Json::parse(R"([1, "x"])")); },
       "REMOVE OBJECTS: "},
      {"change without type",
       [](MyWorker& w) { w.changeObjects(Json::parse(R"([{"value": {"id": 1}}])"), 3); }, "CHANGE OBJECTS: "},
      {"counter not a number", [](MyWorker& w) { w.changeObjects(Json::array(), nullptr); },
       "CHANGE OBJECTS: "},
  };
  for (const Case& c : cases) {
    ConnectedRig rig;
    c.job(rig.worker);
    EXPECT_EQ(texts_after_connect(rig), Texts{}) << c.name;
    ASSERT_EQ(rig.log.failures.size(), 1u) << c.name;
    EXPECT_TRUE(rig.log.failures[0].starts_with(c.prefix)) << c.name << ": " << rig.log.failures[0];
  }
}

TEST(MyWorker, ATextThatCannotGoIsReportedAndTheNextStillGoes) {
  ConnectedRig rig;
  // One character over the limit: 255 is refused, while the 254 sent below still goes.
  rig.worker.sendCommand2Device(std::string(255, 'a'));
  rig.worker.sendCommand2Device("\u2713");  // no Windows-1251 byte for it
  rig.worker.sendCommand2Device(std::string(254, 'b'));
  EXPECT_EQ(texts_after_connect(rig), Texts{std::string(254, 'b')});
  ASSERT_EQ(rig.log.failures.size(), 2u);
  for (const std::string& failure : rig.log.failures)
    EXPECT_TRUE(failure.starts_with("SEND TEXT MESSAGE: ")) << failure;
  // Failures keep the order of the calls, so index 1 belongs to the character without a
  // Windows-1251 byte, and the report names its code point.
  EXPECT_NE(rig.log.failures[1].find("U+2713"), std::string::npos) << rig.log.failures[1];
}

TEST(MyWorker, WithoutAControllerEveryTextIsReportedAsNotConnected) {
  Rig rig({});
  // Two ids make two texts, and each is reported for itself, hence two equal failures instead of
  // one for the job.
  rig.worker.removeObjects(Json::parse("[1, 2]"));
  const std::string expected = std::string("SEND TEXT MESSAGE: ") + NO_CONTROLLER_TEXT;
  EXPECT_EQ(rig.log.failures, (Texts{expected, expected}));
}

}  // namespace
}  // namespace velk::device
