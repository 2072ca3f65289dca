/*
 * Splits a time into UTC fields and formats them in a fixed buffer, which holds 63 characters of
 * text.
 */
#include "platform/utc_time.h"

#include <array>

namespace velk::platform {

std::string utc_time_text(std::time_t time, const char* format) {
  std::tm parts{};
#ifdef _WIN32
  gmtime_s(&parts, &time);
#else
  gmtime_r(&time, &parts);
#endif
  std::array<char, 64> text{};
  std::strftime(text.data(), text.size(), format, &parts);
  return text.data();
}

}  // namespace velk::platform
