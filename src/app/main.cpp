#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

#include "app/demo_mode.h"
#include "app/dialogs.h"
#include "app/log_file.h"
#include "app/main_window.h"
#include "app/resources.h"
#include "app/styles.h"

#ifdef _WIN32
#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace {

// The web engine's helper process and the plugins are found through paths that must not hold
// characters outside the system code page, hence the short 8.3 form of the runtime folder.
void set_qt_runtime_paths(const char* program) {
  const QString runtime = QFileInfo(QString::fromLocal8Bit(program)).absolutePath();
  const std::wstring wide = QDir::toNativeSeparators(runtime).toStdWString();
  const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (size == 0) return;
  std::vector<wchar_t> buffer(size);
  if (GetShortPathNameW(wide.c_str(), buffer.data(), size) == 0) return;
  const QString short_path = QString::fromWCharArray(buffer.data());
  qputenv("QT_PLUGIN_PATH", QDir(short_path).filePath(QStringLiteral("Qt5/plugins")).toLocal8Bit());
  qputenv("QTWEBENGINEPROCESS_PATH",
          QDir(short_path).filePath(QStringLiteral("Qt5/bin/QtWebEngineProcess.exe")).toLocal8Bit());
}

}  // namespace
#endif

int main(int argc, char* argv[]) {
  std::fputs("Velk utility version 0.0\n", stdout);
  const bool demo = velk::app::take_demo_option(argc, argv);
  std::fflush(stdout);

#ifdef _WIN32
  set_qt_runtime_paths(argv[0]);
#endif

  if (!velk::app::install_log_file(QStringLiteral("q5t_utility.log"))) {
    std::fputs("cannot open the log file q5t_utility.log\n", stderr);
  }

  // The web engine's start-up dump of its GL settings is no news to a technician; QT_LOGGING_RULES
  // still brings it back.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
#endif
  QApplication app(argc, argv);

  qInfo("Currently used style: %s", app.style()->metaObject()->className());
  qInfo("Available styles: %s", qUtf8Printable(velk::app::quoted_style_list(QStyleFactory::keys())));

  velk::app::QtDialogs dialogs;
  try {
    std::unique_ptr<velk::device::HidBackend> backend;
    if (demo) {
      QFile example(QStringLiteral(":/demo/config.txt"));
      if (!example.open(QIODevice::ReadOnly))
        throw std::runtime_error("the example configuration is missing");
      backend = velk::app::demo_backend(example.readAll().toStdString());
      qInfo("demo mode: one simulated controller, %s, holds the example configuration",
            velk::app::DEMO_SERIAL);
    }
    velk::app::MainWindow window(dialogs, velk::app::program_resources(), backend.get());
    window.show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    qInfo("the main window could not be built: %s", e.what());
    QMessageBox::critical(nullptr, QStringLiteral("Error"), QString::fromStdString(e.what()));
    return 1;
  }
}
