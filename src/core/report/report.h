#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/text/json.h"

namespace velk::report {

enum class Language { ru, en };

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct ReportOptions {
  Language language = Language::ru;
  // The controller's serial number when the configuration was read from one; without it the cover
  // leaves a line to write it on.
  std::optional<std::string> serial;
  Date date;  // the day the report is made
  // The technician's name as they set it for the history; without it the cover leaves a line for it.
  std::optional<std::string> technician;
};

// The parts of the report, in the order they are printed; every object type has its place in one.
enum class ReportPart { heating, timetables, boilers, pumps, security, users, notifications, other };

// Where the report shows the objects of a type: types of the installation that a customer asks about have
// a part of their own, every other type is counted under `other`.
ReportPart report_part_of(std::string_view type_name);

// The handover report of a configuration: one printable HTML document (A4), with its style sheet and no
// scripts or outside resources, in the given language. It shows what is installed and how it is set,
// objects by name with their ids, never a password or a user's code. Every text from the configuration
// is escaped.
std::string handover_report(const Json& document, const ReportOptions& options);

}  // namespace velk::report
