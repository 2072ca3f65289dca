#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velk::trends {

// RFC 4180: a field that holds a comma, a quote or a line break is quoted, its quotes doubled; every
// other field goes as it is. Records end with CR LF.
void append_csv_field(std::string& out, std::string_view field);
void append_csv_record(std::string& out, std::initializer_list<std::string_view> fields);

}  // namespace velk::trends
