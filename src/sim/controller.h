#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/protocol/bytes.h"
#include "core/protocol/controller_texts.h"
#include "core/protocol/message.h"
#include "sim/faults.h"
#include "sim/file_system.h"
#include "sim/identity.h"
#include "sim/plant.h"

namespace velk::sim {

using protocol::CONFIG_FILE;

class Unplugged : public std::runtime_error {
 public:
  Unplugged() : std::runtime_error("the controller was unplugged") {}
};

// A controller as the host sees it through 64-byte HID reports: its file system with "0:config.txt",
// its answers to texts (states, login, object and counter lines, commands, restart) and the faults that
// tests inject. Thread-safe: the host writes from any thread, tests inspect from theirs.
class Controller {
 public:
  // Receives each input report (64 bytes, report id first).
  using ReportSink = std::function<void(protocol::Bytes report)>;
  using GoneHandler = std::function<void()>;

  // `config_file` is the content of "0:config.txt" (Windows-1251); none means the file is absent.
  explicit Controller(Identity identity, std::optional<std::string> config_file = std::nullopt);

  const Identity& identity() const { return identity_; }

  // The host side. `gone` is called once when the controller is unplugged while attached.
  void attach(ReportSink sink, GoneHandler gone);
  void detach();
  // One output report of the host. Fails with Unplugged once the controller is gone.
  void receive_report(protocol::ByteView report);

  bool plugged() const;
  void unplug();
  void plug_in();

  // From now on its states change as a heating installation's do (see Plant), the same for the same seed.
  void set_living(std::uint32_t seed);
  // From now on a state request is answered with these lines, as a site's controller answered one once
  // (a support bundle's snapshot); commands change nothing in them.
  void set_state_snapshot(std::vector<std::string> lines);

  // The service password that a login must give; none accepts every login.
  void set_password(std::optional<std::string> password);
  // Data bytes per content message of a read.
  void set_content_piece(std::size_t bytes);
  void set_faults(Faults faults);
  Faults faults() const;

  // Makes the folder the controller's disk: its files are read now, and every change the host makes is
  // written back, so that the disk outlives the process.
  void keep_disk_in(const std::filesystem::path& folder);

  void put_file(const std::string& name, protocol::Bytes content);
  std::optional<protocol::Bytes> file(const std::string& name) const;
  std::vector<std::string> file_names() const;

  // The text form of every request received, logins cut after "USBPASS=".
  std::vector<std::string> requests() const;
  // The texts received, logins excepted, in order.
  std::vector<std::string> texts() const;
  // Every request frame as it arrived.
  std::vector<protocol::Bytes> frames() const;
  int reboots() const;
  bool logged_in() const;

 private:
  void handle(const protocol::Message& message);
  // Answers a file request with the error code that the faults give it; false when they give none.
  bool answered_with_fault(const protocol::Message& message);
  void handle_text(const protocol::Message& message);
  void answer(const protocol::Message& message);
  void flush();
  void reboot();
  void unplug_locked();
  void sync_disk();

  const Identity identity_;
  mutable std::mutex mutex_;
  ReportSink sink_;
  GoneHandler gone_;
  bool plugged_ = true;
  bool muted_ = false;
  bool losing_ = false;  // the request being handled is carried out, its answer lost
  Faults faults_;
  FileSystem files_;
  std::optional<std::string> password_;
  bool logged_in_ = false;
  std::size_t content_piece_ = 44;
  protocol::Bytes in_;
  protocol::Bytes out_;
  std::vector<std::string> requests_;
  std::vector<std::string> texts_;
  std::vector<protocol::Bytes> frames_;
  int reboots_ = 0;
  std::optional<std::filesystem::path> disk_folder_;
  std::optional<Plant> plant_;
  std::optional<std::vector<std::string>> snapshot_;
  bool disk_changed_ = false;
};

}  // namespace velk::sim
