#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/bytes.h"
#include "core/protocol/hid_reports.h"
#include "device/hid_backend.h"

namespace velk::device {

inline constexpr std::uint16_t mbed_vendor_id = 1155;       // wide-address header
inline constexpr std::uint16_t mbed_vendor_id_T591 = 8137;  // standard header

using protocol::OUTPUT_REPORT_ID;
using protocol::REPORT_DATA_SIZE;
using protocol::REPORT_SIZE;

// The connected controllers: vendor 1155 first, then 8137, each in the order the host interface gives
// them. Fails with HidError when the backend cannot list the devices.
std::vector<HidDeviceInfo> list_controllers(HidBackend& backend);
// "product name#serial number".
std::string port_entry(const HidDeviceInfo& info);

// Port entries of the connected controllers, in list_controllers' order. Fails as it does.
std::vector<std::string> get_all_velks_com(HidBackend& backend);
// The same through default_backend(): fails also with DeviceError when VELK_SIMULATOR cannot be read.
std::vector<std::string> get_all_velks_com();

// The first device of either vendor with that serial number. Fails with HidError when the backend cannot
// list the devices.
std::optional<HidDeviceInfo> get_device_by_serial(HidBackend& backend, std::string_view serial);

// The serial number of a port entry: from after the first "#" up to the next one. Fails with
// DeviceError when the entry has no "#".
std::string serial_of_port(std::string_view port);
// The same, empty for an entry without a serial number (an entry typed by hand, an old setting).
std::string serial_of_port_or_empty(std::string_view port);

using protocol::reports_of_frame;

// The "<< " log text of an outgoing frame: its messages in their text form, logins and object lines
// cut after their first "=" so that no password reaches the log.
std::string outgoing_log_text(protocol::ByteView frame, bool use_standard);

// Logs the frame and sends its reports one after another. Fails with HidError when a report cannot be
// sent. The caller may hold the worker lock; the per-device send lock is taken here, inside it.
void send_message(HidDevice& device, protocol::ByteView frame, bool use_standard);

}  // namespace velk::device
