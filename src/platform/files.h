#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace velk::platform {

// Text inside the program is UTF-8. A path made from it reaches the system as the system expects it:
// the bytes unchanged on POSIX, UTF-16 on Windows. std::filesystem::path(std::string) would go through
// the ANSI code page on Windows, where Cyrillic letters are lost on most machines.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

// std::fopen for such a path. Give a binary mode ("rb", "wb"): a text mode changes line ends on Windows.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// A new file at `path`, open for writing in binary mode, that only its owner may read and write (where
// the system has such permissions): created only when nothing stands at `path`, not even a link, so
// that a file planted there is never written through. Null when it cannot be created (errno says why).
std::FILE* create_new_file(const std::filesystem::path& path);

// Whether the device node at `path` exists but this user may not both read and write it (on Linux, a
// hidraw node before its udev rule is installed). Windows hands HID devices to every user: always false.
bool exists_without_read_write_access(const std::string& path);

}  // namespace velk::platform
