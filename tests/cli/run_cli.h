#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace velk::test {

struct CliResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A path from UTF-8 text on every system (std::filesystem::path(std::string) takes the ANSI code page on
// Windows).
inline std::filesystem::path utf8_path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new empty folder for one test, named after `prefix`; the caller removes it.
inline std::filesystem::path make_temp_folder(const std::string& prefix) {
#ifdef _WIN32
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto folder = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("cannot create a temporary folder");
#else
  std::string name = "/tmp/" + prefix + "-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return name;
#endif
}

inline void set_env(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

inline void unset_env(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");  // an empty value removes the variable
#else
  unsetenv(name);
#endif
}

// The simulated controllers that VELK_SIMULATOR describes ("8137:SIM001:FOLDER;8137:SIM002:FILE"), asking
// for no service password, for as long as this lives.
class SimulatedControllers {
 public:
  explicit SimulatedControllers(const std::string& controllers) {
    set_env("VELK_SIMULATOR", controllers);
    unset_env("VELK_SIMULATOR_PASSWORD");
    unset_env("VELK_SERVICE_PASSWORD");
  }
  ~SimulatedControllers() {
    unset_env("VELK_SIMULATOR");
    unset_env("VELK_SIMULATOR_PASSWORD");
    unset_env("VELK_SERVICE_PASSWORD");
  }
  SimulatedControllers(const SimulatedControllers&) = delete;
  SimulatedControllers& operator=(const SimulatedControllers&) = delete;
};

#ifdef _WIN32
namespace detail {

inline std::wstring wide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

// One argument of a command line as the C runtime splits it again: quoted when it holds blanks or
// quotes, a quote escaped with a backslash, and backslashes doubled only where a quote follows them.
inline std::wstring quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

inline HANDLE inheritable_file(const std::filesystem::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE handle =
      CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, &inherit,
                  write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open a file for velk's standard streams");
  return handle;
}

}  // namespace detail
#endif

// Runs the built `velk` with the given arguments and standard input; no shell is involved, so arguments
// pass exactly as given. With `standard_output` the program writes there (a device such as /dev/full)
// and `out` stays empty.
inline CliResult run_cli(const std::vector<std::string>& args, const std::string& input = "",
                         const std::optional<std::filesystem::path>& standard_output = std::nullopt) {
  const std::filesystem::path dir = make_temp_folder("velk-cli");
  const auto in_path = dir / "in";
  const auto out_path = standard_output.value_or(dir / "out");
  const auto err_path = dir / "err";
  std::ofstream(in_path, std::ios::binary) << input;
  CliResult result;

#ifdef _WIN32
  std::wstring program = std::filesystem::path(VELK_CLI_PATH).make_preferred().wstring();
  std::wstring command_line = detail::quoted(program);
  for (const auto& arg : args) command_line += L" " + detail::quoted(detail::wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = detail::inheritable_file(in_path, false);
  startup.hStdOutput = detail::inheritable_file(out_path, true);
  startup.hStdError = detail::inheritable_file(err_path, true);
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) result.exit_code = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
#else
  std::fflush(nullptr);  // unflushed output would be copied into the child
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(in_path.c_str(), "rb", stdin) || !std::freopen(out_path.c_str(), "wb", stdout) ||
        !std::freopen(err_path.c_str(), "wb", stderr)) {
      _exit(127);
    }
    std::vector<char*> argv;
    std::string program = VELK_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif

  if (!standard_output) result.out = read_whole_file(out_path);
  result.err = read_whole_file(err_path);
  std::filesystem::remove_all(dir);
  return result;
}

}  // namespace velk::test
