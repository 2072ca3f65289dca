/*
 * Appends CSV text to a string the caller owns: value and event records become lists of fields,
 * escaped one by one and joined with commas.
 */
#include "trends/csv.h"

#include "trends/time_text.h"

namespace velk::trends {

void append_csv_field(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    // The field a"b comes out as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_csv_record(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) out += ',';
    first = false;
    append_csv_field(out, field);
  }
  out += "\r\n";
}

void append_value_record(std::string& out, Millis time, std::string_view serial, std::int64_t object,
                         std::string_view name, std::string_view field, const Value& value) {
  // The string made by to_string lives until this statement ends, so the view of it holds during
  // the call.
  append_csv_record(out, {utc_text(time), serial, std::to_string(object), name, field, value_text(value)});
}

void append_event_record(std::string& out, const Event& event) {
  append_csv_record(out, {utc_text(event.time), event.serial, event.kind, event.detail});
}

}  // namespace velk::trends
