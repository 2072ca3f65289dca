#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <string>
#include <string_view>

namespace velk::app {

// "main.cpp[LINE:42] INFO     [2026-12-15 07:00:00,123] message": the file's base name, its line, the
// level padded to 8 characters and the local time with milliseconds.
std::string format_log_line(std::string_view source_file, int line, std::string_view level,
                            const QDateTime& when, std::string_view message);

std::string_view level_name(QtMsgType type);

}  // namespace velk::app
