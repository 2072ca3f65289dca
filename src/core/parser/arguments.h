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

// Appends the encoded form of one element of a list. Returns whether a text in it holds a code point that
// ends a configuration line (only U+0085, U+2028 and U+2029 can: control characters are escaped), so that a
// writer of lines need not scan what it wrote.
bool append_encoded_argument(std::string& out, const Json& value);

// Appends the encoded form of `first` followed by the elements of `rest` (an object line's type code and
// arguments) without building a combined list. Returns what append_encoded_argument does, for any of them.
bool append_encoded_arguments(std::string& out, const Json& first, const Json& rest);

}  // namespace velk::parser
