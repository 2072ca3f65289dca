#pragma once

#include <QVariant>

#include "core/text/json.h"

namespace velk::app {

// A value from the page as a document value. JavaScript has one number type, so a whole-valued number
// becomes an integer (a load-edit-save cycle keeps 5 as 5, not 5.0); an invalid value (null,
// undefined) becomes null, also inside lists and maps.
Json json_from_variant(const QVariant& value);

// The JSON text that the page's script returned; null for anything that is no JSON text.
Json json_from_script_result(const QVariant& result);

}  // namespace velk::app
