// Who the technician is when they have not said: the system's account.
#include <cstdlib>
#include <string>

#include "history/history.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace velk::history {
namespace {

// On POSIX the password entry is asked before USER. The fixed word at the end gives the e-mail a
// part before the "@" when the system names nobody.
std::string login_name() {
#ifdef _WIN32
  const char* name = std::getenv("USERNAME");
  return name != nullptr && *name != '\0' ? name : "technician";
#else
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr)
    return entry->pw_name;
  const char* name = std::getenv("USER");
  return name != nullptr && *name != '\0' ? name : "technician";
#endif
}

std::string host_name() {
#ifdef _WIN32
  const char* name = std::getenv("COMPUTERNAME");
  return name != nullptr && *name != '\0' ? name : "localhost";
#else
  char name[256] = {};
  // One byte less than the zeroed array is offered, so a name cut short still ends in a zero.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
#endif
}

}  // namespace

std::string system_user_name() {
#ifndef _WIN32
  // GECOS: "Full Name,room,work phone,home phone,other".
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_gecos != nullptr) {
    const std::string gecos = entry->pw_gecos;
    // Without a comma find gives npos and substr keeps the whole field.
    const std::string full = gecos.substr(0, gecos.find(','));
    // A field such as ",,," has no full name, so the login name is used.
    if (!full.empty()) return full;
  }
#endif
  return login_name();
}

std::string system_user_email() {
  return login_name() + "@" + host_name();
}

}  // namespace velk::history
