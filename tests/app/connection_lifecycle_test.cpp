// Controllers that come and go while the window is open: one connection and one login per choice,
// unplugging and plugging in again, restarts after a save or a firmware installation, and what reaches
// the page before it has loaded. Real window, page, worker and transport; simulated controllers.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <functional>

#include "app/config_file.h"
#include "app/window_fixture.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "device/hotplug_watcher.h"
#include "device/my_worker.h"

namespace velk::app::test {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

const std::string PUMP_CONFIG = "#Z17=17,'Насос',1,0,0,0,0,0,0,0,0\r\n";
const std::string FIRST = "Velk controller (simulated)#A-1155";
const std::string SECOND = "Velk controller (simulated)#B-8137";

std::size_t count_of(const Texts& texts, std::string_view prefix) {
  return static_cast<std::size_t>(
      std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.starts_with(prefix); }));
}

// Two controllers, the first connected and logged in at start-up; a third one, not plugged in yet.
class ConnectionTest : public WindowTest {
 protected:
  std::vector<std::shared_ptr<sim::Controller>> make_controllers() override {
    auto first = simulated_controller(1155, "A-1155", text::cp1251_encode(PUMP_CONFIG));
    first->set_password(std::string("secret"));
    auto later = simulated_controller(8137, "C-LATER");
    later->unplug();
    dialogs.text_answers = {QStringLiteral("secret")};
    return {simulated_controller(8137, "B-8137"), first, later};
  }

  void SetUp() override {
    WindowTest::SetUp();
    window->hotplug_watcher().set_interval(50ms);
    ASSERT_TRUE(wait_until([&] { return window->link() == Link::logged_in; }));
  }

  sim::Controller& first() { return *controllers[1]; }
  std::size_t logins() {
    const Texts requests = first().requests();
    return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), "TextMessage(USBPASS=***)"));
  }
  std::size_t connections_of(sim::Controller& c) { return count_of(c.texts(), "GETALLSTATES?"); }
  std::string header_state() {
    return js_text(QStringLiteral("document.querySelector('[data-testid=connection]').dataset.state"));
  }
  std::string header_text() {
    return js_text(QStringLiteral("document.querySelector('[data-testid=connection]').textContent"));
  }
  QComboBox& ports() { return *window->findChild<QComboBox*>(QStringLiteral("portSelection")); }
  Texts listed() {
    Texts entries;
    for (const QString& entry : window->all_velk_ports()) entries.push_back(entry.toStdString());
    return entries;
  }

  // Every failure the worker reports from now on.
  void record_failures() { record_worker_failures(failures); }
  Texts failures;

  // Pulls the first controller out and plugs it in again at once, as a restart does: the window sees
  // the link break and the controller come back.
  void restart_on_usb() {
    first().unplug();
    first().plug_in();
  }
  void expect_back_without_asking(std::size_t logins_before) {
    ASSERT_TRUE(
        wait_until([&] { return logins() == logins_before + 1 && window->link() == Link::logged_in; }));
    EXPECT_EQ(dialogs.asked_texts.size(), 1u);
    // The connection asks for the states, and so does the poll again.
    const std::size_t polled = connections_of(first());
    window->time();
    ASSERT_TRUE(wait_until([&] { return connections_of(first()) == polled + 1; }));
  }
};

TEST_F(ConnectionTest, TheLoginDialogKeepsItsTextsNamesTheControllerAndTheHeaderShowsTheLink) {
  ASSERT_EQ(dialogs.asked_texts.size(), 1u);
  const AskedText& asked = dialogs.asked_texts[0];
  EXPECT_EQ(asked.title, "Login");
  EXPECT_EQ(asked.label, "Контроллер: " + FIRST + "\nService password:");
  EXPECT_EQ(asked.prefill, VELK_DEFAULT_SERVICE_PASSWORD);
  EXPECT_TRUE(asked.masked);
  EXPECT_EQ(header_state(), "logged_in");
  EXPECT_NE(header_text().find(FIRST), std::string::npos);
}

TEST_F(ConnectionTest, ARefreshConnectsOnceAndAsksOnce) {
  const std::size_t before = connections_of(first());
  dialogs.text_answers = {QStringLiteral("secret")};
  window->findChild<QPushButton*>(QStringLiteral("updatePorts"))->click();
  ASSERT_TRUE(
      wait_until([&] { return dialogs.asked_texts.size() == 2 && window->link() == Link::logged_in; }));
  pump_events(300);
  EXPECT_EQ(dialogs.asked_texts.size(), 2u);
  EXPECT_EQ(connections_of(first()), before + 1);
  EXPECT_EQ(connections_of(*controllers[0]), 0u);
}

TEST_F(ConnectionTest, ABurstOfChoicesConnectsOnlyTheLastOne) {
  dialogs.text_answers = {QStringLiteral("secret")};
  const std::size_t before = connections_of(first());
  ports().setCurrentIndex(1);
  ports().setCurrentIndex(0);
  ports().setCurrentIndex(1);
  ASSERT_TRUE(
      wait_until([&] { return dialogs.asked_texts.size() == 2 && window->link() == Link::logged_in; }));
  pump_events(300);
  EXPECT_EQ(dialogs.asked_texts.size(), 2u);
  EXPECT_NE(dialogs.asked_texts[1].label.find(SECOND), std::string::npos);
  EXPECT_EQ(connections_of(*controllers[0]), 1u);
  EXPECT_EQ(connections_of(first()), before);
}

TEST_F(ConnectionTest, AnUnpluggedControllerIsShownDisconnectedAndNotPolled) {
  record_failures();
  first().unplug();
  ASSERT_TRUE(wait_until([&] { return window->link() == Link::disconnected; }));
  ASSERT_TRUE(wait_until([&] { return listed() == Texts{SECOND}; }));
  EXPECT_EQ(header_state(), "disconnected");
  // Still the chosen one, waiting to come back; the other controller is not taken instead.
  EXPECT_EQ(window->port().toStdString(), FIRST);
  EXPECT_EQ(ports().currentIndex(), -1);
  window->time();
  pump_events(300);
  EXPECT_EQ(connections_of(*controllers[0]), 0u);
  EXPECT_EQ(failures, Texts{});
}

TEST_F(ConnectionTest, TheSameControllerPluggedInAgainIsLoggedInAgainWithoutAsking) {
  const std::size_t logins_before = logins();
  first().unplug();
  ASSERT_TRUE(wait_until([&] { return window->link() == Link::disconnected && listed() == Texts{SECOND}; }));
  first().plug_in();
  expect_back_without_asking(logins_before);
  EXPECT_EQ(window->port().toStdString(), FIRST);
  EXPECT_EQ(ports().currentText().toStdString(), FIRST);
  EXPECT_EQ(header_state(), "logged_in");
}

TEST_F(ConnectionTest, AnotherControllerPluggedInIsListedButNotChosen) {
  controllers[2]->plug_in();
  ASSERT_TRUE(wait_until([&] { return listed().size() == 3; }));
  pump_events(200);
  EXPECT_EQ(window->port().toStdString(), FIRST);
  EXPECT_EQ(ports().currentText().toStdString(), FIRST);
  EXPECT_TRUE(controllers[2]->texts().empty());
  EXPECT_EQ(window->link(), Link::logged_in);
}

TEST_F(ConnectionTest, AfterASaveOrAFirmwareInstallationTheRestartedControllerIsBackWithItsStates) {
  // A write needs a document: the controller's own, read first.
  window->loadFromUsbClicked();
  ASSERT_TRUE(wait_until([&] { return window->config().has_value() && !window->transfer_running(); }));
  dialogs.yes_no_answers = {true};
  window->saveConfig2Device(
      Json::array({parser::config_dict_from_text(PUMP_CONFIG).document, Json::array()}));
  ASSERT_TRUE(wait_until([&] { return first().reboots() == 1; }));
  std::size_t logins_before = logins();
  restart_on_usb();
  expect_back_without_asking(logins_before);

  const QString image = file_path(QStringLiteral("NEW.enc"));
  write_file_atomically(image, QByteArray(3000, '\x11'));
  dialogs.firmware_answers = {image};
  window->findChild<QAction*>(QStringLiteral("loadFirmware"))->trigger();
  ASSERT_TRUE(wait_until([&] { return first().reboots() == 2; }));
  logins_before = logins();
  restart_on_usb();
  expect_back_without_asking(logins_before);
}

class DeniedAgainTest : public ConnectionTest {
 protected:
  std::vector<std::shared_ptr<sim::Controller>> make_controllers() override {
    auto made = ConnectionTest::make_controllers();
    dialogs.text_answers = {QStringLiteral("wrong"), QStringLiteral("secret")};
    return made;
  }
};

TEST_F(DeniedAgainTest, TheSecondDialogSaysThePasswordWasWrong) {
  ASSERT_EQ(dialogs.asked_texts.size(), 2u);
  EXPECT_EQ(dialogs.asked_texts[0].label.find("Неверный пароль"), std::string::npos);
  EXPECT_EQ(dialogs.asked_texts[1].label, "Контроллер: " + FIRST + "\nНеверный пароль\nService password:");
}

// The host interface refuses the first listing and every opening, as Linux does before the udev rule.
class RefusingBackend : public device::SimulatedBackend {
 public:
  using SimulatedBackend::SimulatedBackend;
  std::vector<device::HidDeviceInfo> enumerate(std::uint16_t vendor_id) override {
    if (!refused_once_) {
      refused_once_ = true;
      throw device::HidError("listing refused");
    }
    return SimulatedBackend::enumerate(vendor_id);
  }
  std::unique_ptr<device::HidDevice> open(const device::HidDeviceInfo& info, device::ReportHandler,
                                          device::DeviceErrorHandler) override {
    throw device::HidError("no permission to open " + info.path + ": install the udev rule");
  }

 private:
  std::atomic<bool> refused_once_ = false;
};

class StartUpFailureTest : public WindowTest {
 protected:
  std::unique_ptr<device::SimulatedBackend> make_backend() override {
    return std::make_unique<RefusingBackend>(controllers);
  }
  void before_page_loads() override {
    window->on_config_processing_failed(QStringLiteral("first said"));
    window->on_config_processing_failed(QStringLiteral("second said"));
  }
};

TEST_F(StartUpFailureTest, WhatIsSaidBeforeThePageHasLoadedReachesItInOrder) {
  window->hotplug_watcher().set_interval(50ms);
  ASSERT_TRUE(wait_until([&] { return page_log().size() >= 4; }));
  const Texts log = page_log();
  // What the window said before the page had loaded comes first, in order; the listing, made on the
  // watcher's thread, follows whenever it comes, and the failed opening after it.
  EXPECT_EQ(log[0], "first said");
  EXPECT_EQ(log[1], "second said");
  EXPECT_EQ(log[2], "PORTS: listing refused");
  EXPECT_EQ(log[3], "CONNECT_TO_DEVICE: no permission to open sim:SIM001: install the udev rule");
}

}  // namespace
}  // namespace velk::app::test
