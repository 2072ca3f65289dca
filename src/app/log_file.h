#pragma once

#include <QString>

namespace velk::app {

// Keeps the previous log as PATH.1 (replacing an older one), opens the log file anew and routes every Qt
// message of every thread into it. Gives false when the file cannot be opened; messages then keep going to
// the standard error stream.
bool install_log_file(const QString& path);

}  // namespace velk::app
