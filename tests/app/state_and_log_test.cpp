/*
 * Checks what the window passes on to its page: state records and failure texts. Records enter
 * through store_state() or as text lines, are kept by the window in insertion order, and reach the
 * page's load_state after a debounce that merges a burst. Failures end in the page's log, either
 * handed straight to the window or emitted by its worker. The page is updated later than the call
 * that causes it, so the tests wait for a condition, or pump events for a fixed time where nothing
 * may happen.
 */
#include <QElapsedTimer>
#include <algorithm>

#include "app/window_fixture.h"
#include "core/text/json_writer.h"
#include "device/my_worker.h"

namespace velk::app::test {
namespace {

// Counts the page's load_state calls and keeps the ids of the last one.
const QString COUNT_LOAD_STATE = QStringLiteral(
    "window.load_state_calls = []; (function () { var show = window.load_state;"
    " window.load_state = function (states) { window.load_state_calls.push(Object.keys(states)); "
    "show(states); }; })()");

class StateTest : public WindowTest {
 protected:
  // Works only after COUNT_LOAD_STATE has run on the current page, which creates the array read
  // here.
  int load_state_calls() {
    return std::stoi(js_text(QStringLiteral("String(window.load_state_calls.length)")));
  }
};

TEST_F(StateTest, ABurstOfRecordsReachesThePageInOneCallWithIdsInInsertionOrder) {
  run_js(page(), COUNT_LOAD_STATE);
  // The records come 50 ms apart; a machine that stalls for longer than the 200 ms debounce in between
  // legitimately sees more calls, so the gaps that really happened decide what to expect.
  QElapsedTimer clock;
  qint64 longest_gap = 0;
  for (int n = 0; n < 20; ++n) {
    // restart() returns the milliseconds since the previous round, stalls included. The first
    // round has no gap and only starts the clock.
    if (n > 0) longest_gap = std::max(longest_gap, clock.restart());
    if (n == 0) clock.start();
    window->store_state(20 - n, {{"n", n}});
    pump_events(50);
  }
  ASSERT_TRUE(wait_until([&] { return load_state_calls() >= 1; }));
  // Longer than the debounce, so a second call would have arrived before the count is checked.
  pump_events(300);
  // Stays 50 ms under the debounce, so a gap near the limit does not demand a single call.
  if (longest_gap < 150) {
    EXPECT_EQ(load_state_calls(), 1);
  } else {
    EXPECT_GE(load_state_calls(), 1) << "a gap of " << longest_gap << " ms";
  }
  EXPECT_EQ(text::read_json(js_text(QStringLiteral(
                "JSON.stringify(window.load_state_calls[window.load_state_calls.length - 1].length)"))),
            20);

  // Order is checked on the window's side because a JavaScript object lists integer keys in
  // ascending order whatever the insertion. Ids run down from 20 to keep the two orders apart.
  std::string ids;
  for (const auto& [id, record] : window->state().items()) ids += id + " ";
  EXPECT_EQ(ids, "20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 ");
}

TEST_F(StateTest, AReplacedRecordKeepsItsFirstPlace) {
  window->store_state(12, {{"v", 1}});
  window->store_state(5, {{"v", 2}});
  window->store_state(12, {{"v", 3}});
  EXPECT_EQ(text::to_page_json(window->state()), R"({"12": {"v": 3}, "5": {"v": 2}})");
}

TEST_F(StateTest, StateLinesCountOnlyOnceAConfigurationIsLoaded) {
  // Lines are decoded a slice at a time on later turns of the event loop.
  window->on_text_message_received(QStringLiteral("#Y2$x,y,1"));
  pump_events(50);
  EXPECT_TRUE(window->state().empty());

  window->passConfigInJS(QStringLiteral("#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0\r\n"));
  // None of these may leave a record, even with object 2 configured: two login replies, plain
  // text, a state line without values and one for an id the configuration lacks.
  for (const char* text : {"USBPASS:denied", "USBPASS:ok", "hello", "#Y2$", "#Y99$1,2,3"}) {
    window->on_text_message_received(QString::fromUtf8(text));
  }
  pump_events(50);
  EXPECT_TRUE(window->state().empty());
  window->on_text_message_received(QStringLiteral("#Y2$x,y,1"));
  ASSERT_TRUE(wait_until([&] { return !window->state().empty(); }));
  EXPECT_EQ(text::to_page_json(window->state()), R"({"2": {"onguard": 1}})");
}

TEST_F(WindowTest, AFailureTextReachesThePageLogUnchanged) {
  // Characters that would break a text pasted into a script. The first is a raw string with
  // literal backslashes; the second holds a real tab and line feed.
  const std::vector<std::string> texts = {
      R"(SEND TEXT MESSAGE: "quoted" \back\slash\)",
      "RECEIVE DATA: tab\there, new\nline, ещё </script> \u2713",
  };
  for (const std::string& text : texts) window->on_config_processing_failed(QString::fromStdString(text));
  settle();
  EXPECT_EQ(page_log(), texts);
}

TEST_F(WindowTest, WorkerFailuresArriveInThePageLogInThePagesLanguage) {
  session::Failure failure;
  failure.step = session::Step::send_text;
  failure.problem = session::Problem::not_connected;
  emit window->worker().failed(failure);
  ASSERT_TRUE(wait_until([&] { return !page_log().empty(); }));
  EXPECT_EQ(page_log(), std::vector<std::string>{"SEND TEXT MESSAGE: контроллер не подключён"});
  run_js(page(), QStringLiteral("document.querySelector('[data-testid=lang]').click(); 0"));
  // The same failure value yields the second wording: it carries a step and a problem, not text.
  // The step's name stays untranslated.
  emit window->worker().failed(failure);
  ASSERT_TRUE(wait_until([&] { return page_log().size() == 2; }));
  EXPECT_EQ(page_log()[1], "SEND TEXT MESSAGE: no controller is connected");
}

}  // namespace
}  // namespace velk::app::test
