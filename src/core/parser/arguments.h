#pragma once

#include <string>
#include <string_view>

#include "core/text/json.h"

namespace velk::parser {

// The body of a list whose strings are quoted with apostrophes, as object lines, several settings and
// many state lines carry it: "0,'it\'s',1.5,true,null,[1,2]". Fails with ConversionError when the text
// is no such list.
Json decode_arguments(std::string_view text);

// The inverse: compact JSON with apostrophe quoting, non-ASCII characters as they are.
std::string encode_arguments(const Json& list);

// Appends the encoded form of one element of a list.
void append_encoded_argument(std::string& out, const Json& value);

// Appends the encoded form of `first` followed by the elements of `rest` (an object line's type code and
// arguments) without building a combined list.
void append_encoded_arguments(std::string& out, const Json& first, const Json& rest);

}  // namespace velk::parser
