#include "core/bundle/redaction.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "core/diff/secrets.h"
#include "core/parser/config_document.h"
#include "core/parser/conversion_error.h"
#include "core/parser/object_type.h"
#include "core/text/json_writer.h"

namespace velk::bundle {
namespace {

bool holds_secret(const Json& value) {
  if (value.is_null()) return false;
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  return true;
}

// Calls `visit` with every secret of the document that holds one, where it stands: the settings' passwords
// (a setting, or a member of one) and the secret fields of objects. Unknown lines are no secrets' place
// of their own; they are masked as lines.
void for_each_secret(Json& document, const std::function<void(Json&)>& visit) {
  if (!document.is_object()) return;
  for (auto it = document.begin(); it != document.end(); ++it) {
    const std::string& key = it.key();
    if (const parser::ObjectType* type = parser::objtype_by_name(key); type != nullptr && it->is_array()) {
      for (Json& object : *it) {
        if (!object.is_object()) continue;
        for (auto field = object.begin(); field != object.end(); ++field) {
          if (diff::is_secret_path(type->type_name, field.key()) && holds_secret(*field)) visit(*field);
        }
      }
    } else if (diff::is_secret_path("", key)) {
      if (holds_secret(*it)) visit(*it);
    } else if (it->is_object()) {
      for (auto member = it->begin(); member != it->end(); ++member) {
        if (diff::is_secret_path("", key + "." + member.key()) && holds_secret(*member)) visit(*member);
      }
    }
  }
}

// A configuration line with what follows its first '=' masked.
std::string masked_after_equals(std::string_view line) {
  const std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string(line)
                                          : std::string(line.substr(0, equals + 1)) + std::string(REDACTED);
}

std::string masked_line(std::string_view line) {
  // Configuration lines stand inside log lines after a time and a level; mask from where one begins.
  for (const std::string_view mark : {"#S", "#Z"}) {
    const std::size_t at = line.find(mark);
    if (at == std::string_view::npos) continue;
    try {
      return std::string(line.substr(0, at)) + parser::describe_line_for_message(line.substr(at));
    } catch (const std::exception&) {
      // A line too broken to tell its setting by may still hold a password.
      return std::string(line.substr(0, at)) + masked_after_equals(line.substr(at));
    }
  }
  return std::string(line);
}

// The text with each line (without its line end) given to `map`; line ends kept as they are.
template <class Map>
std::string map_lines(std::string_view text, Map map) {
  std::string mapped;
  mapped.reserve(text.size());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(start, end - start);
    std::size_t content = line.size();
    while (content > 0 && (line[content - 1] == '\n' || line[content - 1] == '\r')) --content;
    mapped += map(line.substr(0, content));
    mapped += line.substr(content);
    start = end;
  }
  return mapped;
}

bool is_word_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         static_cast<unsigned char>(c) >= 0x80;
}

void replace_secret(std::string& text, const std::string& secret) {
  if (secret.empty()) return;
  const bool standing_alone_only = secret.size() < 3;
  std::size_t at = 0;
  while ((at = text.find(secret, at)) != std::string::npos) {
    const std::size_t end = at + secret.size();
    const bool alone = (at == 0 || !is_word_character(text[at - 1])) &&
                       (end == text.size() || !is_word_character(text[end]));
    if (standing_alone_only && !alone) {
      at = end;
      continue;
    }
    text.replace(at, secret.size(), REDACTED);
    at += REDACTED.size();
  }
}

void mask_logins(std::string& text) {
  constexpr std::string_view LOGIN = "USBPASS=";
  std::size_t at = 0;
  while ((at = text.find(LOGIN, at)) != std::string::npos) {
    const std::size_t value = at + LOGIN.size();
    std::size_t end = value;
    while (end < text.size() && text[end] != ' ' && text[end] != '\r' && text[end] != '\n') ++end;
    text.replace(value, end - value, REDACTED);
    at = value + REDACTED.size();
  }
}

}  // namespace

Json redacted_document(const Json& document) {
  Json copy = document;
  for_each_secret(copy, [](Json& secret) { secret = std::string(REDACTED); });
  if (auto unknown = copy.find("unknown"); unknown != copy.end() && unknown->is_array()) {
    for (Json& line : *unknown) {
      if (line.is_string()) line = parser::describe_line_for_message(line.get<std::string>());
    }
  }
  return copy;
}

std::vector<std::string> secret_values(const Json& document) {
  Json copy = document;
  std::vector<std::string> values;
  for_each_secret(copy, [&](Json& secret) {
    values.push_back(secret.is_string() ? secret.get<std::string>() : text::to_compact_json(secret));
  });
  std::ranges::sort(values, [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

std::string redacted_config_text(std::string_view text) {
  std::string rewritten;
  try {
    rewritten = parser::config_dict_to_text(redacted_document(parser::config_dict_from_text(text).document));
  } catch (const parser::ConversionError&) {
    // A line the parser refuses may still be a password setting or a user: every configuration line is
    // masked from its first '=' on where it can hold one.
    return map_lines(text, masked_line);
  }
  // Support reads the controller's own bytes: only the lines that can hold a secret are taken from the
  // redacted document, each in place of the line of the same setting or object.
  std::map<std::string, std::string, std::less<>> redacted_lines;
  std::set<std::string, std::less<>> ambiguous;
  map_lines(rewritten, [&](std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
      std::string key(line.substr(0, equals + 1));
      if (!redacted_lines.emplace(key, std::string(line)).second) ambiguous.insert(std::move(key));
    }
    return std::string();
  });
  return map_lines(text, [&](std::string_view line) {
    const std::size_t blanks = std::min(line.find_first_not_of(" \t"), line.size());
    const std::string_view content = line.substr(blanks);
    if (!(content.starts_with("#S") || content.starts_with("#Z")) || masked_line(content) == content) {
      return std::string(line);
    }
    const std::string_view key = content.substr(0, content.find('=') + 1);
    const auto found = redacted_lines.find(key);
    if (found == redacted_lines.end() || ambiguous.contains(key)) return masked_line(line);
    return std::string(line.substr(0, blanks)) + found->second;
  });
}

std::string masked_text(std::string_view text, std::span<const std::string> secrets) {
  std::string masked = map_lines(text, masked_line);
  mask_logins(masked);
  for (const std::string& secret : secrets) replace_secret(masked, secret);
  return masked;
}

}  // namespace velk::bundle
