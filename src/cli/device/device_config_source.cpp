#include "cli/device/device_config_source.h"

#include "cli/device/device_session.h"
#include "core/text/cp1251.h"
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

}  // namespace velk::cli
