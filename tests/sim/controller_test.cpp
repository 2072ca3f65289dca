/*
 * Runs the simulated controller through the host's protocol and checks both its answers and what
 * it keeps. A test sets up a Controller with its configuration, password, faults or snapshot, and
 * in most cases puts a SimHost over it. The host cuts a request into reports, and the reports that
 * come back are joined into messages again. Files, recorded texts, reboots and the plugged state
 * are then read from the controller directly, past the protocol.
 */
#include "sim/controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/parser/config_document.h"
#include "core/protocol/messages.h"
#include "core/state/parse_state.h"
#include "core/text/cp1251.h"
#include "sim/sim_host.h"
#include "sim/state_lines.h"

namespace velk::sim {
namespace {

using namespace velk::protocol;
using test::SimHost;

// Read in binary so that line ends and encoding stay as stored. A file that can't be opened gives
// an empty string, which the caller has to check for.
std::string example_config() {
  std::ifstream in(std::string(VELK_EXAMPLES) + "/config.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text messages give their bare text and others their to_string() form, so a mixed answer can be
// compared as one list.
std::vector<std::string> texts_of(const std::vector<std::unique_ptr<Message>>& messages) {
  std::vector<std::string> texts;
  for (const auto& message : messages) {
    const auto* text = message->as<TextMessage>();
    texts.push_back(text != nullptr ? text->text : message->to_string());
  }
  return texts;
}

TEST(SimController, EveryStateLineDecodesAgainstItsConfiguration) {
  const std::string config = example_config();
  ASSERT_FALSE(config.empty());
  // Decoded from the same bytes the controller gets, so each state line is parsed against the
  // configuration it was made from.
  const Json document = parser::config_dict_from_text(text::decode_config_file(config)).document;
  const auto controller = std::make_shared<Controller>(Identity{}, config);
  SimHost host(controller);
  const auto lines = texts_of(host.ask(TextMessage("GETALLSTATES?")));
  // Without a lower bound an empty answer would pass, as the loop below would check nothing.
  ASSERT_GE(lines.size(), 10u);
  for (const std::string& line : lines) {
    const auto state = state::parse_state(document, line);
    EXPECT_TRUE(state.has_value()) << line;
  }
}

TEST(SimController, LoginIsAnsweredByThePasswordItWasGiven) {
  struct Case {
    std::optional<std::string> password;
    std::string login;
    const char* answer;
  };
  // A NUL after the right password does no harm, an empty password is denied where one is set, and
  // with none set whatever is sent is accepted.
  const Case cases[] = {
      {"abcde", "USBPASS=abcde", "USBPASS:ok"},
      {"abcde", std::string("USBPASS=abcde") + '\0', "USBPASS:ok"},
      {"abcde", "USBPASS=abcdf", "USBPASS:denied"},
      {"abcde", "USBPASS=", "USBPASS:denied"},
      {std::nullopt, "USBPASS=anything", "USBPASS:ok"},
  };
  for (const Case& c : cases) {
    // A new controller for each row, so a login accepted in one row can't carry over to the next.
    const auto controller = std::make_shared<Controller>(Identity{});
    controller->set_password(c.password);
    SimHost host(controller);
    EXPECT_EQ(texts_of(host.ask(TextMessage(c.login))), std::vector<std::string>{c.answer}) << c.login;
    EXPECT_EQ(controller->logged_in(), std::string(c.answer) == "USBPASS:ok");
    // Logins are kept out of what the controller records.
    EXPECT_TRUE(controller->texts().empty());
    // "abcd" is the start shared by the right password and the wrong one, so one search finds
    // either of them in a recorded request.
    for (const std::string& request : controller->requests())
      EXPECT_EQ(request.find("abcd"), std::string::npos);
  }
}

TEST(SimController, ObjectCounterAndDeletionLinesChangeItsConfiguration) {
  struct Case {
    const char* before;
    const char* line;
    const char* after;
  };
  // A line replaces the one with its number in place, or is added at the end. The number is
  // matched whole: "#Z1~" removes Z1 and leaves Z12. The "=*" line is replaced whatever its
  // number, so "#Z5=*" takes the place of "#Z4=*". In the last row the old line has a colon and no
  // line end, and is still found and written back with "=" and CR LF.
  const Case cases[] = {
      {"#Z1=1,'a'\r\n#Z2=2,'b'\r\n", "#Z2=2,'c'", "#Z1=1,'a'\r\n#Z2=2,'c'\r\n"},
      {"#Z1=1,'a'\r\n", "#Z12=12,'x'", "#Z1=1,'a'\r\n#Z12=12,'x'\r\n"},
      {"#Z1=1,'a'\r\n#Z12=12,'x'\r\n", "#Z1~", "#Z12=12,'x'\r\n"},
      {"#Z1=1,'a'\r\n#Z4=*\r\n", "#Z5=*", "#Z1=1,'a'\r\n#Z5=*\r\n"},
      {"#S1=2\r\n#Z1:1,'a'", "#Z1=1,'b'", "#S1=2\r\n#Z1=1,'b'\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(apply_config_text(c.before, c.line), c.after) << c.line;
  }
  // The same through the protocol: the state command and the restart are recorded as texts but
  // leave the configuration alone, and the restart counts as one reboot.
  const auto controller = std::make_shared<Controller>(Identity{}, std::string("#Z1=1,'a'\r\n"));
  SimHost host(controller);
  host.ask(TextMessage("#Z1=1,'Привет'"));
  host.ask(TextMessage("#Y1=1"));
  host.ask(TextMessage("RESTART"));
  const auto config = controller->file(CONFIG_FILE);
  ASSERT_TRUE(config);
  // The file holds the name in Windows-1251, while texts() below gives the same line in UTF-8.
  EXPECT_EQ(std::string(config->begin(), config->end()), text::cp1251_encode("#Z1=1,'Привет'\r\n"));
  EXPECT_EQ(controller->texts(), (std::vector<std::string>{"#Z1=1,'Привет'", "#Y1=1", "RESTART"}));
  EXPECT_EQ(controller->reboots(), 1);
}

TEST(SimController, FileSystemAnswersWithTheCodesOfAFatDisk) {
  const auto controller =
      std::make_shared<Controller>(Identity{.vendor_id = VENDOR_WIDE}, std::string(100, 'x'));
  // 30 does not divide the 100 bytes of the file, so the read below gives three full pieces, one
  // of 10 bytes at 90, and the empty one at 100.
  controller->set_content_piece(30);
  SimHost host(controller);
  // For requests with exactly one answer. With no answer it gives an empty string, so the
  // comparison fails without indexing an empty vector.
  const auto one = [&](const Message& request) {
    auto answers = host.ask(request);
    EXPECT_EQ(answers.size(), 1u) << request.to_string();
    return answers.empty() ? std::string() : answers[0]->to_string();
  };
  EXPECT_EQ(one(FileOpen("0:missing.txt", FileMode::READ)), "FileOpenResponse(src=0, dst=0, error=NO_FILE)");
  EXPECT_EQ(one(FileDelete("0:missing.txt")), "FileDeleteResponse(src=0, dst=0, error=NO_FILE)");
  EXPECT_EQ(one(FileClose(77)), "FileCloseResponse(src=0, dst=0, error=INVALID_OBJECT)");

  const auto opened = host.ask(FileOpen(CONFIG_FILE, FileMode::READ));
  ASSERT_EQ(opened.size(), 1u);
  // Refers into the message owned by `opened`, which has to live as long as the handle is read
  // from here.
  const auto& response = *opened[0]->as<FileOpenResponse>();
  EXPECT_EQ(response.file_size, 100u);
  // The content comes in pieces and ends with an empty piece at the end of the file.
  const auto content = host.ask(FileRead(response.handle, 0, 100));
  std::vector<std::pair<Number, std::size_t>> pieces;
  for (const auto& message : content) {
    const auto& piece = *message->as<FileContent>();
    pieces.emplace_back(piece.position, piece.data.size());
  }
  EXPECT_EQ(pieces,
            (std::vector<std::pair<Number, std::size_t>>{{0, 30}, {30, 30}, {60, 30}, {90, 10}, {100, 0}}));
  // 101 lies beyond the 100 bytes of the file, so an error comes back in place of content.
  EXPECT_EQ(one(FileRead(response.handle, 101, 1)),
            "FileContent(src=0, dst=0, handle=0x0, pos=0, error=INVALID_POSITION)");
  // Must come before the close: the file is still open through this handle, and that is why the
  // deletion is refused.
  EXPECT_EQ(one(FileDelete(CONFIG_FILE)), "FileDeleteResponse(src=0, dst=0, error=LOCKED)");
  EXPECT_EQ(one(FileClose(response.handle)), "FileCloseResponse(src=0, dst=0)");

  const auto created = host.ask(FileOpen("0:new.enc", FileMode::CREATE_ALWAYS));
  const Number handle = created[0]->as<FileOpenResponse>()->handle;
  EXPECT_EQ(one(FileWrite(handle, 0, {1, 2, 3})),
            "FileWriteResponse(src=0, dst=0, handle=" + hex_number(handle) + ", position=0, length=3)");
  // Three bytes were written at 0, so this handle does not take a second write at 0. The refused
  // byte leaves no trace in the file, as the check after the close shows.
  EXPECT_EQ(one(FileWrite(handle, 0, {4})), "FileWriteResponse(src=0, dst=0, error=INVALID_POSITION)");
  one(FileClose(handle));
  // Created as "new.enc" and found as "NEW.ENC": the case of a name does not count in the lookup.
  EXPECT_EQ(controller->file("0:NEW.ENC"), (Bytes{1, 2, 3}));

  const auto listed = texts_of(host.ask(FileList("0:")));
  // Two files and the closing FINISH item.
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_NE(listed[0].find("\"config.txt\", size=100"), std::string::npos) << listed[0];
  EXPECT_NE(listed[1].find("\"new.enc\", size=3"), std::string::npos) << listed[1];
  EXPECT_EQ(listed[2], "FileListItem(src=0, dst=0, FINISH)");
}

TEST(SimController, FaultsShapeWhatTheHostReceives) {
  // Each call builds its own controller, so the faults of one check don't reach the next. The
  // first request brings no answer, so the texts returned belong to the login alone.
  const auto ask_states = [](Faults faults) {
    const auto controller = std::make_shared<Controller>(Identity{}, std::string("#Z1=1,'a'\r\n"));
    controller->set_faults(std::move(faults));
    SimHost host(controller);
    host.ask(TextMessage("GETALLSTATES?"));  // no state objects: nothing comes back
    auto answers = texts_of(host.ask(TextMessage("USBPASS=x")));
    return std::make_pair(answers, host.reports_.size());
  };
  const auto always = [](const Message&) { return true; };
  Faults dropping;
  dropping.drop = always;
  Faults muting;
  muting.mute_on = always;
  EXPECT_EQ(ask_states({}).first, std::vector<std::string>{"USBPASS:ok"});
  EXPECT_TRUE(ask_states(dropping).first.empty());
  EXPECT_TRUE(ask_states(muting).first.empty());

  // With garbage set, the host must still get the one answer whole and nothing besides it.
  Faults garbage;
  garbage.garbage = {0x02, 0x52, 0x00, 0xFF};
  EXPECT_EQ(ask_states(garbage).first, std::vector<std::string>{"USBPASS:ok"});

  const auto controller = std::make_shared<Controller>(Identity{});
  Faults small_reports;
  // "USBPASS:ok" alone has ten characters, too many for one report of 5 data bytes, so the host
  // has to join several by the length each one carries.
  small_reports.report_data = 5;
  controller->set_faults(small_reports);
  SimHost host(controller);
  EXPECT_EQ(texts_of(host.ask(TextMessage("USBPASS=x"))), std::vector<std::string>{"USBPASS:ok"});
}

TEST(SimController, FileFaultsGiveErrorCodesShortWritesAndAFailingFlash) {
  const auto controller =
      std::make_shared<Controller>(Identity{.vendor_id = VENDOR_WIDE}, std::string("old"));
  Faults faults;
  // 0 means no fault, and the request is then handled as usual. Just closing and deleting are
  // answered with LOCKED here.
  faults.error_code = [](const Message& m) {
    return static_cast<std::uint8_t>(m.is<FileClose>() || m.is<FileDelete>() ? FileError::LOCKED : 0);
  };
  faults.write_accepts = [](const Message&) { return std::size_t{2}; };
  faults.spoil_write = [](const Message& m) { return m.as<FileWrite>()->position == 2; };
  controller->set_faults(faults);
  SimHost host(controller);
  const auto text_of = [&](const Message& request) {
    std::string text;
    for (const auto& answer : host.ask(request)) text += answer->to_string();
    return text;
  };
  EXPECT_EQ(text_of(FileDelete(CONFIG_FILE)), "FileDeleteResponse(src=0, dst=0, error=LOCKED)");
  // The refused deletion must leave the old content in place.
  EXPECT_EQ(controller->file(CONFIG_FILE), (protocol::Bytes{'o', 'l', 'd'}));
  const auto opened = host.ask(FileOpen(CONFIG_FILE, FileMode::WRITE | FileMode::CREATE_ALWAYS));
  const auto handle = opened.at(0)->as<FileOpenResponse>()->handle;
  // Each write keeps 2 bytes and says so; the one at 2 is kept with its first byte changed.
  EXPECT_EQ(host.ask(FileWrite(handle, 0, {'a', 'b', 'c'})).at(0)->as<FileWriteResponse>()->length, 2u);
  // Starts at 2 and sends 'c' again, because the write before kept just 'a' and 'b' of its three
  // bytes.
  EXPECT_EQ(host.ask(FileWrite(handle, 2, {'c', 'd'})).at(0)->as<FileWriteResponse>()->length, 2u);
  EXPECT_EQ(text_of(FileClose(handle)), "FileCloseResponse(src=0, dst=0, error=LOCKED)");
  // Both writes are in the file although the close was answered with an error. The spoiled byte is
  // 'c', 0x63, with its bits flipped to 0x9C; the 'd' after it is untouched.
  EXPECT_EQ(controller->file(CONFIG_FILE),
            (protocol::Bytes{'a', 'b', static_cast<std::uint8_t>('c' ^ 0xFF), 'd'}));

  // A controller pulled out after its answer still gives that answer.
  faults = {};
  faults.unplug_after = [](const Message& m) { return m.is<FileClose>(); };
  controller->set_faults(faults);
  // The same handle is closed again: the LOCKED answer left it open, otherwise this would give
  // INVALID_OBJECT as an unknown handle does.
  EXPECT_EQ(text_of(FileClose(handle)), "FileCloseResponse(src=0, dst=0)");
  EXPECT_FALSE(controller->plugged());
}

TEST(SimController, AnUnpluggedControllerRefusesReports) {
  const auto controller = std::make_shared<Controller>(Identity{});
  bool gone = false;
  // Attached without a SimHost, since that one ignores the callback that tells of the controller
  // going away.
  controller->attach([](Bytes) {}, [&] { gone = true; });
  controller->unplug();
  EXPECT_TRUE(gone);
  EXPECT_THROW(controller->receive_report(Bytes(64, 0)), Unplugged);
  // Plugging in is enough for reports to be taken again, with no second attach().
  controller->plug_in();
  EXPECT_NO_THROW(controller->receive_report(Bytes(64, 0)));
}

TEST(SimController, AStateSnapshotIsAnsweredAsItWasRecorded) {
  const auto controller = std::make_shared<Controller>(Identity{}, std::string("#Z5=17,'a',7,90000\r\n"));
  // Living states are turned on first, so the test shows that a snapshot takes precedence over
  // them.
  controller->set_living(1);
  // The configuration has no object 77, yet its line must come back too: the snapshot is not
  // filtered or rebuilt.
  const std::vector<std::string> snapshot = {"#Y5$1$0$0$0$0$0$0$0$1", "#Y77$21.5"};
  controller->set_state_snapshot(snapshot);
  SimHost host(controller);
  for (int ask = 0; ask < 2; ++ask) EXPECT_EQ(texts_of(host.ask(TextMessage("GETALLSTATES?"))), snapshot);
  // A command is taken, and the snapshot stays what the site's controller said.
  host.ask(TextMessage("#Y5=1"));
  EXPECT_EQ(texts_of(host.ask(TextMessage("GETALLSTATES?"))), snapshot);
}

}  // namespace
}  // namespace velk::sim
