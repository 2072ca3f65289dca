#include "device/hidapi_backend.h"

#include <hidapi.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cwchar>
#include <mutex>
#include <thread>
#include <utility>

#include "core/text/utf8.h"
#include "platform/files.h"

namespace velk::device {
namespace {

// hidapi keeps library-wide state (its initialisation, the enumeration, the last error) and a device's
// last error, which a read and a write of that device both set: every call into it, from the hot-plug
// listing, the job thread or a device's reader, is made under this one lock.
std::mutex& library_lock() {
  static std::mutex lock;
  return lock;
}

// A read never waits inside the library, which would hold the lock: it looks for a report and, when
// there is none, waits outside. Soon after an answer the next report is likely close behind.
constexpr auto POLL_BUSY = std::chrono::microseconds(500);
constexpr auto POLL_IDLE = std::chrono::milliseconds(5);
constexpr auto BUSY_SPELL = std::chrono::milliseconds(200);

// hidapi gives its strings as wide characters: UTF-32 on Linux, UTF-16 on Windows, where a character
// beyond the first 65536 comes as a pair of surrogates.
std::string narrow(const wchar_t* text) {
  std::string out;
  if (text == nullptr) return out;
  for (; *text != L'\0'; ++text) {
    auto code = static_cast<char32_t>(*text);
    if constexpr (sizeof(wchar_t) == 2) {
      const auto low = static_cast<char32_t>(text[1]);
      if (code >= 0xD800 && code <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        ++text;
      }
    }
    text::append_utf8(out, code);
  }
  return out;
}

// The caller holds library_lock().
std::string error_text(hid_device* device) {
  return narrow(hid_error(device));
}

class HidapiDevice : public HidDevice {
 public:
  HidapiDevice(hid_device* handle, HidDeviceInfo info, ReportHandler on_report, DeviceErrorHandler on_error)
      : handle_(handle),
        info_(std::move(info)),
        on_report_(std::move(on_report)),
        on_error_(std::move(on_error)) {
    reader_ = std::thread([this] { read_loop(); });
  }
  ~HidapiDevice() override { close(); }

  const HidDeviceInfo& info() const override { return info_; }

  void write_report(protocol::ByteView report) override {
    const std::lock_guard lock(library_lock());
    if (handle_ == nullptr) throw HidError("the device is closed");
    if (hid_write(handle_, report.data(), report.size()) < 0) {
      throw HidError("cannot send to " + info_.product_name + ": " + error_text(handle_));
    }
  }

  void close() override {
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    const std::lock_guard lock(library_lock());
    if (handle_ != nullptr) hid_close(std::exchange(handle_, nullptr));
  }

 private:
  void read_loop() {
    std::array<unsigned char, 65> buffer{};
    auto last_report = std::chrono::steady_clock::now() - BUSY_SPELL;
    while (!stopping_) {
      int count = 0;
      std::string error;
      {
        const std::lock_guard lock(library_lock());
        count = hid_read_timeout(handle_, buffer.data(), buffer.size(), 0);
        if (count < 0) error = error_text(handle_);
      }
      if (count < 0) {
        on_error_("the controller stopped answering: " + error);
        return;
      }
      if (count > 0) {
        last_report = std::chrono::steady_clock::now();
        on_report_(protocol::ByteView(buffer.data(), static_cast<std::size_t>(count)));
        continue;
      }
      const bool busy = std::chrono::steady_clock::now() - last_report < BUSY_SPELL;
      if (busy) {
        std::this_thread::sleep_for(POLL_BUSY);
      } else {
        std::this_thread::sleep_for(POLL_IDLE);
      }
    }
  }

  hid_device* handle_;
  const HidDeviceInfo info_;
  const ReportHandler on_report_;
  const DeviceErrorHandler on_error_;
  std::atomic<bool> stopping_ = false;
  std::thread reader_;
};

}  // namespace

HidapiBackend::HidapiBackend() {
  const std::lock_guard lock(library_lock());
  hid_init();
}

HidapiBackend::~HidapiBackend() {
  const std::lock_guard lock(library_lock());
  hid_exit();
}

std::vector<HidDeviceInfo> HidapiBackend::enumerate(std::uint16_t vendor_id) {
  std::vector<HidDeviceInfo> found;
  const std::lock_guard lock(library_lock());
  hid_device_info* list = hid_enumerate(vendor_id, 0);
  for (const hid_device_info* item = list; item != nullptr; item = item->next) {
    found.push_back({item->vendor_id, item->product_id, narrow(item->product_string),
                     narrow(item->serial_number), item->path != nullptr ? item->path : ""});
  }
  hid_free_enumeration(list);
  return found;
}

std::unique_ptr<HidDevice> HidapiBackend::open(const HidDeviceInfo& info, ReportHandler on_report,
                                               DeviceErrorHandler on_error) {
  hid_device* handle = nullptr;
  std::string why;
  {
    const std::lock_guard lock(library_lock());
    handle = hid_open_path(info.path.c_str());
    if (handle == nullptr) why = error_text(nullptr);
  }
  if (handle == nullptr) {
    // The device is there, but the system gives it to root only until the udev rule is installed.
    if (platform::exists_without_read_write_access(info.path)) {
      throw HidError("no permission to open " + info.path + " (" + info.product_name +
                     "): install the udev rule packaging/" + UDEV_RULE_FILE + " into " + UDEV_RULE_FOLDER +
                     ", then run 'udevadm control --reload' and plug the controller in again");
    }
    throw HidError("cannot open " + info.path + " (" + info.product_name + "): " + why);
  }
  return std::make_unique<HidapiDevice>(handle, info, std::move(on_report), std::move(on_error));
}

}  // namespace velk::device
