// The longest time the window's event loop goes without turning, while a burst of 1,000 state
// records arrives from a controller, while a firmware image goes to one, and while the controllers are
// listed again and again as one is unplugged and plugged in (reconnected). A timer asks to fire every
// millisecond; the largest gap between two of its turns is the stall a technician would feel (the
// goal is under one frame, 16 ms). Runs the real window, page, worker and transport against a
// simulated controller on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/resources.h"
#include "bench/config_generator.h"
#include "core/text/cp1251.h"
#include "device/hotplug_watcher.h"
#include "device/my_worker.h"
#include "device/simulated_backend.h"
#include "device/trend_location.h"
#include "sim/controller.h"
#include "trends/store.h"

namespace velk::bench {
namespace {

// Every dialog is answered at once: no login, yes to questions, the prepared firmware image.
class AnsweringDialogs : public app::Dialogs {
 public:
  QString firmware;
  bool programmed = false;
  QString open_file_name(QWidget*) override { return {}; }
  QString save_file_name(QWidget*, const QString&) override { return {}; }
  void show_message(QWidget*, const QString&, const QString& text) override {
    if (text.startsWith(QStringLiteral("Устройство перепрошито"))) programmed = true;
  }
  void show_message(QWidget* parent, const QString& caption, const QString& text, const QString&,
                    const QString&) override {
    show_message(parent, caption, text);
  }
  QString open_firmware_name(QWidget*) override { return firmware; }
  bool ask_yes_no(QWidget*, const QString&, const QString&, bool) override { return true; }
  std::optional<QString> ask_text(QWidget*, const QString&, const QString&, const QString&, bool) override {
    return std::nullopt;
  }
  app::SaveChoice ask_save(QWidget*, const QString&, const QString&) override {
    return app::SaveChoice::discard;
  }
  bool ask_overwrite(QWidget*, const QString&, const QString&) override { return false; }
  std::optional<int> choose_item(QWidget*, const QString&, const QString&, const QStringList&) override {
    return std::nullopt;
  }
  QString save_file_name_as(QWidget*, const QString&, const QString&) override { return {}; }
  std::optional<bool> confirm_listing(QWidget*, const app::Listing&) override { return std::nullopt; }
};

// Runs a script in the page and waits for its answer, "true" or anything else.
bool page_says(app::MainWindow& window, const QString& script) {
  std::optional<bool> said;
  window.web_widget().page()->runJavaScript(script, [&](const QVariant& v) { said = v.toBool(); });
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (said) loop.quit();
  });
  check.start(5);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  return said.value_or(false);
}

// Measures the largest gap between turns of the event loop while `until` does not hold.
double longest_stall_ms(const std::function<void()>& start, const std::function<bool()>& until) {
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 worst = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    worst = std::max(worst, now - last);
    last = now;
  });
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (until()) loop.quit();
  });
  clock.start();
  probe.start();
  check.start(5);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // a bound, should the controller never finish
  start();
  loop.exec();
  return static_cast<double>(worst) / 1e6;
}

void wait_for(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  check.start(5);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Rig {
  AnsweringDialogs dialogs;
  std::shared_ptr<sim::Controller> controller;
  std::unique_ptr<device::SimulatedBackend> backend;
  std::unique_ptr<app::MainWindow> window;

  explicit Rig(const std::string& config_text) {
    sim::Identity identity;
    identity.vendor_id = 1155;
    identity.serial_number = "BENCH";
    controller = std::make_shared<sim::Controller>(identity, text::cp1251_encode(config_text));
    backend = std::make_unique<device::SimulatedBackend>(std::vector{controller});
    const QString folder = QStringLiteral(VELK_APP_RESOURCES);
    window = std::make_unique<app::MainWindow>(dialogs, app::Resources{folder, app::local_page_url(folder)},
                                               backend.get());
    bool loaded = false;
    QObject::connect(window->web_widget().page(), &QWebEnginePage::loadFinished,
                     [&loaded] { loaded = true; });
    wait_for([&] { return loaded; });
    window->passConfigInJS(QString::fromStdString(config_text));
  }
};

void state_burst(benchmark::State& state) {
  const StateBurst burst = generate_state_burst(1000);
  Rig rig(burst.config_text);
  double worst = 0;
  for (auto _ : state) {
    // Done when the map has stopped growing for longer than the window's 200 ms debounce, so that
    // pushing the whole map into the page is measured too.
    std::size_t seen = 0;
    QElapsedTimer quiet;
    quiet.start();
    const auto settled = [&] {
      if (rig.window->state().size() != seen) {
        seen = rig.window->state().size();
        quiet.restart();
      }
      return seen > 0 && quiet.elapsed() > 400;
    };
    worst = std::max(worst, longest_stall_ms([&] { rig.window->time(); }, settled));
  }
  state.counters["records"] = static_cast<double>(rig.window->state().size());
  state.counters["longest_stall_ms"] = worst;
}

void firmware_transfer(benchmark::State& state) {
  Rig rig(generate_config_text(10));
  QTemporaryDir folder;
  rig.dialogs.firmware = QDir(folder.path()).filePath(QStringLiteral("IMAGE.enc"));
  QFile image(rig.dialogs.firmware);
  image.open(QIODevice::WriteOnly);
  image.write(QByteArray(64 * 1024, '\x5a'));
  image.close();
  double worst = 0;
  for (auto _ : state) {
    rig.dialogs.programmed = false;
    worst = std::max(worst, longest_stall_ms([&] { rig.window->onLoadFirmware(); },
                                             [&] { return rig.dialogs.programmed; }));
  }
  state.counters["longest_stall_ms"] = worst;
}

void hotplug_polling(benchmark::State& state) {
  Rig rig(generate_config_text(10));
  // Listed twenty times as often as in use, so that a second holds many listings.
  rig.window->hotplug_watcher().set_interval(std::chrono::milliseconds(50));
  wait_for([&] { return rig.window->link() == app::Link::connected; });
  double worst = 0;
  for (auto _ : state) {
    QElapsedTimer replugged;
    bool unplugged = false;
    const auto back = [&] {
      if (!unplugged && rig.window->link() == app::Link::disconnected) {
        unplugged = true;
        rig.controller->plug_in();
        replugged.start();
      }
      // Reconnected, then a second more of listings.
      return unplugged && rig.window->link() == app::Link::connected && replugged.elapsed() > 1000;
    };
    worst = std::max(worst, longest_stall_ms([&] { rig.controller->unplug(); }, back));
  }
  state.counters["longest_stall_ms"] = worst;
}

// A day of eight series at 2-second polls in the store, so that the view has history to read and draw.
void fill_trend_store(const std::string& serial) {
  trends::TrendStore store = trends::TrendStore::for_recording(device::trend_store_file());
  const trends::Millis now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
  const trends::Millis day = 24LL * 60 * 60 * 1000;
  constexpr int per_batch = 1800;
  for (trends::Millis t = now - day; t < now;) {
    trends::Batch batch;
    for (int i = 0; i < per_batch && t < now; ++i, t += 2000) {
      Json record = Json::object();
      for (int field = 0; field < 8; ++field) {
        record["value" + std::to_string(field)] =
            20.0 + field + static_cast<double>((t / 2000 + field) % 97) / 10.0;
      }
      batch.records.push_back(trends::StateRecord{t, serial, 1, std::move(record)});
    }
    store.write(batch);
  }
}

void trends_view_recording(benchmark::State& state) {
  QTemporaryDir data_home;
  qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
  fill_trend_store("BENCH");
  Rig rig(generate_config_text(10));
  rig.controller->set_living(1);
  wait_for([&] { return rig.window->link() == app::Link::connected; });
  // The view open with the eight series of the day, following, polled every 2 seconds.
  page_says(*rig.window,
            QStringLiteral("document.querySelector('[data-testid=trends-button]').click(), true"));
  wait_for([&] {
    return page_says(*rig.window, QStringLiteral("document.querySelectorAll('.trends-pick').length >= 8"));
  });
  page_says(*rig.window,
            QStringLiteral("[...document.querySelectorAll('.trends-pick')].slice(0, 8).forEach(b => "
                           "b.click()), true"));
  page_says(*rig.window,
            QStringLiteral("(() => { const s = document.querySelector('[data-testid=poll]'); s.value = "
                           "'2'; s.dispatchEvent(new Event('change', {bubbles: true})); return true; })()"));
  wait_for([&] { return rig.window->poll_timer().interval() == 2000; });
  double worst = 0;
  for (auto _ : state) {
    QElapsedTimer running;
    running.start();
    worst = std::max(worst, longest_stall_ms([] {}, [&] { return running.elapsed() > 12000; }));
  }
  state.counters["poll_ms"] = rig.window->poll_timer().interval();
  state.counters["longest_stall_ms"] = worst;
  qunsetenv("XDG_DATA_HOME");
}

BENCHMARK(state_burst)->Name("gui stall: 1000 state records")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(firmware_transfer)
    ->Name("gui stall: 64 KiB firmware")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(hotplug_polling)
    ->Name("gui stall: hot-plug listing, unplug and reconnect")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(trends_view_recording)
    ->Name("gui stall: trends view of 8 series open, recording at 2 s, 12 s")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velk::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const auto& [name, value] :
       {std::pair{"QT_QPA_PLATFORM", "offscreen"}, std::pair{"QTWEBENGINE_DISABLE_SANDBOX", "1"},
        std::pair{"QT_LOGGING_RULES", "qt.webenginecontext.info=false"}}) {
    if (!qEnvironmentVariableIsSet(name)) qputenv(name, value);
  }
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
