#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/fake_dialogs.h"
#include "app/gui_helpers.h"
#include "app/main_window.h"
#include "app/resources.h"
#include "core/text/json_reader.h"
#include "device/recording_sink.h"

namespace velk::app::test {

inline Resources test_resources() {
  return {QStringLiteral(VELK_APP_RESOURCES), local_page_url(QStringLiteral(VELK_APP_RESOURCES))};
}

// A window on the real form and page, with the page loaded and its bridge connected.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files.isValid());
    window = std::make_unique<MainWindow>(dialogs, test_resources(), with_controller() ? &sink : nullptr);
    bool loaded = false;
    QObject::connect(window->web_widget().page(), &QWebEnginePage::loadFinished,
                     [&loaded] { loaded = true; });
    ASSERT_TRUE(wait_until([&] { return loaded; }));
    ASSERT_TRUE(wait_until([&] { return js_text("String(!!window.handler)") == "true"; }));
  }

  void TearDown() override { window.reset(); }

  virtual bool with_controller() const { return true; }

  QWebEnginePage& page() { return *window->web_widget().page(); }
  std::string js_text(const QString& script) { return run_js_text(page(), script); }

  // Waits until the page has run every script the window sent before this call.
  void settle() { run_js(page(), QStringLiteral("0")); }

  // The document the page holds, as it would save it (null when the page refuses to save).
  Json page_document() {
    const std::string text = js_text(QStringLiteral(
        "(function () { var r = window.save_config(); return JSON.stringify(Array.isArray(r) ? r[0] : null); })()"));
    return text::read_json(text);
  }

  std::vector<std::string> page_log() {
    const std::string text = js_text(QStringLiteral(
        "JSON.stringify(Array.from(document.querySelectorAll('.log-lines li.log-error span'), e => e.textContent))"));
    return text::read_json(text).get<std::vector<std::string>>();
  }

  QString file_path(const QString& name) const { return QDir(files.path()).filePath(name); }

  QTemporaryDir files;
  FakeDialogs dialogs;
  device::test::RecordingSink sink;
  std::unique_ptr<MainWindow> window;
};

}  // namespace velk::app::test
