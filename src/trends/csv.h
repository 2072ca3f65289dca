#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "trends/events.h"
#include "trends/values.h"

namespace velk::trends {

// RFC 4180: a field that holds a comma, a quote or a line break is quoted, its quotes doubled; every
// other field goes as it is. Records end with CR LF.
void append_csv_field(std::string& out, std::string_view field);
void append_csv_record(std::string& out, std::initializer_list<std::string_view> fields);

// The tables of values and of events that velk prints: a header, then one record a value or event, the
// time in ISO 8601 UTC with milliseconds.
inline constexpr const char* VALUE_HEADER_RECORD = "time,serial,id,name,field,value\r\n";
inline constexpr const char* EVENT_HEADER_RECORD = "time,serial,event,detail\r\n";
void append_value_record(std::string& out, Millis time, std::string_view serial, std::int64_t object,
                         std::string_view name, std::string_view field, const Value& value);
void append_event_record(std::string& out, const Event& event);

}  // namespace velk::trends
