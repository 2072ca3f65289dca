/*
 * Decides whether two JSON values are equal and breaks any difference down into changes, each with
 * a path. same_value dispatches on the kind of value and recurses into maps and lists, leaving
 * numbers of differing kinds to same_number. compare_values asks same_value first at each level,
 * so equal subtrees add nothing, and descends only where both sides are maps or both are lists.
 */
#include "core/diff/value_compare.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace velk::diff {
namespace {

// Exact as a double, while the largest signed 64-bit integer, one less, is not and would round up
// to it; hence the strict upper bounds below.
constexpr double TWO_TO_63 = 9223372036854775808.0;

bool integer_equals_real(std::int64_t i, double d) {
  // Both tests must precede the cast, which is undefined for a real outside the integer's range.
  // Written negated, the range test also rejects NaN.
  if (!(d >= -TWO_TO_63 && d < TWO_TO_63) || std::trunc(d) != d) return false;
  return static_cast<std::int64_t>(d) == i;
}

bool unsigned_equals_real(std::uint64_t u, double d) {
  if (!(d >= 0 && d < 2 * TWO_TO_63) || std::trunc(d) != d) return false;
  return static_cast<std::uint64_t>(d) == u;
}

// A mixed pair is compared by casting the real to the integer's kind. Going the other way would
// round: 9007199254740993 would equal 9007199254740992.0.
bool same_number(const Json& a, const Json& b) {
  using T = Json::value_t;
  const T ta = a.type();
  const T tb = b.type();
  if (ta == T::number_float && tb == T::number_float) {
    const double x = a.get<double>();
    const double y = b.get<double>();
    return x == y || (std::isnan(x) && std::isnan(y));
  }
  if (ta == T::number_float || tb == T::number_float) {
    const Json& whole = ta == T::number_float ? b : a;
    const double real = (ta == T::number_float ? a : b).get<double>();
    return whole.is_number_unsigned() ? unsigned_equals_real(whole.get<std::uint64_t>(), real)
                                      : integer_equals_real(whole.get<std::int64_t>(), real);
  }
  // Both whole: an unsigned above the signed range equals only another such unsigned.
  const bool a_big =
      ta == T::number_unsigned && a.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max();
  const bool b_big =
      tb == T::number_unsigned && b.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max();
  if (a_big || b_big) return a_big && b_big && a.get<std::uint64_t>() == b.get<std::uint64_t>();
  // Neither side exceeds the signed range here, so reading an unsigned as signed keeps its value.
  return a.get<std::int64_t>() == b.get<std::int64_t>();
}

bool same_map(const Json& a, const Json& b) {
  const Json::object_t& left = a.get_ref<const Json::object_t&>();
  const Json::object_t& right = b.get_ref<const Json::object_t&>();
  // With equal sizes, finding each left key on the right proves the key sets equal, and `other`
  // cannot run past the end.
  if (left.size() != right.size()) return false;
  // Members usually stand in the same order: compare side by side, and look a key up only when not.
  auto other = right.begin();
  for (auto it = left.begin(); it != left.end(); ++it, ++other) {
    const auto& [key, value] = *it;
    if (other->first == key) {
      if (!same_value(value, other->second)) return false;
      continue;
    }
    const auto found = right.find(key);
    if (found == right.end() || !same_value(value, found->second)) return false;
  }
  return true;
}

std::string member_path(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string element_path(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

}  // namespace

bool same_value(const Json& a, const Json& b) {
  const Json::value_t type = a.type();
  // Signed and unsigned integers are separate kinds, so a 5 stored each way is settled here; true
  // against 1 is unequal.
  if (type != b.type()) return a.is_number() && b.is_number() && same_number(a, b);
  switch (type) {
    case Json::value_t::string:
      return a.get_ref<const Json::string_t&>() == b.get_ref<const Json::string_t&>();
    case Json::value_t::number_integer:
      return a.get_ref<const Json::number_integer_t&>() == b.get_ref<const Json::number_integer_t&>();
    case Json::value_t::number_float:
    case Json::value_t::number_unsigned:
      return same_number(a, b);
    case Json::value_t::object:
      return same_map(a, b);
    case Json::value_t::array: {
      const Json::array_t& left = a.get_ref<const Json::array_t&>();
      const Json::array_t& right = b.get_ref<const Json::array_t&>();
      if (left.size() != right.size()) return false;
      for (std::size_t i = 0; i < left.size(); ++i) {
        if (!same_value(left[i], right[i])) return false;
      }
      return true;
    }
    default:
      return a == b;
  }
}

// With path "p", {"x":1,"y":[1,2]} against {"y":[1,3,4]} gives p.x with no second value, p.y[1]
// from 2 to 3, and p.y[2] with no first value.
void compare_values(const std::string& path, const Json& a, const Json& b, std::vector<Change>& out) {
  if (same_value(a, b)) return;
  if (a.is_object() && b.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto found = b.find(it.key());
      if (found == b.end()) {
        out.push_back({member_path(path, it.key()), it.value(), std::nullopt});
      } else {
        compare_values(member_path(path, it.key()), it.value(), found.value(), out);
      }
    }
    for (auto it = b.begin(); it != b.end(); ++it) {
      if (!a.contains(it.key())) out.push_back({member_path(path, it.key()), std::nullopt, it.value()});
    }
    return;
  }
  if (a.is_array() && b.is_array()) {
    // Elements pair up by index alone, so an insertion at the front shows as changes all along:
    // [1,2] against [0,1,2] gives two changed elements and one added.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) compare_values(element_path(path, i), a[i], b[i], out);
    for (std::size_t i = common; i < a.size(); ++i)
      out.push_back({element_path(path, i), a[i], std::nullopt});
    for (std::size_t i = common; i < b.size(); ++i)
      out.push_back({element_path(path, i), std::nullopt, b[i]});
    return;
  }
  // Reached by unequal plain values and by mismatched kinds, such as a map against a list, which
  // are reported whole.
  out.push_back({path, a, b});
}

}  // namespace velk::diff
