#include "core/parser/object_fields.h"

#include <string>

#include "core/parser/conversion_error.h"

namespace velk::parser {

void rethrow_for_argument(std::size_t index, std::string_view key) {
  try {
    throw;
  } catch (const ConversionError& e) {
    throw ConversionError("argument " + std::to_string(index) + " (" + std::string(key) + "): " + e.what());
  } catch (const Json::exception& e) {
    throw ConversionError("argument " + std::to_string(index) + " (" + std::string(key) + "): " + e.what());
  }
}

void rethrow_for_key(std::string_view key) {
  try {
    throw;
  } catch (const ConversionError& e) {
    throw ConversionError("key '" + std::string(key) + "': " + e.what());
  } catch (const Json::exception& e) {
    throw ConversionError("key '" + std::string(key) + "': " + e.what());
  }
}

ObjectReader& ObjectReader::field(std::string_view key, std::size_t index, rule::Rule read) {
  const Json& value = required(index, key);
  return set(key, converted(index, key, [&] { return read(value); }));
}

ObjectReader& ObjectReader::field_or(std::string_view key, std::size_t index, const Json& fallback,
                                     rule::Rule read) {
  return set(key, converted(index, key, [&] { return read(optional(index, fallback)); }));
}

ObjectReader& ObjectReader::set(std::string_view key, Json value) {
  object_[std::string(key)] = std::move(value);
  return *this;
}

ObjectReader& ObjectReader::rest(std::size_t start) {
  if (args_.size() > start) {
    object_["rest"] = Json(args_.begin() + static_cast<std::ptrdiff_t>(start), args_.end());
  }
  return *this;
}

const Json& ObjectReader::required(std::size_t index, std::string_view key) const {
  if (index >= args_.size()) {
    throw ConversionError("argument " + std::to_string(index) + " (" + std::string(key) + ") is missing");
  }
  return args_[index];
}

ObjectWriter::ObjectWriter(const Json& object, std::int64_t type_code)
    : object_(object), next_(object.end()) {
  if (!object.is_object()) throw ConversionError("object is not a map");
  const Json& id_value = required("id");
  const std::int64_t id = converted("id", [&] { return Json(integer_of(id_value)); }).get<std::int64_t>();
  if (id < 0) throw ConversionError("key 'id': negative object number " + std::to_string(id));
  line_.object_id = id;
  line_.action = '=';
  line_.subtype = type_code;
  // About one argument per key: the list is not regrown while the converter fills it.
  line_.args.get_ref<Json::array_t&>().reserve(object.size());
}

ObjectWriter& ObjectWriter::field(std::string_view key, rule::Rule write) {
  const Json& value = required(key);
  return push(converted(key, [&] { return write(value); }));
}

ObjectWriter& ObjectWriter::field_or(std::string_view key, const Json& fallback, rule::Rule write) {
  const Json* value = find(key);
  if (value == nullptr) return push(fallback);
  return push(converted(key, [&] { return write(*value); }));
}

ObjectWriter& ObjectWriter::push(Json argument) {
  line_.args.push_back(std::move(argument));
  return *this;
}

ObjectWriter& ObjectWriter::rest() {
  const Json* extra = find("rest");
  if (extra == nullptr || extra->is_null()) return *this;
  if (!extra->is_array()) throw ConversionError("key 'rest': not a list");
  for (const auto& argument : *extra) line_.args.push_back(argument);
  return *this;
}

const Json& ObjectWriter::required(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) throw ConversionError("key '" + std::string(key) + "' is missing");
  return *value;
}

const Json* ObjectWriter::find(std::string_view key) const {
  // Mostly the member after the last one found, so a whole object is written in one pass over its
  // members instead of one search per key.
  if (!object_.is_object()) return nullptr;
  if (next_ == object_.end()) next_ = object_.begin();
  if (next_ != object_.end() && next_.key() == key) return &*next_++;
  const auto it = object_.find(key);
  if (it == object_.end()) return nullptr;
  next_ = std::next(it);
  return &*it;
}

}  // namespace velk::parser
