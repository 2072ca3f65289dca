#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/parser/config_document.h"
#include "core/text/json_reader.h"
#include "core/text/json_writer.h"

namespace velk::test {

// One object line in, the page JSON of its document list out.
inline std::string read_objects(const std::string& line) {
  const Json document = parser::config_dict_from_text(line).document;
  for (const auto& [key, value] : document.items()) {
    if (key != "counters" && key != "unknown") return text::to_page_json(value);
  }
  return "no objects: " + text::to_page_json(document);
}

// A document list of one type in, its configuration lines out (without the final CR LF).
inline std::string write_objects(const std::string& type_name, const std::string& objects_json) {
  Json document = Json::object();
  document[type_name] = text::read_json(objects_json);
  std::string written = parser::config_dict_to_text(document);
  if (written.size() >= 2) written.resize(written.size() - 2);
  return written;
}

// A converter table row: the line as a technician may have typed it, the objects it reads as, and the
// canonical line written back from those objects.
struct ObjectCase {
  const char* type_name;
  const char* line;
  const char* objects;
  const char* written;
};

// Reads the row's line, compares the objects, writes them back and compares the line.
inline void expect_round_trip(const ObjectCase& row) {
  EXPECT_EQ(read_objects(row.line), row.objects) << row.line;
  EXPECT_EQ(write_objects(row.type_name, row.objects), row.written) << row.line;
}

}  // namespace velk::test
