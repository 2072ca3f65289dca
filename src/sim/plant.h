#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/json.h"

namespace velk::sim {

// A heating installation behind a simulated controller, so that its states change as a real one's do:
// rooms warming towards their circuits' targets and cooling towards the weather, a flow temperature
// following the boiler's setpoint with inertia, pumps and the burner switching with hysteresis, the
// boiler's modulation following demand, a little measurement noise, and a target set by command taking
// visible effect within minutes. Deterministic: the same seed and the same times give the same states.
class Plant {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Plant(std::uint32_t seed);

  // The state lines of the configuration's objects at `now` (see state_lines for the order); objects the
  // model does not move keep the quiet values of a still installation.
  std::vector<std::string> state_lines(const Json& document, Clock::time_point now);
  // A command text of the host ("#Y12=2945" sets heating circuit 12's target to 21.5 °C); others are
  // ignored.
  void apply_command(const Json& document, std::string_view text);

 private:
  struct Circuit {
    double target = 22.0;  // °C
    double room = 0;       // °C
    bool pump = false;
  };
  void advance(const Json& document, Clock::time_point now);
  void step(double seconds);
  double noise();
  Circuit& circuit(std::int64_t id);

  std::uint64_t random_;
  bool started_ = false;
  Clock::time_point last_{};
  double elapsed_ = 0;  // seconds since the first look
  std::map<std::int64_t, Circuit> circuits_;
  double flow_ = 35.0;  // °C
  double setpoint_ = 0;
  bool burner_ = false;
  double modulation_ = 0;  // %
};

}  // namespace velk::sim
