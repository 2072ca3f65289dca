#include "core/state/parse_state.h"

#include <array>
#include <string>

#include "core/opentherm/opentherm_error.h"
#include "core/parser/conversion_error.h"
#include "core/parser/value_rules.h"
#include "core/state/state_decoders.h"
#include "core/state/state_error.h"
#include "core/state/state_line.h"

namespace velk::state {
namespace {

struct StateType {
  std::string_view type_name;
  decoders::Decoder decode;
};

// The types whose objects report state, in the order an id is looked up when it belongs to several.
constexpr std::array<StateType, 16> STATE_TYPES = {{
    {"analog_inputs", decoders::analog_inputs},
    {"wired_temperature_sensors", decoders::wired_temperature_sensors},
    {"guard_zones", decoders::guard_zones},
    {"boiler_adapters", decoders::boiler_adapters},
    {"radiomodules", decoders::radiomodules},
    {"radiosensors", decoders::radiosensors},
    {"web_elements", decoders::web_elements},
    {"relay_controls", decoders::relay_controls},
    {"threeway_taps", decoders::threeway_taps},
    {"heating_circuits", decoders::heating_circuits},
    {"pumps", decoders::pumps},
    {"analog_temperature_sensors", decoders::analog_temperature_sensors},
    {"radiosensors433", decoders::radiosensors433},
    {"analog_duts", decoders::analog_duts},
    {"digital_duts", decoders::digital_duts},
    {"analog_outputs", decoders::analog_outputs},
}};

struct FoundStateObject {
  const StateType* type = nullptr;
  const Json* object = nullptr;
};

// Ids are compared exactly when both are integers, numerically otherwise (a page may send 5.0).
bool has_id(const Json& object, std::int64_t object_id) {
  const auto id = object.find("id");
  if (id == object.end()) return false;
  if (id->is_number_integer() && !id->is_number_unsigned()) return id->get<std::int64_t>() == object_id;
  return parser::equals_number(*id, static_cast<double>(object_id));
}

FoundStateObject find_state_object(const Json& config, std::int64_t object_id) {
  for (const StateType& type : STATE_TYPES) {
    const auto list = config.find(type.type_name);
    if (list == config.end() || !list->is_array()) continue;
    for (const Json& object : *list) {
      if (object.is_object() && has_id(object, object_id)) return {&type, &object};
    }
  }
  return {};
}

// The id under which an object is found: ids compare numerically, so 5.0 and true find 5 and 1.
std::optional<std::int64_t> index_key(const Json& object) {
  const auto id = object.find("id");
  if (id == object.end()) return std::nullopt;
  if (id->is_number_integer() && !id->is_number_unsigned()) return id->get<std::int64_t>();
  if (id->is_boolean()) return id->get<bool>() ? 1 : 0;
  if (id->is_number()) {
    const double value = id->get<double>();
    // Within the range where a double still tells neighbouring integers apart.
    constexpr double exact_limit = 9007199254740992.0;
    if (value == static_cast<double>(static_cast<std::int64_t>(value)) && value > -exact_limit &&
        value < exact_limit) {
      return static_cast<std::int64_t>(value);
    }
  }
  return std::nullopt;
}

// The id sits after "#Y" up to a "$", another "Y" or the end. Fails with StateError when it is no decimal
// integer.
std::optional<std::int64_t> object_id_of(std::string_view data) {
  std::string_view id_text = data.substr(2, data.find('$') - 2);
  id_text = id_text.substr(0, id_text.find('Y'));
  std::int64_t id = 0;
  switch (parse_decimal(id_text, id)) {
    case DecimalStatus::ok:
      return id;
    case DecimalStatus::out_of_range:
      return std::nullopt;  // no object can have it
    case DecimalStatus::invalid:
      break;
  }
  throw StateError("the object id of a state line is not a decimal integer: '" + std::string(id_text) + "'");
}

// Fails with StateError, naming the object, when the fields do not fit its type.
Json decoded(const FoundStateObject& found, std::int64_t object_id, const decoders::StateLine& line) {
  const auto context = [&] {
    return std::string(found.type->type_name) + " " + std::to_string(object_id) + ": ";
  };
  try {
    return found.type->decode(line, *found.object);
  } catch (const ParsingError&) {
    throw;
  } catch (const StateError& e) {
    throw StateError(context() + e.what());
  } catch (const parser::ConversionError& e) {
    throw StateError(context() + e.what());
  } catch (const opentherm::OpenThermError& e) {
    throw StateError(context() + e.what());
  }
}

// Fails with StateError as parse_state does.
template <class Find>
std::optional<ObjectState> parse_with(std::string_view data, Find find) {
  if (!data.starts_with("#Y") || data.find('!') != std::string_view::npos) return std::nullopt;
  const auto object_id = object_id_of(data);
  if (!object_id) return std::nullopt;
  const FoundStateObject found = find(*object_id);
  if (found.type == nullptr) return std::nullopt;
  const auto field_text = field_text_of(data);
  if (!field_text) throw ParsingError("Не хватает знака доллара");
  return ObjectState{*object_id, decoded(found, *object_id, {data, *field_text})};
}

}  // namespace

std::optional<ObjectState> parse_state(const Json& config, std::string_view data) {
  if (!config.is_object() || config.empty()) return std::nullopt;
  return parse_with(data, [&](std::int64_t id) { return find_state_object(config, id); });
}

StateIndex::StateIndex(const Json& config) {
  if (!config.is_object() || config.empty()) return;
  has_document_ = true;
  for (std::size_t type = 0; type < STATE_TYPES.size(); ++type) {
    const auto list = config.find(STATE_TYPES[type].type_name);
    if (list == config.end() || !list->is_array()) continue;
    for (const Json& object : *list) {
      if (!object.is_object()) continue;
      // The first holder of an id wins, in the same order as the search of the whole document.
      if (const auto key = index_key(object)) entries_.try_emplace(*key, Entry{type, &object});
    }
  }
}

const StateIndex::Entry* StateIndex::find(std::int64_t object_id) const {
  const auto entry = entries_.find(object_id);
  return entry == entries_.end() ? nullptr : &entry->second;
}

std::optional<ObjectState> parse_state(const StateIndex& index, std::string_view data) {
  if (!index.has_document()) return std::nullopt;
  return parse_with(data, [&](std::int64_t id) {
    const StateIndex::Entry* entry = index.find(id);
    return entry == nullptr ? FoundStateObject{} : FoundStateObject{&STATE_TYPES[entry->type], entry->object};
  });
}

}  // namespace velk::state
