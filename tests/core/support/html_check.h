#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velk::test {

// What is wrong with the markup of an HTML text the report writer made, empty when nothing: every '<'
// opens a tag of lower-case letters and digits, a doctype or an end tag; every element but the void ones
// (meta, br) is closed, innermost first; nothing is closed that was not opened; a '>' stands only at the
// end of a tag. The style sheet's content is skipped.
inline std::string html_markup_fault(std::string_view html) {
  std::vector<std::string> open;
  std::size_t pos = 0;
  while (pos < html.size()) {
    const char c = html[pos];
    if (c == '>') return "a '>' outside a tag at " + std::to_string(pos);
    if (c != '<') {
      ++pos;
      continue;
    }
    const std::size_t end = html.find('>', pos);
    if (end == std::string_view::npos) return "a tag without its end at " + std::to_string(pos);
    std::string_view tag = html.substr(pos + 1, end - pos - 1);
    if (tag.find('<') != std::string_view::npos) return "a '<' inside a tag at " + std::to_string(pos);
    pos = end + 1;
    if (tag.starts_with("!DOCTYPE ")) continue;
    const bool closing = tag.starts_with("/");
    if (closing) tag.remove_prefix(1);
    const std::size_t name_end = tag.find(' ');
    const std::string name(tag.substr(0, name_end));
    if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
      return "a tag named '" + name + "'";
    if (closing) {
      if (open.empty() || open.back() != name) return "</" + name + "> closes what it did not open";
      open.pop_back();
      continue;
    }
    if (name == "meta" || name == "br") continue;
    if (name == "style") {
      const std::size_t close = html.find("</style>", pos);
      if (close == std::string_view::npos) return "a style sheet without its end";
      pos = close + 8;
      continue;
    }
    open.push_back(name);
  }
  if (!open.empty()) return "<" + open.back() + "> is never closed";
  return {};
}

}  // namespace velk::test
