/*
 * Finds controllers through a HID backend, names them by port entries and sends them frames. A
 * port entry joins product name and serial number with "#"; the serial is cut back out of it and
 * looked up among the devices of both vendors. An outgoing frame is decoded once for the log, then
 * split into reports and written.
 */
#include "device/transport.h"

#include <QtGlobal>
#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "core/protocol/controller_texts.h"
#include "core/protocol/frame.h"
#include "core/protocol/message_errors.h"
#include "core/protocol/text_messages.h"
#include "device/device_errors.h"

namespace velk::device {

std::vector<HidDeviceInfo> list_controllers(HidBackend& backend) {
  std::vector<HidDeviceInfo> found;
  for (const std::uint16_t vendor : {mbed_vendor_id, mbed_vendor_id_T591}) {
    for (HidDeviceInfo& info : backend.enumerate(vendor)) found.push_back(std::move(info));
  }
  return found;
}

std::string port_entry(const HidDeviceInfo& info) {
  return info.product_name + "#" + info.serial_number;
}

std::vector<std::string> get_all_velks_com(HidBackend& backend) {
  std::vector<std::string> ports;
  for (const HidDeviceInfo& info : list_controllers(backend)) ports.push_back(port_entry(info));
  return ports;
}

std::vector<std::string> get_all_velks_com() {
  return get_all_velks_com(default_backend());
}

std::optional<HidDeviceInfo> get_device_by_serial(HidBackend& backend, std::string_view serial) {
  for (const std::uint16_t vendor : {mbed_vendor_id, mbed_vendor_id_T591}) {
    for (HidDeviceInfo& info : backend.enumerate(vendor)) {
      // Returning here skips the second vendor when the first already has the serial.
      if (info.serial_number == serial) return std::move(info);
    }
  }
  return std::nullopt;
}

std::string serial_of_port(std::string_view port) {
  const std::size_t hash = port.find('#');
  if (hash == std::string_view::npos)
    throw DeviceError("port entry", "the port entry '" + std::string(port) + "' has no '#'");
  // For "Velk#A12#x" the marks are at 4 and 8, so three characters from 5 give "A12". Without a
  // second "#" the rest of the entry is taken; "Velk#" gives an empty serial.
  const std::size_t end = port.find('#', hash + 1);
  return std::string(
      port.substr(hash + 1, end == std::string_view::npos ? std::string_view::npos : end - hash - 1));
}

std::string serial_of_port_or_empty(std::string_view port) {
  return port.find('#') == std::string_view::npos ? std::string() : serial_of_port(port);
}

std::string outgoing_log_text(protocol::ByteView frame, bool use_standard) {
  std::string text = "<< [";
  // A frame that cannot be decoded still yields a log line, so the MessageError does not stop
  // send_message() from sending it.
  try {
    const auto extracted = protocol::extractAllFromBinary(frame, use_standard);
    for (std::size_t i = 0; i < extracted.messages.size(); ++i) {
      if (i > 0) text += ", ";
      text += protocol::logged_form(*extracted.messages[i]);
    }
  } catch (const protocol::MessageError& e) {
    text += std::string("undecodable frame: ") + e.what();
  }
  return text + "]";
}

void send_message(HidDevice& device, protocol::ByteView frame, bool use_standard) {
  // Logged before the write, so the line appears even when sending then fails.
  qInfo("%s", outgoing_log_text(frame, use_standard).c_str());
  // Held for the whole frame, so that reports of two frames sent from different threads do not
  // mix.
  const std::lock_guard lock(device.send_lock());
  for (const protocol::Bytes& report : reports_of_frame(frame)) device.write_report(report);
}

}  // namespace velk::device
