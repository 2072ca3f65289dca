/*
 * Parses a fault text into the hooks of a Faults. An entry that names a request becomes a counting
 * test, and the tests are gathered by action and then merged into one function per hook. Counting
 * happens while the controller runs, so the merged functions must ask their tests about every
 * request, even after one has matched. An action that is not mentioned leaves its hook unset.
 */
#include "sim/fault_text.h"

#include <charconv>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/protocol/file_codes.h"

namespace velk::sim {
namespace {

// Returns at least one field, even for an empty entry, so the caller may index the first without a
// check. A trailing colon adds an empty last field.
std::vector<std::string> fields_of(std::string_view entry) {
  std::vector<std::string> fields;
  for (;;) {
    const std::size_t colon = entry.find(':');
    fields.emplace_back(entry.substr(0, colon));
    if (colon == std::string_view::npos) return fields;
    entry.remove_prefix(colon + 1);
  }
}

template <class Number>
bool read_number(const std::string& text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The n-th request whose text form starts with the kind's name.
MessageTest nth_of(const std::string& kind, int n) {
  // The count lives behind a shared pointer because std::function copies its target: all copies of
  // a test advance the same count.
  auto seen = std::make_shared<int>(0);
  const std::string prefix = kind + "(";
  return [seen, n, prefix](const protocol::Message& m) {
    // The kind is compared first, so other requests do not advance the count. With n = 2 the
    // matching requests count 1, 2, 3 and only the second gives true. The "(" in the prefix keeps
    // a kind from matching a longer name that begins with it.
    return m.to_string().starts_with(prefix) && ++*seen == n;
  };
}

}  // namespace

Faults faults_from_text(std::string_view text) {
  Faults faults;
  std::vector<MessageTest> unplug;
  std::vector<MessageTest> gone;
  std::vector<MessageTest> mute;
  std::vector<MessageTest> lose;
  std::vector<std::pair<MessageTest, std::uint8_t>> errors;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view entry = text.substr(0, end);
    const auto bad = [&](const std::string& why) {
      return std::runtime_error(std::string(FAULTS_VARIABLE) + " entry '" + std::string(entry) + "': " + why);
    };
    if (!entry.empty()) {
      const std::vector<std::string> fields = fields_of(entry);
      const std::string& action = fields[0];
      if (action == "short") {
        std::size_t bytes = 0;
        if (fields.size() != 2 || !read_number(fields[1], bytes)) throw bad("expected short:BYTES");
        faults.write_accepts = [bytes](const protocol::Message&) { return bytes; };
      } else {
        // The field count is checked before the action's name, so "unknown fault" is reported only
        // for an entry that otherwise has the three-field shape and a valid N.
        const std::size_t wanted = action == "error" ? 4 : 3;
        int n = 0;
        if (fields.size() != wanted || !read_number(fields[2], n) || n < 1)
          throw bad("expected error:KIND:N:CODE, unplug:KIND:N, gone:KIND:N, mute:KIND:N or lose:KIND:N");
        MessageTest test = nth_of(fields[1], n);
        if (action == "unplug") {
          unplug.push_back(test);
        } else if (action == "gone") {
          gone.push_back(test);
        } else if (action == "mute") {
          mute.push_back(test);
        } else if (action == "lose") {
          lose.push_back(test);
        } else if (action == "error") {
          int code = 1;
          // Finds the code by comparing names from 1 to 255; reaching 256 means that none matched.
          // 0 is left out because it stands for a normal answer.
          while (code < 256 &&
                 protocol::FileError::toString(static_cast<protocol::Number>(code)) != fields[3])
            ++code;
          if (code == 256) throw bad("unknown error code " + fields[3]);
          errors.emplace_back(test, static_cast<std::uint8_t>(code));
        } else {
          throw bad("unknown fault " + action);
        }
      }
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // Every test keeps its own count, so each is asked about every request.
  const auto any = [](std::vector<MessageTest> tests) -> MessageTest {
    // An empty function, unlike one that returns false, lets a caller see that the hook is unset.
    if (tests.empty()) return nullptr;
    return [tests](const protocol::Message& m) {
      bool hit = false;
      // The test stands left of || so that it runs even after a hit. Otherwise, with tests for N =
      // 1 and N = 2 of one kind, the second would miss the first request and fire on the third.
      for (const MessageTest& test : tests) hit = test(m) || hit;
      return hit;
    };
  };
  faults.unplug_on = any(unplug);
  faults.unplug_after = any(gone);
  faults.mute_on = any(mute);
  faults.lose_answer_on = any(lose);
  if (!errors.empty()) {
    faults.error_code = [errors](const protocol::Message& m) {
      std::uint8_t code = 0;
      for (const auto& [test, error] : errors) {
        // There is no early exit, for the same counting reason; when several entries hit one
        // request, the last of them gives the code.
        if (test(m)) code = error;
      }
      return code;
    };
  }
  return faults;
}

}  // namespace velk::sim
