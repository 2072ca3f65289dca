#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/fake_dialogs.h"
#include "app/gui_helpers.h"
#include "app/language_choice.h"
#include "app/main_window.h"
#include "app/resources.h"
#include "core/text/cp1251.h"
#include "core/text/json_reader.h"
#include "device/my_worker.h"
#include "device/simulated_backend.h"
#include "session/failure_words.h"
#include "sim/controller.h"

namespace velk::app::test {

inline Resources test_resources() {
  return {QStringLiteral(VELK_APP_RESOURCES), local_page_url(QStringLiteral(VELK_APP_RESOURCES))};
}

inline std::shared_ptr<sim::Controller> simulated_controller(
    std::uint16_t vendor, const std::string& serial, std::optional<std::string> config = std::nullopt) {
  sim::Identity identity;
  identity.vendor_id = vendor;
  identity.serial_number = serial;
  return std::make_shared<sim::Controller>(identity, std::move(config));
}

// A window on the real form and page, with the page loaded and its bridge connected. Its controllers
// are simulated; by default one, which the window connects at start-up (the login is cancelled).
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files.isValid());
    // Every window starts in Russian unless a test says otherwise.
    if (!keep_language()) remember_language(session::Language::russian);
    controllers = make_controllers();
    backend = make_backend();
    window = std::make_unique<MainWindow>(dialogs, test_resources(), backend.get());
    before_page_loads();
    bool loaded = false;
    // Disconnected before `loaded` goes out of scope: a later load (a refused navigation) fires again.
    const QMetaObject::Connection on_load = QObject::connect(
        window->web_widget().page(), &QWebEnginePage::loadFinished, [&loaded] { loaded = true; });
    const bool page_loaded = wait_until([&] { return loaded; });
    QObject::disconnect(on_load);
    ASSERT_TRUE(page_loaded);
    ASSERT_TRUE(wait_until([&] { return js_text("String(!!window.handler)") == "true"; }));
  }

  void TearDown() override { window.reset(); }

  virtual std::vector<std::shared_ptr<sim::Controller>> make_controllers() {
    return {simulated_controller(8137, "SIM001")};
  }
  virtual std::unique_ptr<device::SimulatedBackend> make_backend() {
    return std::make_unique<device::SimulatedBackend>(controllers);
  }
  // Runs right after the window is built, while its page is still loading.
  virtual void before_page_loads() {}
  // Whether the window starts in the language the last one left.
  virtual bool keep_language() { return false; }

  // The texts that reached the first controller, without the state requests of the connection and
  // the poll.
  std::vector<std::string> sent_texts() const {
    std::vector<std::string> texts = controllers.front()->texts();
    std::erase(texts, std::string("GETALLSTATES?"));
    return texts;
  }

  QWebEnginePage& page() { return *window->web_widget().page(); }
  std::string js_text(const QString& script) { return run_js_text(page(), script); }

  // Waits until the page has run every script the window sent before this call.
  void settle() { run_js(page(), QStringLiteral("0")); }

  // The document the page holds, as it would save it (null when the page refuses to save).
  Json page_document() {
    const std::string text =
        js_text(QStringLiteral("(function () { var r = window.save_config(); return "
                               "JSON.stringify(Array.isArray(r) ? r[0] : null); })()"));
    return text::read_json(text);
  }

  // The failure texts in the page's log as they came: beside their words where the page has words for them.
  std::vector<std::string> page_log() {
    const std::string text = js_text(QStringLiteral(
        "JSON.stringify(Array.from(document.querySelectorAll('.log-lines li.log-error'), "
        "e => (e.querySelector('.log-detail') || e.querySelector('.log-text')).textContent))"));
    return text::read_json(text).get<std::vector<std::string>>();
  }

  QString file_path(const QString& name) const { return QDir(files.path()).filePath(name); }

  // Every failure the worker reports from now on, in Russian: outside a transfer, at a transfer's end,
  // or a save stopped for changes on the controller.
  void record_worker_failures(std::vector<std::string>& into) {
    const auto russian = [](const session::Failure& f) {
      return session::failure_text(f, session::Language::russian);
    };
    auto* worker = &window->worker();
    QObject::connect(
        worker, &device::MyWorker::failed, window.get(),
        [&into, russian](const session::Failure& f) { into.push_back(russian(f)); }, Qt::QueuedConnection);
    QObject::connect(
        worker, &device::MyWorker::transfer_abandoned, window.get(),
        [&into, russian](const session::Failure& f, session::Ticket) { into.push_back(russian(f)); },
        Qt::QueuedConnection);
    QObject::connect(
        worker, &device::MyWorker::controller_changed_since_read, window.get(),
        [&into, russian](const session::Failure& f, const QString&, session::Ticket) {
          into.push_back(russian(f));
        },
        Qt::QueuedConnection);
  }

  QTemporaryDir files;
  FakeDialogs dialogs;
  std::vector<std::shared_ptr<sim::Controller>> controllers;
  std::unique_ptr<device::SimulatedBackend> backend;
  std::unique_ptr<MainWindow> window;
};

// The window as it is without any controller plugged in.
class NoControllerTest : public WindowTest {
 protected:
  std::vector<std::shared_ptr<sim::Controller>> make_controllers() override { return {}; }
};

// One controller logged in to, its configuration (`controller_config()`) read into the page, and a data
// folder of the test's own, where backups, the trend store and templates go.
class ReadControllerTest : public WindowTest {
 protected:
  virtual std::string controller_config() const = 0;
  std::vector<std::shared_ptr<sim::Controller>> make_controllers() override {
    dialogs.text_answers = {QStringLiteral("any")};
    return {simulated_controller(8137, "SIM001", text::cp1251_encode(controller_config()))};
  }
  void SetUp() override {
    ASSERT_TRUE(data_home.isValid());
    qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
    WindowTest::SetUp();
    ASSERT_TRUE(wait_until([&] { return window->link() == Link::logged_in; }));
    window->loadFromUsbClicked();
    ASSERT_TRUE(wait_until([&] { return window->config().has_value() && !window->transfer_running(); }));
  }
  // The JSON a test's script left in window.<name>, which is cleared for the next one.
  Json page_value(const QString& name) {
    EXPECT_TRUE(
        wait_until([&] { return js_text(QStringLiteral("String(window.%1 || '')").arg(name)) != ""; }));
    const Json value = text::read_json(js_text(QStringLiteral("window.%1").arg(name)));
    run_js(page(), QStringLiteral("window.%1 = undefined").arg(name));
    return value;
  }
  // What the page's program_answer gets for a request it makes.
  Json answer(const QString& request) {
    run_js(page(), QStringLiteral("window.__answer = undefined; window.program_answer = (id, v) => { "
                                  "window.__answer = JSON.stringify(v); }; ") +
                       request);
    return page_value(QStringLiteral("__answer"));
  }
  QTemporaryDir data_home;
};

}  // namespace velk::app::test
