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
#include "sim/controller.h"

#ifdef _WIN32
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void set_environment(const wchar_t* name, const QString& value) {
  ::_wputenv_s(name, QDir::toNativeSeparators(value).toStdWString().c_str());
}

// The web engine's helper process and the plugins are found through paths that must not hold
// characters outside the system code page, hence the short 8.3 form of the runtime folder. That folder
// is the program's own, as Windows reports it: argv[0] may be relative, or a bare name found on the
// PATH, and it arrives in the ANSI code page. Qt knows the program's folder only once the application
// object exists, so this runs right after it is made: the web engine starts later, with the first page,
// and the plugin folder is also handed to Qt directly. Without a "Qt5" folder the Qt runtime lies beside
// the program, as windeployqt puts it (the installer's layout), and Qt finds it there by itself.
void set_qt_runtime_paths() {
  const QDir program_dir(QCoreApplication::applicationDirPath());
  if (!program_dir.exists(QStringLiteral("Qt5"))) return;
  const std::wstring wide = QDir::toNativeSeparators(program_dir.absolutePath()).toStdWString();
  const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (size == 0) return;
  std::vector<wchar_t> buffer(size);
  if (GetShortPathNameW(wide.c_str(), buffer.data(), size) == 0) return;
  const QDir runtime(QString::fromWCharArray(buffer.data()));
  const QString plugins = runtime.filePath(QStringLiteral("Qt5/plugins"));
  set_environment(L"QT_PLUGIN_PATH", plugins);
  set_environment(L"QTWEBENGINEPROCESS_PATH",
                  runtime.filePath(QStringLiteral("Qt5/bin/QtWebEngineProcess.exe")));
  QCoreApplication::addLibraryPath(plugins);
}

}  // namespace
#endif

int main(int argc, char* argv[]) {
  std::fputs("Velk utility version 0.0\n", stdout);
  const velk::app::DemoChoice demo = velk::app::take_demo_option(argc, argv);
  std::fflush(stdout);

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
#ifdef _WIN32
  set_qt_runtime_paths();
#endif

  qInfo("Currently used style: %s", app.style()->metaObject()->className());
  qInfo("Available styles: %s", qUtf8Printable(velk::app::quoted_style_list(QStyleFactory::keys())));

  velk::app::QtDialogs dialogs;
  try {
    std::unique_ptr<velk::device::HidBackend> backend;
    if (demo.bundle) {
      const auto site = velk::app::bundle_demo_controller(*demo.bundle);
      qInfo("demo mode: one simulated controller, %s, holds the support bundle %s",
            site->identity().serial_number.c_str(), demo.bundle->c_str());
      backend = velk::app::demo_backend_of(site);
    } else if (demo.on) {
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
