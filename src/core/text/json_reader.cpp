/*
 * Parses one JSON text into a document by recursive descent, with a single position that moves
 * forward through the text. read_value chooses a reader by the first character; objects and arrays
 * call it again for their members, one level deeper. Each reader starts on the first character of
 * its value and leaves the position just behind the last one. A syntax error is thrown as
 * JsonSyntaxError with the current offset, so no partial document is returned.
 */
#include "core/text/json_reader.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "core/text/utf8.h"

namespace velk::text {
namespace {

// Deep nesting is never legitimate in our documents; the bound keeps hostile input off the stack.
constexpr int MAX_DEPTH = 256;

class Reader {
 public:
  Reader(std::string_view text, JsonReadOptions options) : text_(text), options_(options) {}

  // Fails with JsonSyntaxError, naming the offset, when the text is no single JSON value.
  Json read_document() {
    skip_space();
    Json value = read_value(0);
    skip_space();
    if (pos_ != text_.size()) fail("unexpected text after the value");
    return value;
  }

 private:
  // Fails with JsonSyntaxError naming what was expected and the offset.
  [[noreturn]] void fail(const std::string& what) const {
    throw JsonSyntaxError(what + " at offset " + std::to_string(pos_));
  }

  void skip_space() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  bool consume(std::string_view word) {
    // Near the end substr yields a shorter piece, which cannot match. What follows the word is
    // left to the caller: "truex" reads as true and then fails in read_document at offset 4.
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  Json read_value(int depth) {
    // The outermost value has depth 0, so a value at depth 256 is still read and one at 257 fails.
    if (depth > MAX_DEPTH) fail("nesting too deep");
    if (pos_ >= text_.size()) fail("value expected");
    const char c = text_[pos_];
    switch (c) {
      case '{':
        return read_object(depth);
      case '[':
        return read_array(depth);
      case '"':
        return read_string();
      case 't':
        if (consume("true")) return true;
        break;
      case 'f':
        if (consume("false")) return false;
        break;
      case 'n':
        if (consume("null")) return nullptr;
        break;
      case 'N':
        if (options_.allow_non_finite && consume("NaN")) return std::numeric_limits<double>::quiet_NaN();
        break;
      case 'I':
        if (options_.allow_non_finite && consume("Infinity")) return std::numeric_limits<double>::infinity();
        break;
      case '-':
        // This has to be tried before read_number, which demands a digit after the minus and would
        // fail on the "I".
        if (options_.allow_non_finite && consume("-Infinity"))
          return -std::numeric_limits<double>::infinity();
        return read_number();
      default:
        if (c >= '0' && c <= '9') return read_number();
        break;
    }
    fail("value expected");
  }

  Json read_object(int depth) {
    ++pos_;
    Json object = Json::object();
    skip_space();
    // The empty object is handled before the loop because the loop demands a member name on each
    // round. That is also why a comma before the closing brace, as in {"a":1,}, is an error.
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return object;
    }
    while (true) {
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != '"') fail("member name expected");
      std::string key = read_string();
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != ':') fail("':' expected");
      ++pos_;
      skip_space();
      // A repeated name overwrites the earlier value but keeps the member's first position:
      // {"a":1,"b":2,"a":3} gives a = 3, then b = 2.
      object[key] = read_value(depth + 1);
      skip_space();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return object;
      }
      fail("',' or '}' expected");
    }
  }

  Json read_array(int depth) {
    ++pos_;
    Json array = Json::array();
    // The capacity applies to the outermost array alone; nested arrays grow as needed. It only
    // reserves memory and does not limit the number of elements.
    if (depth == 0 && options_.list_capacity != 0)
      array.get_ref<Json::array_t&>().reserve(options_.list_capacity);
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return array;
    }
    while (true) {
      skip_space();
      // After a comma another value is required, so [1,] fails here with "value expected" at the
      // bracket.
      array.push_back(read_value(depth + 1));
      skip_space();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return array;
      }
      fail("',' or ']' expected");
    }
  }

  unsigned read_hex4() {
    if (pos_ + 4 > text_.size()) fail("incomplete \\u escape");
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, value, 16);
    // Checking `end` makes all four characters count: "12G4" stops at the G and is refused instead
    // of being read as 0x12.
    if (ec != std::errc() || end != text_.data() + pos_ + 4) fail("invalid \\u escape");
    pos_ += 4;
    return value;
  }

  std::string read_string() {
    // Steps over the opening quote, which the caller has already seen.
    ++pos_;
    std::string out;
    while (true) {
      const std::size_t start = pos_;
      // A run of plain characters is copied in one piece. The cast keeps bytes from 0x80 up, the
      // parts of multi-byte characters, from looking like control characters where `char` is
      // signed.
      while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' &&
             static_cast<unsigned char>(text_[pos_]) >= 0x20) {
        ++pos_;
      }
      out.append(text_.substr(start, pos_ - start));
      if (pos_ >= text_.size()) fail("unterminated string");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c != '\\') fail("control character in string");
      ++pos_;
      if (pos_ >= text_.size()) fail("unterminated string");
      const char escaped = text_[pos_++];
      switch (escaped) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          append_escaped_code_point(out);
          break;
        default:
          fail("invalid escape");
      }
    }
  }

  void append_escaped_code_point(std::string& out) {
    char32_t cp = read_hex4();
    // Characters above U+FFFF are written as two escapes, a high surrogate followed by a low one.
    if (cp >= 0xD800 && cp <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
      const std::size_t saved = pos_;
      pos_ += 2;
      const char32_t low = read_hex4();
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      } else {
        pos_ = saved;
      }
    }
    // A lone surrogate has no UTF-8 form; it is kept visible as the replacement character.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = REPLACEMENT_CHARACTER;
    append_utf8(out, cp);
  }

  Json read_number() {
    const std::size_t start = pos_;
    bool is_real = false;
    if (text_[pos_] == '-') ++pos_;
    if (pos_ >= text_.size()) fail("digit expected");
    // A leading zero ends the integer part. "012" is read as 0, and the caller then fails on the
    // "12" left over.
    if (text_[pos_] == '0') {
      ++pos_;
    } else if (text_[pos_] >= '1' && text_[pos_] <= '9') {
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    } else {
      fail("digit expected");
    }
    // The dot is taken only with a digit behind it. In "1.x" the number ends after the 1, and the
    // dot is left for the caller to refuse.
    if (pos_ < text_.size() && text_[pos_] == '.' && pos_ + 1 < text_.size() && is_digit(text_[pos_ + 1])) {
      is_real = true;
      ++pos_;
      while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      // Looks ahead without moving the position, so an "e" without digits, as in "1e+", stays
      // unread.
      std::size_t probe = pos_ + 1;
      if (probe < text_.size() && (text_[probe] == '+' || text_[probe] == '-')) ++probe;
      if (probe < text_.size() && is_digit(text_[probe])) {
        is_real = true;
        pos_ = probe;
        while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
      }
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    if (!is_real) {
      std::int64_t integer = 0;
      const auto [end, ec] = std::from_chars(first, last, integer);
      // An integer too large for 64 signed bits falls through and is read as a double:
      // 9223372036854775807 stays an integer, 9223372036854775808 becomes a real.
      if (ec == std::errc() && end == last) return integer;
    }
    double real = 0;
    const auto [end, ec] = std::from_chars(first, last, real);
    if (ec == std::errc::result_out_of_range) {
      // Beyond the range of a double: a negative exponent underflows to zero, anything else overflows.
      const std::string_view number(first, static_cast<std::size_t>(last - first));
      const std::size_t e = number.find_first_of("eE");
      // Only the sign of the exponent is examined: 1e-400 gives 0 and -1e400 gives negative
      // infinity.
      const bool underflow = e != std::string_view::npos && number.substr(e + 1).starts_with('-');
      const double magnitude = underflow ? 0.0 : std::numeric_limits<double>::infinity();
      return number.starts_with('-') ? -magnitude : magnitude;
    }
    if (ec != std::errc() || end != last) fail("invalid number");
    return real;
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  std::string_view text_;
  JsonReadOptions options_;
  // Never exceeds the length of the text, which keeps the substr calls from throwing.
  std::size_t pos_ = 0;
};

}  // namespace

Json read_json(std::string_view text, JsonReadOptions options) {
  return Reader(text, options).read_document();
}

}  // namespace velk::text
