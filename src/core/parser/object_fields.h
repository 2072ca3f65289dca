#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/parser/config_line.h"
#include "core/parser/value_rules.h"

// The building blocks of the object converters, so that each converter reads like its field table:
//
//   ObjectReader in(args);                       ObjectWriter out(object, TYPE_CODE);
//   in.field("name", 0);                         out.field("name");
//   in.field("start_delay", 2, ms_of_integer);   out.field("start_delay", rule::milliseconds_write);
//   in.field_or("position", 9, 0);               out.field_or("position", 0);
//   in.rest(10);                                 out.rest();
//   return in.take();                            return out.take();
//
// A failure names the argument position or the key; the document layer adds the type and object id.
namespace velk::parser {

class ObjectReader {
 public:
  // Copies the values it keeps.
  explicit ObjectReader(const Json& args) : ObjectReader(args, nullptr) {}
  // Moves the values it keeps unchanged out of `args`, but only when the object is taken: until then the
  // list stays whole, so a converter may look at any argument in any order.
  explicit ObjectReader(Json& args) : ObjectReader(args, &args) {}

  // A required argument. Fails with ConversionError, naming the argument and `key`, when the list is too
  // short for it or `read` refuses it.
  ObjectReader& field(std::string_view key, std::size_t index, rule::Rule read = rule::pass);
  // An argument with a default (get_value): the rule applies to whatever get_value gives. Fails with
  // ConversionError, naming the argument and `key`, when `read` refuses it.
  ObjectReader& field_or(std::string_view key, std::size_t index, const Json& fallback,
                         rule::Rule read = rule::pass);
  // A key computed by the converter itself.
  ObjectReader& set(std::string_view key, Json value);
  // Keeps the arguments from `start` on under "rest" (nothing when there are none).
  ObjectReader& rest(std::size_t start);

  // The argument at `index`. Fails with ConversionError, naming `key`, when the list is too short.
  const Json& required(std::size_t index, std::string_view key) const;
  // The required argument converted by `read`, without setting a key: for converters that decide with
  // it how other arguments read. Fails with ConversionError, naming the argument and `key`, when the list
  // is too short or `read` refuses the argument.
  Json argument(std::size_t index, std::string_view key, rule::Rule read) const;
  Json optional(std::size_t index, const Json& fallback = nullptr) const {
    return get_value(args_, index, fallback);
  }
  std::size_t size() const { return args_.size(); }
  const Json& args() const { return args_; }

  // Runs `convert`. Fails with ConversionError, prefixed with the argument position and key, when it fails
  // with ConversionError or a JSON type error; other failures pass unchanged.
  template <class Convert>
  Json converted(std::size_t index, std::string_view key, Convert&& convert) const;

  Json take();

 private:
  // A member whose value is still in the argument list: the argument at `index`, or with `rest` all
  // arguments from `index` on.
  struct Deferred {
    std::uint16_t member;
    std::uint16_t index;
    bool rest;
  };
  static constexpr std::size_t MAX_DEFERRED = 48;

  ObjectReader(const Json& args, Json* movable);
  // Sets the member and returns its position; a member set again is no longer deferred.
  std::size_t set_member(std::string_view key, Json value);
  // Keeps the argument (or the rest from `index`) as `key`, moved at take() when that is possible.
  void keep(std::string_view key, std::size_t index, bool rest);

  const Json& args_;
  Json* movable_;
  Json object_ = Json::object();
  std::array<Deferred, MAX_DEFERRED> deferred_;
  std::size_t deferred_count_ = 0;
  std::uint64_t deferred_indices_ = 0;  // arguments below 64 already promised to a member
  std::uint64_t keys_set_ = 0;          // one bit for the length and first letter of each key set
};

class LineText;

class ObjectWriter {
 public:
  // Reads the object's `id` (required, a non-negative integer). Fails with ConversionError when the
  // object is no map or its id is missing or unusable.
  ObjectWriter(const Json& object, std::int64_t type_code);
  // The same with the type code of the registry row whose writer is `self`: a converter passes itself,
  // so that its type code is stated in the registry alone. Fails also with std::logic_error when `self`
  // is not registered.
  ObjectWriter(const Json& object, ObjectLine (*self)(const Json&));

  // A required key. Fails with ConversionError, naming the key, when it is missing or `write` refuses it.
  ObjectWriter& field(std::string_view key, rule::Rule write = rule::pass);
  // A key with a default: an absent key writes `fallback` as it is; a present one goes through the rule.
  // Fails with ConversionError, naming the key, when `write` refuses it.
  ObjectWriter& field_or(std::string_view key, const Json& fallback, rule::Rule write = rule::pass);
  // An argument computed by the converter itself.
  ObjectWriter& push(const Json& argument);
  ObjectWriter& push(Json&& argument);
  // Appends the elements of the object's "rest" (none when absent). Fails with ConversionError when it is
  // no list.
  ObjectWriter& rest();

  // Fails with ConversionError when the key is missing.
  const Json& required(std::string_view key) const;
  // The required key converted by `write`, without pushing it: for converters that decide with it how
  // other keys are written. Fails with ConversionError, naming the key, when it is missing or `write`
  // refuses it.
  Json value(std::string_view key, rule::Rule write) const;
  // The same for a key that may be absent, which gives `fallback`. Fails with ConversionError, naming the
  // key, when `write` refuses it.
  Json value_or(std::string_view key, const Json& fallback, rule::Rule write) const;
  // nullptr when the key is absent.
  const Json* find(std::string_view key) const;
  const Json& object() const { return object_; }

  // Runs `convert`. Fails with ConversionError, prefixed with the key, when it fails with ConversionError
  // or a JSON type error; other failures pass unchanged.
  template <class Convert>
  Json converted(std::string_view key, Convert&& convert) const;

  // The line; while a LineText is open on this thread its text is already written and its list is null.
  ObjectLine take() { return std::move(line_); }

 private:
  const Json& object_;
  const Json::object_t* members_;  // the object's
  LineText* text_;                 // the open one, or null
  ObjectLine line_;
  // Where the next lookup starts: converters ask for the keys in the order the reader stored them.
  mutable std::size_t next_ = 0;
};

// While one is open, every ObjectWriter made on this thread appends its line ("#Z<id>=<type code>,<the
// arguments>", without a line end) to `text` as it goes instead of collecting the arguments: writing a
// whole configuration this way copies no value. A writer that fails leaves part of its line behind.
class LineText {
 public:
  explicit LineText(std::string& text);
  ~LineText();
  LineText(const LineText&) = delete;
  LineText& operator=(const LineText&) = delete;

  // Whether a text of the line written last holds a code point that ends a configuration line: written as
  // it stands, the rest of the line would read as a line of its own. Known from writing the line, so that
  // the text need not be scanned again.
  bool holds_line_break() const { return line_break_; }

 private:
  friend class ObjectWriter;

  std::string& text_;
  bool line_break_ = false;
  LineText* previous_;
};

// The empty list, for the default of a list argument or key: one value shared by every converter rather
// than a list made, and thrown away, for each object.
const Json& empty_list();

// Prefixes failures of one field with where they happened: the exception being handled fails again as a
// ConversionError with the prefix when it is a ConversionError or a JSON type error, and unchanged else.
[[noreturn]] void rethrow_for_argument(std::size_t index, std::string_view key);
[[noreturn]] void rethrow_for_key(std::string_view key);

template <class Convert>
Json ObjectReader::converted(std::size_t index, std::string_view key, Convert&& convert) const {
  try {
    return convert();
  } catch (...) {
    rethrow_for_argument(index, key);
  }
}

template <class Convert>
Json ObjectWriter::converted(std::string_view key, Convert&& convert) const {
  try {
    return convert();
  } catch (...) {
    rethrow_for_key(key);
  }
}

}  // namespace velk::parser
