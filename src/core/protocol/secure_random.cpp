/*
 * Fills a buffer from the system's random source and returns it only when completely filled; a
 * failure throws, so callers never receive partly random bytes.
 */
#include "core/protocol/secure_random.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <bcrypt.h>
#ifdef _MSC_VER
#pragma comment(lib, "bcrypt.lib")
#endif
#else
#include <sys/random.h>
#endif

namespace velk::protocol {

Bytes secure_random_bytes(std::size_t count) {
  Bytes out(count);
#ifdef _WIN32
  const NTSTATUS status =
      BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (!BCRYPT_SUCCESS(status)) {
    throw std::system_error(static_cast<int>(status), std::system_category(), "BCryptGenRandom");
  }
#else
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than requested, so each pass asks for the remainder.
  while (filled < out.size()) {
    const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      // A signal interrupted the call before it delivered anything; this is no failure, so it
      // tries again.
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
#endif
  return out;
}

}  // namespace velk::protocol
