/*
 * Drives the page's `handler` object from JavaScript and checks what comes out at the other end.
 * With a controller, that is the list of texts sent to it; without one, it is the page's own log
 * and the answer given back to the page. Results arrive some time after the script has run, so the
 * tests wait for them before comparing.
 */
#include "app/window_fixture.h"
#include "core/parser/config_document.h"
#include "core/text/json_writer.h"
#include "device/device_errors.h"

namespace velk::app::test {
namespace {

using Texts = std::vector<std::string>;

class BridgeTest : public WindowTest {
 protected:
  // Returns all the texts sent so far, not just those caused by the script, once there are at
  // least `count` of them. A timeout is recorded as a failure, but the list is still returned for
  // the caller to compare.
  Texts sent_after(const QString& script, std::size_t count) {
    run_js(page(), script);
    EXPECT_TRUE(wait_until([&] { return sent_texts().size() >= count; })) << script.toStdString();
    return sent_texts();
  }
};

TEST_F(BridgeTest, ChangeObjectsSendsObjectLinesAndTheCounter) {
  const std::string line = "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0";
  const Json zone = parser::config_dict_from_text(line + "\r\n").document["guard_zones"][0];
  const QString script = QStringLiteral("handler.changeObjects([{type: 'guard_zones', value: %1}], 7)")
                             .arg(QString::fromStdString(text::to_page_json(zone)));
  // The object's line goes out first, then the counter, whose 7 is the second argument of the
  // call.
  EXPECT_EQ(sent_after(script, 2), (Texts{line, "#Z7=*"}));
}

TEST_F(BridgeTest, PageCallsQueueTheirJobsInOrder) {
  // An empty change still sends the counter, while an empty removal sends nothing. Ids that arrive
  // as reals lose their fraction: 13.0 gives 13 and 9.7 gives 9.
  run_js(page(), QStringLiteral(
                     "handler.changeObjects([], 7); handler.removeObjects([]);"
                     " handler.removeObjects([12, 13.0]); handler.sendCommand([9.7, 'RemoveObject', {}])"));
  ASSERT_TRUE(wait_until([&] { return sent_texts().size() >= 4; }));
  EXPECT_EQ(sent_texts(), (Texts{"#Z7=*", "#Z12~", "#Z13~", "#Z9~"}));
}

TEST_F(BridgeTest, OnlyThePageOperationsArePublished) {
  EXPECT_EQ(js_text(QStringLiteral("[typeof handler.sendCommand, typeof handler.changeObjects,"
                                   " typeof handler.removeObjects, typeof handler.applyObjects,"
                                   " typeof handler.logSMTH].join()")),
            "function,function,function,function,undefined");
}

TEST_F(NoControllerTest, ACommandWithoutAControllerIsReportedInThePageLog) {
  run_js(page(), QStringLiteral("handler.sendCommand([0, 'RestartDevice', {}])"));
  ASSERT_TRUE(wait_until([&] { return !page_log().empty(); }));
  EXPECT_EQ(page_log(), Texts{std::string("SEND TEXT MESSAGE: ") + device::NO_CONTROLLER_TEXT});
}

// The page takes an Apply as done only on the window's answer: without a controller it is told no.
TEST_F(NoControllerTest, AnApplyWithoutAControllerIsAnsweredAsNotSent) {
  // The callback is put in place before the call, so that the answer finds it.
  run_js(page(), QStringLiteral("window.objects_applied = (sent) => { window.__answer = sent; };"
                                " handler.applyObjects([12], [], 7)"));
  ASSERT_TRUE(wait_until([&] { return !page_log().empty(); }));
  EXPECT_EQ(page_log(), Texts{std::string("CHANGE OBJECTS: ") + device::NO_CONTROLLER_TEXT +
                              "; конфигурация в контроллере не изменена"});
  // An answer that had not come would read "undefined" here, so it can't pass for a refusal.
  EXPECT_EQ(js_text(QStringLiteral("String(window.__answer)")), "false");
}

// The argument is a bare string instead of the list the other calls pass.
TEST_F(NoControllerTest, ABadCommandFromThePageIsReported) {
  run_js(page(), QStringLiteral("handler.sendCommand('RestartDevice')"));
  ASSERT_TRUE(wait_until([&] { return !page_log().empty(); }));
  // Stops the test before the index below unless there is exactly one entry.
  ASSERT_EQ(page_log().size(), 1u);
  EXPECT_TRUE(page_log()[0].starts_with("SEND COMMAND: ")) << page_log()[0];
}

}  // namespace
}  // namespace velk::app::test
