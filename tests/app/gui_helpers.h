#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <string>

namespace velk::app::test {

// Turns the event loop until `done` holds or the bound passes; gives whether it holds.
inline bool wait_until(const std::function<bool()>& done, int bound_ms = 20000) {
  QTimer bound;
  bound.setSingleShot(true);
  bound.start(bound_ms);
  while (!done() && bound.isActive()) {
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(5);
    loop.exec();
  }
  return done();
}

// Turns the event loop for a while, so that timers and queued signals of that time get handled.
inline void pump_events(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs a script in the page and waits for its result.
inline QVariant run_js(QWebEnginePage& page, const QString& script, int bound_ms = 20000) {
  QVariant result;
  bool arrived = false;
  QEventLoop loop;
  page.runJavaScript(script, [&](const QVariant& value) {
    result = value;
    arrived = true;
    loop.quit();
  });
  if (!arrived) {
    QTimer::singleShot(bound_ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return result;
}

// A file's text as UTF-8; empty when it cannot be read.
inline QString read_text(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// A file's bytes; "<unreadable>" when it cannot be read.
inline std::string read_bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll().toStdString();
}

inline bool write_bytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

inline std::string run_js_text(QWebEnginePage& page, const QString& script) {
  return run_js(page, script).toString().toStdString();
}

}  // namespace velk::app::test
