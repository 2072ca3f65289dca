#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <variant>

#include "core/parser/arguments.h"
#include "core/parser/config_line.h"
#include "core/parser/conversion_error.h"
#include "core/support/object_round_trip.h"

// The tables that test the object converters: whole lines read and written (ObjectCase in
// object_round_trip.h), documents written (WriteCase), single keys read from a line (KeyReadCase), single
// arguments written from a valid object with a change (ArgumentCase), and failures with what they must
// name (FailureCase). Inputs are texts so that a table may build some of them from a shared part.
namespace velk::test {

// A document list of one type and the canonical lines written from it (joined by CR LF).
struct WriteCase {
  const char* type_name;
  std::string objects;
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
  std::string input;      // a line to read, a document list to write, or changes to a valid object
  const char* names;
};

// A line of one object and the page JSON that one key of the object reads as.
struct KeyReadCase {
  std::string line;
  const char* key;
  const char* value;
};

inline void expect_read_key(const KeyReadCase& row) {
  const std::string objects = read_objects(row.line);
  ASSERT_TRUE(objects.starts_with('[')) << row.line << "\n  read as: " << objects;
  const Json list = text::read_json(objects);
  ASSERT_EQ(list.size(), 1u) << row.line;
  ASSERT_TRUE(list[0].contains(row.key)) << row.line << "\n  read as: " << objects;
  EXPECT_EQ(text::to_page_json(list[0][row.key]), row.value) << row.line;
}

inline void expect_read_failure(const FailureCase& row) {
  const std::string failure = read_failure(row.input);
  EXPECT_NE(failure.find(row.names), std::string::npos) << row.input << "\n  failed with: " << failure;
}

inline void expect_write_failure(const FailureCase& row) {
  const std::string failure = write_failure(row.type_name, row.input);
  EXPECT_NE(failure.find(row.names), std::string::npos) << row.input << "\n  failed with: " << failure;
}

// One object per type that its writer accepts, as page JSON; an ArgumentCase changes some keys of it.
using ValidObjects = std::map<std::string, const char*>;

// The valid object of the type with `changes` applied, as a document list; a change to the text
// "<absent>" removes the key.
inline std::string changed_object(const ValidObjects& valid, const std::string& type_name,
                                  const char* changes) {
  Json object = text::read_json(valid.at(type_name));
  const Json change_list = text::read_json(changes);
  for (const auto& [key, value] : change_list.items()) {
    if (value == "<absent>") {
      object.erase(key);
    } else {
      object[key] = value;
    }
  }
  return "[" + text::to_page_json(object) + "]";
}

// As expect_write_failure, the row's input being the changes to the type's valid object.
inline void expect_write_failure(const ValidObjects& valid, const FailureCase& row) {
  expect_write_failure({row.type_name, changed_object(valid, row.type_name, row.input.c_str()), row.names});
}

// A valid object with a change, and how the line writes one argument of it.
struct ArgumentCase {
  const char* type_name;
  const char* changes;
  std::size_t index;     // position in the arguments after the type code
  const char* argument;  // as the line writes it
};

inline void expect_argument(const ValidObjects& valid, const ArgumentCase& row) {
  const std::string line = write_objects(row.type_name, changed_object(valid, row.type_name, row.changes));
  const parser::ConfigLine parsed = parser::parse_line(line);
  const auto* object_line = std::get_if<parser::ObjectLine>(&parsed);
  ASSERT_NE(object_line, nullptr) << line;
  ASSERT_LT(row.index, object_line->args.size()) << line;
  EXPECT_EQ(parser::encode_arguments(Json::array({object_line->args[row.index]})), row.argument)
      << row.type_name << " " << row.changes;
}

}  // namespace velk::test
