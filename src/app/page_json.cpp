/*
 * Turns the values that come out of the web page into the program's Json. json_from_variant picks
 * the conversion by the variant's type and calls itself for list elements and, through
 * json_map_of, for map members, so nested data is converted to its full depth.
 * json_from_script_result instead parses a script's answer that is itself JSON text. Nothing is
 * kept between calls.
 */
#include "app/page_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>
#include <cstdint>

#include "core/text/json_reader.h"

namespace velk::app {
namespace {

// A whole double such as 5.0 becomes the integer 5, while 2.5 stays a double. The upper bound is
// exclusive because 2^63 itself does not fit an int64.
Json number_from_double(double value) {
  // Integers only where every whole double converts exactly: the int64 range.
  if (std::isfinite(value) && std::trunc(value) == value && value >= -9.223372036854775808e18 &&
      value < 9.223372036854775808e18) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

int type_of(const QVariant& value) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  return value.typeId();
#else
  return value.userType();
#endif
}

template <class Members>
Json json_map_of(const Members& members) {
  // Starting from an object makes an empty map come out as {} and not as null.
  Json map = Json::object();
  for (auto it = members.cbegin(); it != members.cend(); ++it) {
    map[it.key().toStdString()] = json_from_variant(it.value());
  }
  return map;
}

}  // namespace

Json json_from_variant(const QVariant& value) {
  if (!value.isValid() || value.isNull()) {
    // A null text or list is still a text or list; only a missing value is null.
    if (type_of(value) != QMetaType::QString && type_of(value) != QMetaType::QVariantList &&
        type_of(value) != QMetaType::QVariantMap) {
      return nullptr;
    }
  }
  switch (type_of(value)) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
      return static_cast<std::int64_t>(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
      const qulonglong u = value.toULongLong();
      // Beyond int64 the size is kept but not each digit: 18446744073709551615 becomes
      // 18446744073709551616.0.
      if (u > static_cast<qulonglong>(INT64_MAX)) return static_cast<double>(u);
      return static_cast<std::int64_t>(u);
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return number_from_double(value.toDouble());
    case QMetaType::QString:
      return value.toString().toStdString();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
      Json list = Json::array();
      for (const QVariant& element : value.toList()) list.push_back(json_from_variant(element));
      return list;
    }
    case QMetaType::QVariantMap:
      return json_map_of(value.toMap());
    case QMetaType::QVariantHash:
      return json_map_of(value.toHash());
    case QMetaType::QJsonValue:
      // Qt's JSON types are unpacked into plain variants and go through this function once more.
      return json_from_variant(value.value<QJsonValue>().toVariant());
    case QMetaType::QJsonArray:
      return json_from_variant(value.value<QJsonArray>().toVariantList());
    case QMetaType::QJsonObject:
      return json_from_variant(value.value<QJsonObject>().toVariantMap());
    default:
      break;
  }
  // Other types end as Qt's text for them, which is empty when there is none.
  return value.toString().toStdString();
}

Json json_from_script_result(const QVariant& result) {
  if (type_of(result) != QMetaType::QString) return nullptr;
  try {
    return text::read_json(result.toString().toStdString());
  } catch (const text::JsonSyntaxError&) {
    // Malformed text gives null, just as a result that is not a string does, so callers cannot
    // tell the two apart.
    return nullptr;
  }
}

}  // namespace velk::app
