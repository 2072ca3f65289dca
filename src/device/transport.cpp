#include "device/transport.h"

#include <QtGlobal>
#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "core/protocol/frame.h"
#include "core/protocol/message_errors.h"
#include "core/protocol/text_messages.h"
#include "device/device_errors.h"

namespace velk::device {
namespace {

bool is_object_line(std::string_view text) {
  if (!text.starts_with("#Z")) return false;
  std::size_t end = 2;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end > 2 && end < text.size() && (text[end] == '=' || text[end] == ':');
}

std::string logged_form(const protocol::Message& message) {
  const auto* text = message.as<protocol::TextMessage>();
  if (text == nullptr) return message.to_string();
  if (!text->text.starts_with("USBPASS=") && !is_object_line(text->text)) return message.to_string();
  const std::size_t cut = text->text.find_first_of(text->text.starts_with("USBPASS=") ? "=" : "=:");
  const std::string shown = text->text.substr(0, cut + 1) + "***";
  return message.text_form("text=\"" + shown + "\"");
}

}  // namespace

std::vector<std::string> get_all_velks_com(HidBackend& backend) {
  std::vector<std::string> ports;
  for (const std::uint16_t vendor : {mbed_vendor_id, mbed_vendor_id_T591}) {
    for (const HidDeviceInfo& info : backend.enumerate(vendor))
      ports.push_back(info.product_name + "#" + info.serial_number);
  }
  return ports;
}

std::vector<std::string> get_all_velks_com() {
  return get_all_velks_com(default_backend());
}

std::optional<HidDeviceInfo> get_device_by_serial(HidBackend& backend, std::string_view serial) {
  for (const std::uint16_t vendor : {mbed_vendor_id, mbed_vendor_id_T591}) {
    for (HidDeviceInfo& info : backend.enumerate(vendor)) {
      if (info.serial_number == serial) return std::move(info);
    }
  }
  return std::nullopt;
}

std::string serial_of_port(std::string_view port) {
  const std::size_t hash = port.find('#');
  if (hash == std::string_view::npos)
    throw DeviceError("port entry", "the port entry '" + std::string(port) + "' has no '#'");
  const std::size_t end = port.find('#', hash + 1);
  return std::string(
      port.substr(hash + 1, end == std::string_view::npos ? std::string_view::npos : end - hash - 1));
}

std::vector<protocol::Bytes> reports_of_frame(protocol::ByteView frame) {
  std::vector<protocol::Bytes> reports;
  for (std::size_t done = 0; done < frame.size(); done += REPORT_DATA_SIZE) {
    const std::size_t length = std::min(REPORT_DATA_SIZE, frame.size() - done);
    protocol::Bytes report(REPORT_SIZE, 0);
    report[0] = OUTPUT_REPORT_ID;
    report[1] = static_cast<std::uint8_t>(length);
    std::copy_n(frame.begin() + static_cast<long>(done), length, report.begin() + 2);
    reports.push_back(std::move(report));
  }
  return reports;
}

std::string outgoing_log_text(protocol::ByteView frame, bool use_standard) {
  std::string text = "<< [";
  try {
    const auto extracted = protocol::extractAllFromBinary(frame, use_standard);
    for (std::size_t i = 0; i < extracted.messages.size(); ++i) {
      if (i > 0) text += ", ";
      text += logged_form(*extracted.messages[i]);
    }
  } catch (const protocol::MessageError& e) {
    text += std::string("undecodable frame: ") + e.what();
  }
  return text + "]";
}

void send_message(HidDevice& device, protocol::ByteView frame, bool use_standard) {
  qInfo("%s", outgoing_log_text(frame, use_standard).c_str());
  const std::lock_guard lock(device.send_lock());
  for (const protocol::Bytes& report : reports_of_frame(frame)) device.write_report(report);
}

}  // namespace velk::device
