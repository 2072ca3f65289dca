/*
 * Fetches a controller's configuration text paired with a serial number, either live through a
 * DeviceSession or from the history repository. Both paths end in text::decode_config_file, so a
 * caller handles the result alike whichever source it chose. Failures leave as exceptions.
 */
#include "cli/device/device_config_source.h"

#include "cli/device/device_session.h"
#include "core/text/cp1251.h"
#include "device/history_records.h"
#include "device/transport.h"

namespace velk::cli {

DeviceConfiguration read_device_configuration(const std::optional<std::string>& serial, bool password_stdin) {
  DeviceSession session;
  session.open(serial);
  session.login(password_stdin);
  const QByteArray bytes = session.load();
  return {
      text::decode_config_file(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
      device::serial_of_port_or_empty(session.port())};
}

DeviceConfiguration read_history_configuration(const std::string& serial_at_version) {
  // A serial may hold an '@' of its own; a version never does.
  const std::size_t at = serial_at_version.rfind('@');
  // Without an '@' the position is npos, and substr(0, npos) is the whole argument. "A@1@v2"
  // splits at the last '@' into serial "A@1" and version "v2".
  const std::string serial = serial_at_version.substr(0, at);
  const history::Repository history = device::open_history();
  std::string bytes;
  if (at == std::string::npos) {
    const auto newest = history.newest(serial);
    if (!newest) throw history::HistoryError("the history has no version of the controller " + serial);
    bytes = *newest;
  } else {
    bytes = history.show(serial_at_version.substr(at + 1), serial);
  }
  return {text::decode_config_file(bytes), serial};
}

}  // namespace velk::cli
