// A support bundle opened as a virtual controller: the window reads the site's configuration from it and
// shows the states support received.
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>

#include "app/demo_mode.h"
#include "app/window_fixture.h"
#include "bundle/support_bundle.h"
#include "core/parser/config_document.h"
#include "core/state/parse_state.h"
#include "core/text/json_writer.h"
#include "sim/controller.h"
#include "sim/state_lines.h"

namespace velk::app::test {
namespace {

// A pump and a user with a code.
const std::string SITE_CONFIG =
    "#S36=3\r\n#Z5=17,'Насос котла',7,90000\r\n#Z11=4,'Хозяин','+70000000000',[],[],'4321'\r\n";

// The site's states as its controller answered: the pump's quiet line with its last field turned on, so
// that it is no line a controller of this configuration would make up.
std::vector<std::string> site_states() {
  std::vector<std::string> lines = sim::state_lines(text::cp1251_encode(SITE_CONFIG));
  for (std::string& line : lines) {
    if (line.starts_with("#Y5$")) line.back() = line.back() == '1' ? '0' : '1';
  }
  return lines;
}

class BundleDemoTest : public WindowTest {
 protected:
  std::vector<std::shared_ptr<sim::Controller>> make_controllers() override {
    bundle::BundleInputs site;
    site.serial = "SITE-0042";
    site.origin = bundle::ConfigurationOrigin::controller;
    site.configuration = SITE_CONFIG;
    site.state_lines = site_states();
    const std::string zip = bundle::support_bundle_zip(bundle::support_bundle_files(site), 0);
    const QString path = file_path(QStringLiteral("site.zip"));
    EXPECT_TRUE(write_bytes(path, zip));
    dialogs.text_answers = {QStringLiteral("any")};
    return {bundle_demo_controller(path.toStdString())};
  }
};

TEST_F(BundleDemoTest, ShowsTheSitesConfigurationAndStates) {
  const auto* ports = window->findChild<QComboBox*>(QStringLiteral("portSelection"));
  EXPECT_EQ(ports->currentText(), QStringLiteral("Velk controller (simulated)#SITE-0042"));
  ASSERT_TRUE(wait_until([&] { return window->link() == Link::logged_in; }));
  window->loadFromUsbClicked();
  ASSERT_TRUE(wait_until([&] { return window->config().has_value() && !window->transfer_running(); }));
  const Json document = *window->config();
  EXPECT_EQ(document["pumps"][0]["name"], "Насос котла");
  // The user's code arrived as support received it: the marker, never the code.
  EXPECT_EQ(document["users"][0]["password"], "***");

  const std::vector<std::string> states = site_states();
  const auto pump_line =
      std::ranges::find_if(states, [](const std::string& l) { return l.starts_with("#Y5$"); });
  ASSERT_NE(pump_line, states.end());
  const Json expected = state::parse_state(document, *pump_line)->record;
  ASSERT_TRUE(wait_until([&] {
    return window->state().contains("5") && window->state().at("5") == expected;
  })) << text::to_page_json(window->state());
}

TEST(BundleDemo, AFileThatIsNoBundleSaysWhy) {
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("letter.zip"));
  ASSERT_TRUE(write_bytes(path, "not an archive"));
  try {
    bundle_demo_controller(path.toStdString());
    FAIL() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("letter.zip: not a zip archive"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace velk::app::test
