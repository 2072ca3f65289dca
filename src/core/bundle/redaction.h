#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/json.h"

namespace velk::bundle {

// What stands in a support bundle where a secret was: the diff's own mask, so that one mark means "a
// secret was here" wherever support reads it.
inline constexpr std::string_view REDACTED = "***";

// A copy of the document with every password it holds (the server's, the USB service password, the
// Wi-Fi password, each user's code) replaced by REDACTED. Empty secrets stay empty: a marker there would
// tell support that a password was set where none was. Everything else, the structure included, is kept.
Json redacted_document(const Json& document);

// The secret texts the document holds, longest first, each once.
std::vector<std::string> secret_values(const Json& document);

// A configuration text (decoded) with its secrets redacted. A text that converts is written again from its
// redacted document; one that does not is redacted line by line, every line that can hold a password
// masked after its first '=', so that nothing secret survives a text the parser refuses.
std::string redacted_config_text(std::string_view text);

// A free text (a log, a journal) with anything secret masked: the texts in `secrets` wherever they stand
// (a text of one or two characters only where it stands alone, so that short codes do not blank out every
// number), a login's "USBPASS=" value, and every configuration line inside a line masked as failure
// messages mask it.
std::string masked_text(std::string_view text, std::span<const std::string> secrets);

}  // namespace velk::bundle
