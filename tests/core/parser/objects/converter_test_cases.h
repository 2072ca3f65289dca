#pragma once

#include <string>

#include "core/parser/conversion_error.h"
#include "core/support/object_round_trip.h"

namespace velk::test {

// A document list of one type and the canonical lines written from it (joined by CR LF).
struct WriteCase {
  const char* type_name;
  const char* objects;
  const char* written;
};

inline void expect_written(const WriteCase& row) {
  EXPECT_EQ(write_objects(row.type_name, row.objects), row.written) << row.objects;
}

// The text of the failure that reading `line` ends with; "no failure" when it reads.
inline std::string read_failure(const std::string& line) {
  try {
    read_objects(line);
  } catch (const parser::ConversionError& e) {
    return e.what();
  }
  return "no failure";
}

// The text of the failure that writing the objects ends with; "no failure" when they are written.
inline std::string write_failure(const std::string& type_name, const std::string& objects_json) {
  try {
    write_objects(type_name, objects_json);
  } catch (const parser::ConversionError& e) {
    return e.what();
  }
  return "no failure";
}

// A conversion that must fail, and a piece of text its failure must name.
struct FailureCase {
  const char* type_name;  // for writing; unused for reading
  const char* input;      // a line to read or a document list to write
  const char* names;
};

inline void expect_read_failure(const FailureCase& row) {
  const std::string failure = read_failure(row.input);
  EXPECT_NE(failure.find(row.names), std::string::npos) << row.input << "\n  failed with: " << failure;
}

inline void expect_write_failure(const FailureCase& row) {
  const std::string failure = write_failure(row.type_name, row.input);
  EXPECT_NE(failure.find(row.names), std::string::npos) << row.input << "\n  failed with: " << failure;
}

}  // namespace velk::test
