// The ways a technician could lose a controller's data through the window, each closed: writing with no
// document or an empty one, a file that is no firmware image, a comparison left over from an abandoned
// write, an Apply with a line that cannot go, the web view's own menu, a listing that misses the
// controller once, and the host interface listed from more than one thread.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <mutex>
#include <set>

#include "app/config_file.h"
#include "app/window_fixture.h"
#include "core/parser/config_document.h"
#include "core/protocol/file_codes.h"
#include "core/protocol/messages.h"
#include "core/text/cp1251.h"
#include "device/hotplug_watcher.h"

namespace velk::app::test {
namespace {

using Texts = std::vector<std::string>;

const std::string CONFIG = "#Z2=2,'Гараж',0,0,[103],[],[],[],[],[],0\r\n";

protocol::Bytes bytes_of(const std::string& text) {
  const std::string encoded = text::cp1251_encode(text);
  return protocol::Bytes(encoded.begin(), encoded.end());
}

// One controller with a configuration and an old firmware image, logged in at start-up.
class SafeWorkflowTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_home.isValid());
    qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
    WindowTest::SetUp();
    ASSERT_TRUE(wait_until([&] { return window->link() == Link::logged_in; }));
  }
  std::vector<std::shared_ptr<sim::Controller>> make_controllers() override {
    auto controller = simulated_controller(1155, "A-1155", text::cp1251_encode(CONFIG));
    controller->put_file("0:OLD.enc", {1, 2, 3});
    dialogs.text_answers = {QStringLiteral("any")};
    return {controller};
  }

  sim::Controller& controller() { return *controllers.front(); }
  QPushButton& button(const char* name) {
    return *window->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  QAction& action(const char* name) { return *window->findChild<QAction*>(QString::fromLatin1(name)); }
  void read_from_controller() {
    button("loadFromUsb").click();
    ASSERT_TRUE(wait_until([&] { return window->config().has_value() && !window->transfer_running(); }));
    settle();
  }
  // Clicks "Записать в контроллер" and waits until whatever it began has ended.
  void write_page() {
    button("saveToUsb").click();
    pump_events(200);
    ASSERT_TRUE(wait_until([&] { return !window->transfer_running(); }));
  }
  std::string changed_count() {
    return js_text(QStringLiteral("document.querySelector('[data-testid=changed-count]').textContent"));
  }
  QString image(const QString& name, int size = 300) {
    const QString path = file_path(name);
    write_file_atomically(path, QByteArray(size, 'f'));
    return path;
  }

  QTemporaryDir data_home;
};

TEST_F(SafeWorkflowTest, NothingIsWrittenWithoutADocumentNorAfterThePageLostIt) {
  const std::size_t before = controller().requests().size();
  write_page();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "Error");
  EXPECT_EQ(dialogs.messages[0].text,
            "SAVE TO DEVICE: конфигурация не загружена: прочитайте её из контроллера или откройте файл; "
            "конфигурация в контроллере не изменена");
  EXPECT_EQ(controller().requests().size(), before);
  EXPECT_EQ(controller().file(sim::CONFIG_FILE), bytes_of(CONFIG));

  // The page loaded anew has no document: the window's copy of the old one must not be written either.
  read_from_controller();
  bool reloaded = false;
  const auto watch = QObject::connect(&page(), &QWebEnginePage::loadFinished, [&] { reloaded = true; });
  page().triggerAction(QWebEnginePage::Reload);
  ASSERT_TRUE(wait_until([&] { return reloaded; }));
  QObject::disconnect(watch);
  ASSERT_TRUE(wait_until([&] { return js_text(QStringLiteral("String(!!window.handler)")) == "true"; }));
  EXPECT_FALSE(window->config().has_value());
  dialogs.messages.clear();
  write_page();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].text.find("конфигурация не загружена"), std::string::npos);
  EXPECT_EQ(controller().file(sim::CONFIG_FILE), bytes_of(CONFIG));
}

TEST_F(SafeWorkflowTest, AnEmptyDocumentIsWrittenOnlyWhenTheTechnicianSaysSoNamingTheController) {
  read_from_controller();
  run_js(page(), QStringLiteral("window.load_config({counters: {}})"));
  settle();
  dialogs.yes_no_answers = {false};
  write_page();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_NE(dialogs.questions[0].text.find("пустую конфигурацию в контроллер A-1155"), std::string::npos)
      << dialogs.questions[0].text;
  // No is the default: a stray Enter does not wipe the controller.
  EXPECT_TRUE(dialogs.no_by_default[0]);
  EXPECT_EQ(controller().file(sim::CONFIG_FILE), bytes_of(CONFIG));

  dialogs.yes_no_answers = {true, false};  // empty write, no restart
  write_page();
  ASSERT_TRUE(wait_until([&] { return dialogs.questions.size() == 3; }));
  const auto written = controller().file(sim::CONFIG_FILE);
  ASSERT_TRUE(written);
  EXPECT_EQ(parser::object_count(
                parser::config_dict_from_text(std::string(written->begin(), written->end())).document),
            0u);
}

TEST_F(SafeWorkflowTest, OnlyAFirmwareImageIsInstalledAndOnlyWhenTheTechnicianAgrees) {
  const QString config = file_path(QStringLiteral("config.txt"));
  ASSERT_TRUE(write_bytes(config, text::cp1251_encode(CONFIG)));
  dialogs.firmware_answers = {config};
  action("loadFirmware").trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(
      dialogs.messages[0].text,
      "PROGRAM FIRMWARE: config.txt не образ прошивки: образы прошивки — файлы .enc; прошивка в контроллере "
      "не изменена");
  EXPECT_TRUE(dialogs.questions.empty());

  dialogs.firmware_answers = {image(QStringLiteral("NEW.enc"))};
  dialogs.yes_no_answers = {false};
  action("loadFirmware").trigger();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_TRUE(dialogs.questions[0].text.starts_with("Установить прошивку NEW.enc в контроллер A-1155?"))
      << dialogs.questions[0].text;
  pump_events(200);
  Texts names = controller().file_names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Texts{"OLD.enc", "config.txt"}));
  EXPECT_EQ(controller().reboots(), 0);
}

// A write abandoned before its comparison (the backup read refused) leaves nothing behind: the next
// installation is no write over anything, and nothing empty is ever written.
TEST_F(SafeWorkflowTest, AWriteAbandonedBeforeItsComparisonLeavesNothingForTheNextWorkflow) {
  read_from_controller();
  sim::Faults faults;
  faults.error_code = [](const protocol::Message& m) {
    return static_cast<std::uint8_t>(m.is<protocol::FileRead>() ? protocol::FileError::DENIED : 0);
  };
  controller().set_faults(faults);
  write_page();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].text.find("при чтении 0:config.txt: DENIED"), std::string::npos);
  controller().set_faults({});

  dialogs.firmware_answers = {image(QStringLiteral("NEW.enc"))};
  action("loadFirmware").trigger();
  ASSERT_TRUE(wait_until([&] { return controller().reboots() == 1 && !window->transfer_running(); }));
  EXPECT_TRUE(dialogs.overwrite_questions.empty());
  EXPECT_EQ(controller().file(sim::CONFIG_FILE), bytes_of(CONFIG));
  EXPECT_EQ(dialogs.messages.back().text, "Устройство перепрошито. Перезагружается.");
}

// Every line of an Apply is checked before the first goes: one that cannot be sent sends none, and the
// page hears that nothing went.
TEST_F(SafeWorkflowTest, AnApplyWithALineThatCannotGoSendsNoneAndSaysSo) {
  read_from_controller();
  run_js(page(),
         QStringLiteral("window.objects_applied = (sent) => { window.__answer = sent; };"
                        "handler.applyObjects([], [{type: 'guard_zones', value: {id: 2, name: 'Склад'}},"
                        " {type: 'guard_zones', value: {id: 3, name: '日本'}}], 4097)"));
  ASSERT_TRUE(wait_until([&] { return js_text(QStringLiteral("String(window.__answer)")) == "false"; }));
  pump_events(100);
  for (const std::string& text : controller().texts()) EXPECT_FALSE(text.starts_with("#Z")) << text;
  const Texts log = page_log();
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.back().starts_with("CHANGE OBJECTS: ")) << log.back();
  EXPECT_TRUE(log.back().ends_with("; конфигурация в контроллере не изменена")) << log.back();
}

TEST_F(SafeWorkflowTest, AVerifiedWriteLeavesThePageWithNothingChanged) {
  read_from_controller();
  run_js(page(),
         QStringLiteral(
             "(function () { var i = document.querySelector('[data-testid=object-panel] "
             "[data-key=name] .field-input input'); i.value = 'Склад'; i.dispatchEvent(new Event('input', "
             "{ bubbles: true })); })()"));
  ASSERT_TRUE(wait_until([&] { return changed_count() == "Изменено: 1"; }));
  dialogs.yes_no_answers = {false};  // no restart
  write_page();
  ASSERT_TRUE(wait_until([&] { return changed_count() == "Без изменений"; })) << changed_count();
  EXPECT_NE(controller().file(sim::CONFIG_FILE), bytes_of(CONFIG));
}

TEST_F(SafeWorkflowTest, TheWebViewOffersAnEditorsMenuInThePagesLanguage) {
  EXPECT_EQ(window->web_widget().contextMenuPolicy(), Qt::CustomContextMenu);
  const auto menu_texts = [&] {
    Texts texts;
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* item : menu->actions()) texts.push_back(item->text().toStdString());
      menu->close();
    });
    emit window->web_widget().customContextMenuRequested(QPoint(20, 20));
    return texts;
  };
  EXPECT_EQ(menu_texts(), (Texts{"Вырезать", "Копировать", "Вставить", "Выделить всё"}));
  run_js(page(), QStringLiteral("document.querySelector('[data-testid=lang]').click(); 0"));
  ASSERT_TRUE(wait_until([&] { return window->language() == session::Language::english; }));
  EXPECT_EQ(menu_texts(), (Texts{"Cut", "Copy", "Paste", "Select all"}));
}

// The host interface lists nothing now and then (hidapi does on its own errors): a controller missing
// from one listing is not gone. Every listing, the start-up's and a refresh's included, is made on the
// watcher's thread.
class FlakyListing : public device::SimulatedBackend {
 public:
  using SimulatedBackend::SimulatedBackend;
  std::vector<device::HidDeviceInfo> enumerate(std::uint16_t vendor_id) override {
    {
      const std::lock_guard lock(mutex);
      threads.insert(QThread::currentThread());
      if (empty_listings > 0) {
        --empty_listings;
        return {};
      }
    }
    return SimulatedBackend::enumerate(vendor_id);
  }
  std::mutex mutex;
  std::set<QThread*> threads;
  int empty_listings = 0;
};

class ListingTest : public SafeWorkflowTest {
 protected:
  std::unique_ptr<device::SimulatedBackend> make_backend() override {
    auto made = std::make_unique<FlakyListing>(controllers);
    flaky = made.get();
    return made;
  }
  FlakyListing* flaky = nullptr;
};

TEST_F(ListingTest, OneListingWithoutTheControllerDoesNotDisconnectIt) {
  window->hotplug_watcher().set_interval(std::chrono::milliseconds(30));
  {
    const std::lock_guard lock(flaky->mutex);
    flaky->empty_listings = 2;  // both vendors of one listing
  }
  ASSERT_TRUE(wait_until([&] {
    const std::lock_guard lock(flaky->mutex);
    return flaky->empty_listings == 0;
  }));
  pump_events(200);
  EXPECT_EQ(window->link(), Link::logged_in);
  EXPECT_EQ(dialogs.asked_texts.size(), 1u) << "no second login";
}

TEST_F(ListingTest, ControllersAreListedOnTheWatchersThreadOnly) {
  button("updatePorts").click();
  ASSERT_TRUE(
      wait_until([&] { return window->link() == Link::connected || window->link() == Link::logged_in; }));
  const std::lock_guard lock(flaky->mutex);
  ASSERT_EQ(flaky->threads.size(), 1u);
  EXPECT_NE(*flaky->threads.begin(), QThread::currentThread());
}

}  // namespace
}  // namespace velk::app::test
