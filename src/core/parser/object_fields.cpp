/*
 * Carries values between argument lists and keyed objects for the object converters. ObjectReader
 * fills an object from positions in a list; with a movable list it notes which arguments to move
 * and does so in take(), so the list is readable until then. ObjectWriter goes the other way,
 * looking up keys and pushing arguments in call order, either into an ObjectLine's list or, while
 * a LineText is open on the thread, straight into its text. Rule failures on both sides pass
 * through the rethrow functions, which add the position or key.
 */
#include "core/parser/object_fields.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "core/parser/arguments.h"
#include "core/parser/conversion_error.h"
#include "core/parser/object_type.h"

namespace velk::parser {

const Json& empty_list() {
  static const Json list = Json::array();
  return list;
}

// Must be called while an exception is being handled: the bare throw raises that exception again
// so it can be sorted by type, and with none in flight it would end the program. Other types match
// neither handler and leave unchanged.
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

ObjectReader::ObjectReader(const Json& args, Json* movable) : args_(args), movable_(movable) {
  // About one key per argument, and the "id" the document layer adds: the map is not regrown.
  object_.get_ref<Json::object_t&>().reserve(args.size() + 2);
}

ObjectReader& ObjectReader::field(std::string_view key, std::size_t index, rule::Rule read) {
  const Json& value = required(index, key);
  if (read == rule::pass) {
    keep(key, index, false);
    return *this;
  }
  return set(key, converted(index, key, [&] { return read(value); }));
}

ObjectReader& ObjectReader::field_or(std::string_view key, std::size_t index, const Json& fallback,
                                     rule::Rule read) {
  if (read == rule::pass && index < args_.size()) {
    keep(key, index, false);
    return *this;
  }
  return set(key, converted(index, key, [&] { return read(optional(index, fallback)); }));
}

ObjectReader& ObjectReader::set(std::string_view key, Json value) {
  set_member(key, std::move(value));
  return *this;
}

ObjectReader& ObjectReader::rest(std::size_t start) {
  if (args_.size() > start) keep("rest", start, true);
  return *this;
}

std::size_t ObjectReader::set_member(std::string_view key, Json value) {
  auto& members = object_.get_ref<Json::object_t&>();
  // Converters mostly set each key once: a key whose bit was never set is new, without a search.
  const std::size_t first = key.empty() ? 0 : static_cast<unsigned char>(key.front());
  // For "name" this is (4 * 7 + 110) & 63 = 10, so bit 10. Two keys may share a bit, which costs a
  // needless search but never misses a key already set.
  const std::uint64_t bit = std::uint64_t{1} << ((key.size() * 7 + first) & 63);
  const bool maybe_set = (keys_set_ & bit) != 0;
  keys_set_ |= bit;
  for (std::size_t i = 0; maybe_set && i < members.size(); ++i) {
    auto& member = *(members.begin() + static_cast<std::ptrdiff_t>(i));
    if (member.first != key) continue;
    member.second = std::move(value);
    const auto end = deferred_.begin() + static_cast<std::ptrdiff_t>(deferred_count_);
    // Drops the pending move for this member, or take() would overwrite the new value with the old
    // argument. The argument's bit stays set, so a later request for it is copied.
    const auto kept =
        std::remove_if(deferred_.begin(), end, [&](const Deferred& d) { return d.member == i; });
    deferred_count_ = static_cast<std::size_t>(kept - deferred_.begin());
    return i;
  }
  members.emplace_back(std::string(key), std::move(value));
  return members.size() - 1;
}

void ObjectReader::keep(std::string_view key, std::size_t index, bool rest) {
  // An argument is moved to one member only; a second one gets a copy, as do arguments past 63.
  const bool tracked = index < 64 && (rest ? deferred_indices_ >> index == 0
                                           : (deferred_indices_ & (std::uint64_t{1} << index)) == 0);
  // These cases copy at once, while the list is still whole; nothing is noted for take().
  if (movable_ == nullptr || !tracked || deferred_count_ == MAX_DEFERRED) {
    set_member(key,
               rest ? Json(args_.begin() + static_cast<std::ptrdiff_t>(index), args_.end()) : args_[index]);
    return;
  }
  // The null holds the member's place, so the keys keep the order of the calls although the values
  // arrive later.
  const std::size_t member = set_member(key, nullptr);
  deferred_[deferred_count_++] = {static_cast<std::uint16_t>(member), static_cast<std::uint16_t>(index),
                                  rest};
  if (rest) {
    // Every argument from here on is promised.
    deferred_indices_ |= ~std::uint64_t{0} << index;
  } else {
    deferred_indices_ |= std::uint64_t{1} << index;
  }
}

// Carries out the promised moves, each argument at most once because keep() defers it to a single
// member. Afterwards the list holds moved-from values and the reader's object is gone, so this is
// the last call on a reader.
Json ObjectReader::take() {
  auto& members = object_.get_ref<Json::object_t&>();
  for (std::size_t i = 0; i < deferred_count_; ++i) {
    const Deferred& d = deferred_[i];
    auto& list = movable_->get_ref<Json::array_t&>();
    if (d.rest) {
      const auto first = list.begin() + d.index;
      (members.begin() + d.member)->second =
          Json::array_t(std::make_move_iterator(first), std::make_move_iterator(list.end()));
    } else {
      (members.begin() + d.member)->second = std::move(list[d.index]);
    }
  }
  deferred_count_ = 0;
  deferred_indices_ = 0;
  return std::move(object_);
}

const Json& ObjectReader::required(std::size_t index, std::string_view key) const {
  if (index >= args_.size()) {
    throw ConversionError("argument " + std::to_string(index) + " (" + std::string(key) + ") is missing");
  }
  return args_[index];
}

Json ObjectReader::argument(std::size_t index, std::string_view key, rule::Rule read) const {
  const Json& value = required(index, key);
  return converted(index, key, [&] { return read(value); });
}

namespace {

thread_local LineText* open_line_text = nullptr;

}  // namespace

// Remembers the one it replaces, so nested ones restore each other when they close in reverse
// order on the same thread.
LineText::LineText(std::string& text) : text_(text), previous_(std::exchange(open_line_text, this)) {}

LineText::~LineText() {
  open_line_text = previous_;
}

// The id is checked before any text is written, so a bad id leaves the open text untouched. The
// choice of list in line_ needs text_ to be set already, which holds because text_ is declared
// first in the class.
ObjectWriter::ObjectWriter(const Json& object, std::int64_t type_code)
    : object_(object),
      members_(object.is_object() ? object.get_ptr<const Json::object_t*>() : nullptr),
      text_(open_line_text),
      // Written straight into the text, the line needs no list.
      line_{0, '=', type_code, text_ != nullptr ? Json() : Json::array()} {
  if (members_ == nullptr) throw ConversionError("object is not a map");
  // Reading adds the id last, so that is where it is looked for first.
  const Json& id_value =
      !members_->empty() && members_->back().first == "id" ? members_->back().second : required("id");
  next_ = 0;
  const std::int64_t id =
      id_value.is_number_integer()
          ? *id_value.get_ptr<const Json::number_integer_t*>()
          : converted("id", [&] { return Json(integer_of(id_value)); }).get<std::int64_t>();
  if (id < 0) throw ConversionError("key 'id': negative object number " + std::to_string(id));
  line_.object_id = id;
  if (text_ != nullptr) {
    // The flag speaks of one line only. The head of the line goes out here, and push() then adds
    // the comma before each argument.
    text_->line_break_ = false;
    line_.append_to(text_->text_);
  } else {
    // About one argument per key: the list is not regrown while the converter fills it.
    line_.args.get_ref<Json::array_t&>().reserve(object.size());
  }
}

ObjectWriter::ObjectWriter(const Json& object, ObjectLine (*self)(const Json&))
    : ObjectWriter(object, type_code_of_writer(self)) {}

ObjectWriter& ObjectWriter::field(std::string_view key, rule::Rule write) {
  const Json& value = required(key);
  if (write == rule::pass) return push(value);
  return push(converted(key, [&] { return write(value); }));
}

ObjectWriter& ObjectWriter::field_or(std::string_view key, const Json& fallback, rule::Rule write) {
  const Json* value = find(key);
  // The fallback skips `write`, so it must already be in written form; a key present with null
  // does not count as absent.
  if (value == nullptr) return push(fallback);
  if (write == rule::pass) return push(*value);
  return push(converted(key, [&] { return write(*value); }));
}

ObjectWriter& ObjectWriter::push(const Json& argument) {
  if (text_ != nullptr) {
    text_->text_ += ',';
    if (append_encoded_argument(text_->text_, argument)) text_->line_break_ = true;
  } else {
    line_.args.push_back(argument);
  }
  return *this;
}

ObjectWriter& ObjectWriter::push(Json&& argument) {
  if (text_ == nullptr) {
    line_.args.push_back(std::move(argument));
    return *this;
  }
  return push(std::as_const(argument));
}

// The elements take the next positions in the line, so call this after the arguments that come
// before them. A null counts as absent; any other non-list fails.
ObjectWriter& ObjectWriter::rest() {
  const Json* extra = find("rest");
  if (extra == nullptr || extra->is_null()) return *this;
  if (!extra->is_array()) throw ConversionError("key 'rest': not a list");
  for (const auto& argument : *extra) push(argument);
  return *this;
}

const Json& ObjectWriter::required(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr) throw ConversionError("key '" + std::string(key) + "' is missing");
  return *value;
}

Json ObjectWriter::value(std::string_view key, rule::Rule write) const {
  const Json& value = required(key);
  return converted(key, [&] { return write(value); });
}

Json ObjectWriter::value_or(std::string_view key, const Json& fallback, rule::Rule write) const {
  return find(key) == nullptr ? fallback : value(key, write);
}

const Json* ObjectWriter::find(std::string_view key) const {
  // Mostly the member after the last one found, so a whole object is written in one pass over its
  // members instead of one search per key; the search goes on from there and wraps around.
  const auto* members = members_->data();
  const std::size_t size = members_->size();
  std::size_t i = next_;
  // At most one full round, so an absent key ends the loop and leaves next_ where it was, ready
  // for the key after it. With four members and next_ = 3, the order tried is 3, 0, 1, 2.
  for (std::size_t searched = 0; searched < size; ++searched, ++i) {
    if (i >= size) i = 0;
    const std::string& name = members[i].first;
    // Lengths and first letters tell most keys apart without a comparison call.
    if (name.size() == key.size() && (key.empty() || name.front() == key.front()) && name == key) {
      next_ = i + 1;
      return &members[i].second;
    }
  }
  return nullptr;
}

}  // namespace velk::parser
