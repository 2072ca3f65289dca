#pragma once

#include <QString>

namespace velk::app {

// Opens the log file, truncating it, and routes every Qt message of every thread into it. Gives false
// when the file cannot be opened; messages then keep going to the standard error stream.
bool install_log_file(const QString& path);

}  // namespace velk::app
