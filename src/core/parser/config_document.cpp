#include "core/parser/config_document.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/parser/config_text.h"
#include "core/parser/conversion_error.h"
#include "core/parser/object_fields.h"
#include "core/parser/settings.h"
#include "core/parser/value_rules.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

constexpr std::int64_t UNPOSITIONED = 1000000;

// Collects the document's members in the order reading first sets them, with the object lists reachable
// by registry position so that a long text needs no key search per line.
class DocumentBuilder final : public SettingSink {
 public:
  Json& key(std::string_view name) override {
    for (auto& [existing, value] : members_) {
      if (existing == name) return value;
    }
    members_.emplace_back(std::string(name), nullptr);
    return members_.back().second;
  }

  Json& list_of(const ObjectType& type) {
    auto& slot = list_slot_[type_index(type)];
    if (!slot) {
      members_.emplace_back(std::string(type.type_name), Json::array());
      slot = members_.size() - 1;
    }
    return members_[*slot].second;
  }

  Json* find_list(const ObjectType& type) {
    const auto& slot = list_slot_[type_index(type)];
    return slot ? &members_[*slot].second : nullptr;
  }

  Json take() {
    Json document = Json::object();
    // Room for every member first: a map that grows copies its members (their keys are const, so they
    // cannot be moved), and the members here are whole object lists.
    auto& members = document.get_ref<Json::object_t&>();
    members.reserve(members_.size());
    for (auto& [name, value] : members_) members.emplace_back(std::move(name), std::move(value));
    return document;
  }

 private:
  std::vector<std::pair<std::string, Json>> members_;
  std::array<std::optional<std::size_t>, 64> list_slot_{};
};

struct SortKey {
  enum class Kind { integer, real, text } kind = Kind::integer;
  std::int64_t integer = UNPOSITIONED;
  double real = 0;
  std::string text;
};

// The object's position, or null when it has none or is no map.
const Json* position_of(const Json& object) {
  constexpr std::string_view POSITION = "position";
  if (!object.is_object()) return nullptr;
  for (const auto& [key, value] : *object.get_ptr<const Json::object_t*>()) {
    if (key == POSITION) return &value;
  }
  return nullptr;
}

// Fails with ConversionError when the position cannot be ordered.
SortKey sort_key_of(const Json& object) {
  const Json* found = position_of(object);
  if (found == nullptr || equals_number(*found, 0)) return {};
  const Json& position = *found;
  SortKey key;
  if (position.is_string()) {
    key.kind = SortKey::Kind::text;
    key.text = position.get<std::string>();
  } else if (position.is_number_integer() || position.is_boolean()) {
    key.integer = integer_of(position);
  } else if (position.is_number()) {
    key.kind = SortKey::Kind::real;
    key.real = position.get<double>();
  } else {
    throw ConversionError("a position of " + text::to_compact_json(position) + " cannot be ordered");
  }
  return key;
}

bool key_less(const SortKey& a, const SortKey& b) {
  using Kind = SortKey::Kind;
  if (a.kind == Kind::text) return a.text < b.text;
  if (a.kind == Kind::integer && b.kind == Kind::integer) return a.integer < b.integer;
  const double left = a.kind == Kind::integer ? static_cast<double>(a.integer) : a.real;
  const double right = b.kind == Kind::integer ? static_cast<double>(b.integer) : b.real;
  return left < right;
}

// Positioned objects first, in position order; the others keep their text order after them. Fails with
// ConversionError when the positions cannot be ordered or mix texts and numbers.
void sort_by_position(Json& list) {
  if (list.size() < 2) return;
  std::vector<std::pair<SortKey, std::size_t>> keys;
  keys.reserve(list.size());
  std::size_t texts = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    keys.emplace_back(sort_key_of(list[i]), i);
    if (keys.back().first.kind == SortKey::Kind::text) ++texts;
  }
  if (texts != 0 && texts != keys.size()) throw ConversionError("positions mix texts and numbers");
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return key_less(a.first, b.first); });
  auto& items = list.get_ref<Json::array_t&>();
  Json::array_t sorted;
  sorted.reserve(items.size());
  for (const auto& entry : keys) sorted.push_back(std::move(items[entry.second]));
  items = std::move(sorted);
}

std::string object_context(const ObjectType& type, const Json& object) {
  std::string id = "without id";
  if (object.is_object()) {
    const auto it = object.find("id");
    if (it != object.end()) id = text::to_compact_json(*it);
  }
  return std::string(type.type_name) + " object " + id;
}

// Fails with ConversionError when the line cannot be read; the caller names the line.
void read_line(DocumentBuilder& builder, ConfigReadResult& result, Json& unknown, Json& counters,
               std::string_view trimmed) {
  ConfigLine line = parse_line(trimmed);
  if (const auto* setting = std::get_if<SettingLine>(&line)) {
    if (!read_setting(builder, setting->setting_id, setting->value)) unknown.push_back(std::string(trimmed));
  } else if (auto* object = std::get_if<ObjectLine>(&line)) {
    const ObjectType* type = objtype_by_type_id(object->subtype);
    if (type == nullptr || !type->has_converters()) {
      unknown.push_back(std::string(trimmed));
      return;
    }
    Json map;
    try {
      map = type->from_string(object->args);
    } catch (const ConversionError& e) {
      throw ConversionError(std::string(type->type_name) + " object " + std::to_string(object->object_id) +
                            ": " + e.what());
    }
    map["id"] = object->object_id;
    builder.list_of(*type).push_back(std::move(map));
    object->release_arguments();
  } else if (const auto* deletion = std::get_if<DeleteObjectLine>(&line)) {
    result.deleted_ids.push_back(deletion->object_id);
  } else if (const auto* counter = std::get_if<CounterLine>(&line)) {
    builder.key("counters");  // the first counter line fixes the key's place
    counters[std::to_string(counter->author)] = counter->value;
  } else {
    unknown.push_back(std::get<UnknownLine>(line).content);
  }
}

// The positions in `list` at which reading puts its objects, or nothing when that is the list's own order
// (as it is for every list that reading gave). Fails with ConversionError when the positions cannot be
// ordered or mix texts and numbers.
std::vector<std::size_t> reading_order(const Json& list) {
  // Lists mostly come from reading and are in order: that is found comparing neighbours, without keeping
  // the keys.
  std::size_t texts = 0;
  bool sorted = true;
  SortKey previous;
  for (std::size_t i = 0; i < list.size(); ++i) {
    SortKey key = sort_key_of(list[i]);
    if (key.kind == SortKey::Kind::text) ++texts;
    sorted = sorted && (i == 0 || !key_less(key, previous));
    previous = std::move(key);
  }
  if (texts != 0 && texts != list.size()) throw ConversionError("positions mix texts and numbers");
  if (sorted) return {};
  std::vector<SortKey> keys;
  keys.reserve(list.size());
  for (const auto& object : list) keys.push_back(sort_key_of(object));
  std::vector<std::size_t> order(list.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key_less(keys[a], keys[b]); });
  return order;
}

// Visits every object of every registered type, in registry order, with failures naming the object. Each
// list is visited in the order reading gives it back, so that a written text reads back to lines in the
// order they were written. Fails with ConversionError, naming the type and object, when an object cannot be
// written.
template <class Visit>
void for_each_object(const Json& document, Visit&& visit) {
  for (const auto& type : object_types()) {
    const auto it = document.find(type.type_name);
    if (it == document.end()) continue;
    if (!it->is_array()) throw ConversionError(std::string(type.type_name) + " is not a list");
    if (!type.has_converters() && !it->empty()) {
      throw ConversionError(std::string(type.type_name) + " objects cannot be written yet");
    }
    const auto visit_one = [&](const Json& object) {
      try {
        visit(type, object);
      } catch (const ConversionError& e) {
        throw ConversionError(object_context(type, object) + ": " + e.what());
      }
    };
    std::vector<std::size_t> order;
    try {
      order = reading_order(*it);
    } catch (const ConversionError& e) {
      throw ConversionError(std::string(type.type_name) + ": " + e.what());
    }
    if (order.empty()) {
      for (const auto& object : *it) visit_one(object);
    } else {
      for (const std::size_t i : order) visit_one((*it)[i]);
    }
  }
}

// A text argument may hold a code point that ends a line: written as it is, the rest of the line would
// read as a line of its own. Fails with ConversionError when it does.
constexpr const char* LINE_BREAK_IN_TEXT = "a text holds a line break";

void require_one_line(std::string_view line) {
  if (holds_line_break(line)) throw ConversionError(LINE_BREAK_IN_TEXT);
}

void write_objects(const Json& document, const std::function<void(const ConfigLine&)>& emit) {
  for_each_object(document, [&](const ObjectType& type, const Json& object) {
    ConfigLine line = type.to_string(object);
    require_one_line(to_string(line));
    emit(line);
    std::get<ObjectLine>(line).release_arguments();
  });
}

// The object lines straight into the text: the converters write them as they go, and say whether a text
// they wrote holds a line break.
void write_object_lines(const Json& document, std::string& text) {
  const LineText direct(text);
  for_each_object(document, [&](const ObjectType& type, const Json& object) {
    type.to_string(object);
    if (direct.holds_line_break()) throw ConversionError(LINE_BREAK_IN_TEXT);
    text += "\r\n";
  });
}

// An unknown line travels back as it is only when reading takes it for an unknown line again: one that
// reads as a setting, an object, a deletion or a counter, that is blank, has white space at an end or holds
// a line break would come back as something else, so it is refused rather than written. Fails with
// ConversionError, saying why, when it would not.
void require_read_as_unknown(std::string_view content) {
  if (content.empty()) throw ConversionError("it is empty");
  if (trim_config_space(content).size() != content.size()) {
    throw ConversionError("it begins or ends with white space");
  }
  if (holds_line_break(content)) throw ConversionError("it holds a line break");
  const ConfigLine line = parse_line(content);
  bool unknown = std::holds_alternative<UnknownLine>(line);
  if (const auto* setting = std::get_if<SettingLine>(&line)) unknown = !is_known_setting(setting->setting_id);
  if (const auto* object = std::get_if<ObjectLine>(&line)) {
    const ObjectType* type = objtype_by_type_id(object->subtype);
    unknown = type == nullptr || !type->has_converters();
  }
  if (!unknown) throw ConversionError("it reads as a line of a known kind");
}

// Fails with ConversionError, naming the line, when an unknown line cannot travel back as it is.
void write_unknown(const Json& document, const std::function<void(const ConfigLine&)>& emit) {
  const auto it = document.find("unknown");
  if (it == document.end()) return;
  if (!it->is_array()) throw ConversionError("unknown is not a list");
  for (const auto& line : *it) {
    if (!line.is_string()) {
      throw ConversionError("unknown line " + text::to_compact_json(line) + " is not a text");
    }
    const std::string& content = line.get_ref<const std::string&>();
    try {
      require_read_as_unknown(content);
    } catch (const ConversionError& e) {
      throw ConversionError("unknown line " + describe_line_for_message(content) + ": " + e.what());
    }
    emit(UnknownLine{content});
  }
}

// Fails with ConversionError, naming the author, when the counters are no map, an author or counter is out of
// range or no integer, or an author is given twice.
void write_counters(const Json& document, const std::function<void(const ConfigLine&)>& emit) {
  const auto it = document.find("counters");
  if (it == document.end()) return;
  if (!it->is_object()) throw ConversionError("counters is not a map");
  std::vector<std::int64_t> authors;
  for (const auto& [author_text, value] : it->items()) {
    const std::string where = "counter of author " + author_text;
    std::int64_t author = 0;
    try {
      author = integer_of(Json(author_text));
    } catch (const ConversionError& e) {
      throw ConversionError(where + ": " + e.what());
    }
    if (!value.is_number_integer()) {
      throw ConversionError(where + ": not an integer: " + text::to_compact_json(value));
    }
    const std::int64_t counter = value.get<std::int64_t>();
    // Author and counter share one number; values outside their bits would write another author's line.
    if (author < 0 || author > (INT64_MAX >> 12) || counter < 0 || counter > 4095) {
      throw ConversionError(where + ": out of range");
    }
    // Two spellings of one author ("3" and "+3") would write two lines that read back as one counter.
    if (std::ranges::find(authors, author) != authors.end()) {
      throw ConversionError(where + ": author " + std::to_string(author) + " is given twice");
    }
    authors.push_back(author);
    emit(CounterLine{author, counter});
  }
}

// Cuts a line after its action character and masks the rest.
std::string masked(std::string_view line) {
  std::size_t pos = 2;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') ++pos;
  return std::string(line.substr(0, std::min(pos + 1, line.size()))) + "***";
}

// Lines and blanks as reading takes them, so that a line counted here is one reading tries as a setting
// or an object.
bool holds_setting_or_object_line(std::string_view text) {
  bool found = false;
  for_each_trimmed_line(text, [&](std::size_t, std::string_view line) {
    found = found || line.starts_with("#S") || line.starts_with("#Z");
  });
  return found;
}

}  // namespace

ConfigReadResult config_dict_from_text(std::string_view text) {
  DocumentBuilder builder;
  ConfigReadResult result;
  Json unknown = Json::array();
  Json counters = Json::object();

  for_each_trimmed_line(text, [&](std::size_t number, std::string_view trimmed) {
    try {
      read_line(builder, result, unknown, counters, trimmed);
    } catch (const ConversionError& e) {
      throw ConversionError("line " + std::to_string(number) + " (" + describe_line_for_message(trimmed) +
                            "): " + e.what());
    }
  });

  for (const auto& type : object_types()) {
    if (Json* list = builder.find_list(type)) {
      try {
        sort_by_position(*list);
      } catch (const ConversionError& e) {
        throw ConversionError(std::string(type.type_name) + ": " + e.what());
      }
    }
  }
  if (!unknown.empty()) builder.key("unknown") = std::move(unknown);
  builder.key("counters") = std::move(counters);
  result.document = builder.take();
  return result;
}

std::optional<ConfigReadResult> read_configuration(std::string_view text) {
  if (!holds_setting_or_object_line(text)) return std::nullopt;
  try {
    return config_dict_from_text(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool reads_as_configuration(std::string_view text) {
  return read_configuration(text).has_value();
}

std::size_t object_count(const Json& document) {
  if (!document.is_object()) return 0;
  std::size_t count = 0;
  for (const auto& type : object_types()) {
    const auto it = document.find(type.type_name);
    if (it != document.end() && it->is_array()) count += it->size();
  }
  return count;
}

void for_each_config_line(const Json& document, const std::function<void(const ConfigLine&)>& visit) {
  if (!document.is_object()) throw ConversionError("the configuration document is not a map");
  write_settings(document, visit);
  write_objects(document, visit);
  write_unknown(document, visit);
  write_counters(document, visit);
}

std::vector<ConfigLine> iter_config_lines(const Json& document) {
  std::vector<ConfigLine> lines;
  for_each_config_line(document, [&](const ConfigLine& line) { lines.push_back(line); });
  return lines;
}

std::string config_dict_to_text(const Json& document) {
  if (!document.is_object()) throw ConversionError("the configuration document is not a map");
  std::string text;
  const auto append_line = [&](const ConfigLine& line) {
    append_to(text, line);
    text += "\r\n";
  };
  write_settings(document, append_line);
  write_object_lines(document, text);
  write_unknown(document, append_line);
  write_counters(document, append_line);
  if (text.empty()) text = "\r\n";
  return text;
}

void copy_intrinsic_settings(const Json& from, Json& to) {
  for (const std::string_view key : INTRINSIC_SETTING_KEYS) {
    const auto it = from.find(key);
    if (it != from.end()) to[std::string(key)] = *it;
  }
}

FoundObject find_object_and_type_by_id(const Json& document, std::int64_t object_id) {
  if (!document.is_object()) return {};
  for (const auto& type : object_types()) {
    const auto it = document.find(type.type_name);
    if (it == document.end() || !it->is_array()) continue;
    for (const auto& object : *it) {
      if (!object.is_object()) continue;
      const auto id = object.find("id");
      if (id != object.end() && equals_number(*id, static_cast<double>(object_id)) &&
          (!id->is_number_integer() || id->get<std::int64_t>() == object_id)) {
        return {&object, &type};
      }
    }
  }
  return {};
}

const Json* find_object_by_id(const Json& document, std::int64_t object_id) {
  return find_object_and_type_by_id(document, object_id).object;
}

std::string describe_line_for_message(std::string_view line) {
  if (line.starts_with("#S")) {
    const ConfigLine parsed = parse_line(line);
    if (const auto* setting = std::get_if<SettingLine>(&parsed);
        setting && setting_holds_password(setting->setting_id)) {
      return masked(line);
    }
    return std::string(line);
  }
  if (line.starts_with("#Z")) {
    // User lines carry passwords; look at the type code without trusting the rest of the line.
    const std::string prefix = masked(line);
    const std::string_view value = line.substr(std::min(prefix.size() - 3, line.size()));
    if (value == "4" || value.starts_with("4,") || value.starts_with("4.0,") || value.starts_with("true,")) {
      return prefix;
    }
  }
  return std::string(line);
}

}  // namespace velk::parser
