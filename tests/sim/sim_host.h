#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "core/protocol/frame.h"
#include "core/protocol/messages.h"
#include "sim/controller.h"

namespace velk::sim::test {

// Talks to a controller the way the host does, without threads: every answer arrives while the request
// is being written.
class SimHost {
 public:
  explicit SimHost(std::shared_ptr<Controller> controller) : controller_(std::move(controller)) {
    controller_->attach([this](protocol::Bytes report) { reports_.push_back(std::move(report)); }, [] {});
  }
  ~SimHost() { controller_->detach(); }

  // Sends one message and gives back every message of the answer.
  std::vector<std::unique_ptr<protocol::Message>> ask(const protocol::Message& request) {
    const protocol::Bytes frame = request.to_binary(controller_->identity().use_standard());
    for (std::size_t done = 0; done < frame.size(); done += 62) {
      const std::size_t length = std::min<std::size_t>(62, frame.size() - done);
      protocol::Bytes report(64, 0);
      report[0] = 1;
      report[1] = static_cast<std::uint8_t>(length);
      std::copy_n(frame.begin() + static_cast<long>(done), length, report.begin() + 2);
      controller_->receive_report(report);
    }
    protocol::Bytes stream;
    for (const auto& report : reports_)
      stream.insert(stream.end(), report.begin() + 2, report.begin() + 2 + report[1]);
    reports_.clear();
    return protocol::extractAllInPlace(stream, controller_->identity().use_standard());
  }

  std::vector<protocol::Bytes> reports_;

 private:
  std::shared_ptr<Controller> controller_;
};

}  // namespace velk::sim::test
