#include <array>
#include <string>

#include "core/diff/diff_text.h"

namespace velk::diff {
namespace {

// What the counts of one kind of thing are called: objects, settings or unknown lines.
struct Noun {
  std::string_view one;
  std::string_view many;
};

constexpr Noun OBJECT = {"object", "objects"};
constexpr Noun SETTING = {"setting", "settings"};
constexpr Noun LINE = {"unknown line", "unknown lines"};

// Changed, added and removed things of one noun.
struct Counts {
  Noun noun;
  std::array<int, 3> of{};  // changed, added, removed
};

constexpr std::array<std::string_view, 3> VERBS = {"changed", "added", "removed"};

// "3 objects changed, 1 added": the noun goes with the first count only, as one says it.
std::string counted(const Counts& counts) {
  std::string out;
  for (std::size_t i = 0; i < counts.of.size(); ++i) {
    const int n = counts.of[i];
    if (n == 0) continue;
    if (out.empty()) {
      out = std::to_string(n) + " " + std::string(n == 1 ? counts.noun.one : counts.noun.many) + " ";
    } else {
      out += ", " + std::to_string(n) + " ";
    }
    out += VERBS[i];
  }
  return out;
}

}  // namespace

std::string diff_summary_en(const std::vector<Entry>& entries) {
  Counts objects{OBJECT};
  Counts settings{SETTING};
  Counts lines{LINE};
  for (const Entry& entry : entries) {
    switch (entry.kind) {
      case EntryKind::object_changed:
        ++objects.of[0];
        break;
      case EntryKind::object_added:
        ++objects.of[1];
        break;
      case EntryKind::object_removed:
        ++objects.of[2];
        break;
      case EntryKind::setting_changed:
        ++settings.of[0];
        break;
      case EntryKind::setting_added:
        ++settings.of[1];
        break;
      case EntryKind::setting_removed:
        ++settings.of[2];
        break;
      case EntryKind::unknown_added:
        ++lines.of[1];
        break;
      case EntryKind::unknown_removed:
        ++lines.of[2];
        break;
    }
  }
  std::string out;
  for (const Counts* counts : {&objects, &settings, &lines}) {
    const std::string part = counted(*counts);
    if (part.empty()) continue;
    if (!out.empty()) out += "; ";
    out += part;
  }
  return out.empty() ? "no changes" : out;
}

}  // namespace velk::diff
