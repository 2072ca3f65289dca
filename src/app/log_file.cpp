#include "app/log_file.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <mutex>

#include "app/log_format.h"
#include "platform/files.h"

namespace velk::app {
namespace {

std::mutex log_mutex;
std::FILE* log_stream = nullptr;

void write_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string text = message.toStdString();
  const std::string line = format_log_line(context.file != nullptr ? context.file : "", context.line,
                                           level_name(type), QDateTime::currentDateTime(), text) +
                           "\n";
  {
    const std::lock_guard lock(log_mutex);
    std::fputs(line.c_str(), log_stream);
    // Flushed at once: the log is what is left to read after a crash.
    std::fflush(log_stream);
  }
  // Qt's own warnings stay visible on the console as well.
  if (type != QtInfoMsg && type != QtDebugMsg) std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

bool install_log_file(const QString& path) {
  // The previous run's log is what a technician reports a problem with after starting again.
  const QString previous = path + QStringLiteral(".1");
  if (QFile::exists(path)) {
    QFile::remove(previous);
    QFile::rename(path, previous);
  }
  std::FILE* stream = platform::open_file(platform::path_from_utf8(path.toStdString()), "wb");
  if (stream == nullptr) return false;
  {
    const std::lock_guard lock(log_mutex);
    if (log_stream != nullptr) std::fclose(log_stream);
    log_stream = stream;
  }
  qInstallMessageHandler(write_message);
  return true;
}

}  // namespace velk::app
