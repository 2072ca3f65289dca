// The window records every state record and event of its controller into the trend store, off its own
// thread, and answers the page's Trends view from it.
#include <QDir>
#include <QStandardPaths>

#include "app/window_fixture.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"
#include "device/trend_location.h"
#include "trends/store.h"

namespace velk::app::test {
namespace {

// Object 5 is the pump and object 9 the zone; the tests below look for these ids in the series,
// the page's keys and the command.
const std::string TRENDS_CONFIG = "#Z5=17,'Насос',7,90000\r\n#Z9=2,'Зона',0,0,[],[],[],[],[],[]\r\n";

// The base fixture logs in and reads this configuration before a test body runs, with a data
// folder per test, so no series are left over from another test.
class TrendsWindowTest : public ReadControllerTest {
 protected:
  std::string controller_config() const override { return TRENDS_CONFIG; }
};

TEST_F(TrendsWindowTest, StatesAndEventsAreRecordedAndThePageReadsThem) {
  // The pump's state after the read, recorded within the recorder's gathering time.
  Json series;
  // The recorder gathers before it stores, so an early answer can be an empty list; the request is
  // repeated until one holds a series. `series` lives outside the lambda to keep that last answer
  // for the checks.
  ASSERT_TRUE(wait_until([&] {
    series = answer(QStringLiteral("handler.requestTrendSeries(1)"));
    return series.is_array() && !series.empty();
  }));
  // A series is told apart by serial, object id and field together, so all three must match in one
  // entry.
  const auto has = [&](std::int64_t id, const std::string& field) {
    for (const Json& s : series) {
      if (s["serial"] == "SIM001" && s["id"] == id && s["field"] == field) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(5, "run"));
  EXPECT_TRUE(has(9, "onguard"));

  // The range 0 to 9e15 leaves the time open at both ends; 9e15 is below 2^53 (about 9.007e15), so
  // a JavaScript number holds it exactly.
  const Json data = answer(
      QStringLiteral("handler.requestTrendData(2, [{serial: 'SIM001', id: 5, field: 'run'}], 0, 9e15)"));
  // Stops the test here on a wrong count, because the next line indexes the first series.
  ASSERT_EQ(data["series"].size(), 1u);
  EXPECT_FALSE(data["series"][0]["times"].empty());
  std::vector<std::string> kinds;
  for (const Json& event : data["events"]) kinds.push_back(event["kind"].get<std::string>());
  // These three come from the fixture's connection, login and read. Only their presence is
  // checked, so further events or another order do not fail the test.
  for (const char* kind : {"connected", "login", "configuration-read"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;

  // A command the page sends is an event on the same axis.
  run_js(page(), QStringLiteral("handler.sendCommand([9, 'ZoneOnGuard', {onguard: 1}])"));
  // No series are asked for, only events. The command is recorded some time after the script
  // returns, hence the repeated request.
  ASSERT_TRUE(wait_until([&] {
    const Json after = answer(QStringLiteral("handler.requestTrendData(3, [], 0, 9e15)"));
    for (const Json& event : after["events"])
      if (event["kind"] == "command-sent") return true;
    return false;
  }));
}

TEST_F(TrendsWindowTest, TheViewSetsThePollIntervalAndSavesItsExport) {
  // The page speaks in seconds and the timer in milliseconds: 2 gives 2000. A request for 7 ends
  // at 10000, not 7000, and as the timer stood at 2000 before it, the second wait cannot pass on
  // the old value.
  run_js(page(), QStringLiteral("handler.setPollInterval(2)"));
  ASSERT_TRUE(wait_until([&] { return window->poll_timer().interval() == 2000; }));
  run_js(page(), QStringLiteral("handler.setPollInterval(7)"));
  ASSERT_TRUE(wait_until([&] { return window->poll_timer().interval() == 10000; }));

  // The answer must be in place before the script runs, since the save dialog takes it from here.
  dialogs.save_answers = {file_path(QStringLiteral("trends.csv"))};
  run_js(page(), QStringLiteral("handler.saveText('trends.csv', '\\ufeffвремя;значение\\r\\n')"));
  ASSERT_TRUE(
      wait_until([&] { return read_bytes(file_path(QStringLiteral("trends.csv"))) != "<unreadable>"; }));
  EXPECT_EQ(read_bytes(file_path(QStringLiteral("trends.csv"))), "\xEF\xBB\xBFвремя;значение\r\n");
  EXPECT_EQ(dialogs.proposed_names.back(), "trends.csv");
}

TEST_F(TrendsWindowTest, ThePagesTrendsViewShowsWhatTheWindowRecorded) {
  // The page's own view, through its bridge and the window's later answers, not a stand-in.
  ASSERT_TRUE(wait_until([&] {
    // A reading store is opened anew on each pass, straight from the file, so the click below
    // comes only after something has been stored.
    return !trends::TrendStore::for_reading(device::trend_store_file()).series_of("SIM001").value.empty();
  }));
  run_js(page(), QStringLiteral("document.querySelector('[data-testid=trends-button]').click()"));
  // The key joins serial, id and field with bars, the same three parts that name a series in the
  // first test.
  const QString pump = QStringLiteral("document.querySelector('.trends-pick[data-key=\"SIM001|5|run\"]')");
  ASSERT_TRUE(wait_until([&] { return js_text(QStringLiteral("String(!!%1)").arg(pump)) == "true"; }));
  run_js(page(), pump + QStringLiteral(".click()"));
  // With no readout, or a single empty one, the join gives an empty string, so the wait goes on
  // until a value is shown.
  EXPECT_TRUE(wait_until([&] {
    return js_text(QStringLiteral("String([...document.querySelectorAll('[data-testid=readout-value]')].map("
                                  "e => e.textContent).join())")) != "";
  }));
  // This test sends no poll interval itself; the page and the window must arrive at 10000 ms on
  // their own.
  EXPECT_TRUE(wait_until([&] { return window->poll_timer().interval() == 10000; }));
}

}  // namespace
}  // namespace velk::app::test
