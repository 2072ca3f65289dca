/*
 * Turns the parts of one message into a single log line, without the line break, which the caller
 * adds.
 */
#include "app/log_format.h"

namespace velk::app {

std::string format_log_line(std::string_view source_file, int line, std::string_view level,
                            const QDateTime& when, std::string_view message) {
  const std::size_t slash = source_file.find_last_of("/\\");
  if (slash != std::string_view::npos) source_file.remove_prefix(slash + 1);
  // Empty when no file was given or the path ended in a separator.
  if (source_file.empty()) source_file = "unknown";

  std::string out(source_file);
  out += "[LINE:" + std::to_string(line) + "] ";
  out += level;
  // INFO gets four spaces, CRITICAL none; the check keeps the unsigned subtraction from wrapping
  // for a longer level.
  if (level.size() < 8) out.append(8 - level.size(), ' ');
  out += " [" + when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss,zzz")).toStdString() + "] ";
  out += message;
  return out;
}

std::string_view level_name(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return "DEBUG";
    case QtInfoMsg:
      return "INFO";
    case QtWarningMsg:
      return "WARNING";
    case QtCriticalMsg:
      return "CRITICAL";
    case QtFatalMsg:
      return "FATAL";
  }
  return "INFO";
}

}  // namespace velk::app
