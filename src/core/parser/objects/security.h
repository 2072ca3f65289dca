#pragma once

#include "core/parser/config_line.h"

// Guarding, people and messages: guard zones, notifications, users and roles, keys and fobs, buzzers,
// guard indicators and pzas objects.
namespace velk::parser {

// Each *_from_string fails with ConversionError, naming the argument, when one is missing or unusable;
// each *_to_string fails with ConversionError, naming the key, when the object is no map or a key is
// missing or unusable.
Json guard_zones_from_string(Json& args);
ObjectLine guard_zones_to_string(const Json& object);
Json notifications_from_string(Json& args);
ObjectLine notifications_to_string(const Json& object);
Json users_from_string(Json& args);
ObjectLine users_to_string(const Json& object);
Json buzzers_from_string(Json& args);
ObjectLine buzzers_to_string(const Json& object);
Json guard_indicators_from_string(Json& args);
ObjectLine guard_indicators_to_string(const Json& object);
Json tm_keys_from_string(Json& args);
ObjectLine tm_keys_to_string(const Json& object);
Json user_roles_from_string(Json& args);
ObjectLine user_roles_to_string(const Json& object);
Json pzas_from_string(Json& args);
ObjectLine pzas_to_string(const Json& object);
Json fobs_from_string(Json& args);
ObjectLine fobs_to_string(const Json& object);
Json fob_buttons_from_string(Json& args);
ObjectLine fob_buttons_to_string(const Json& object);

}  // namespace velk::parser
