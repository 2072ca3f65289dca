/*
 * Runs a small heating model and renders its condition as state line fields. Asking for state
 * lines first moves the model forward to the given time in short steps, then hands the shared line
 * builder a callback that formats objects from the circuits, flow temperature and burner. A host
 * command changes just a circuit's target, which later steps work towards. One random sequence
 * feeds starting temperatures and measurement noise, so the order of calls affects the values.
 */
#include "sim/plant.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/text/json.h"
#include "sim/state_lines.h"

namespace velk::sim {
namespace {

// How far one step of the model goes, and how much time one look may catch up on: a controller that
// nobody asked for an hour is not simulated second by second for that hour.
constexpr double STEP_SECONDS = 1.0;
// Six hours make about 21,600 steps in one call at the most.
constexpr double MAX_CATCH_UP_SECONDS = 6 * 3600.0;

// The band around a target within which a pump or the burner keeps what it does.
constexpr double ROOM_BAND = 0.25;
constexpr double FLOW_BELOW = 4.0;
constexpr double FLOW_ABOVE = 2.0;

// The offset is 273.0, not 273.15: 22 °C becomes 2950. apply_command() undoes the same offset, so
// the two must change together.
std::int64_t tenths_of_kelvin(double celsius) {
  return std::llround((celsius + 273.0) * 10.0);
}

// An OpenTherm f8.8 value: the number times 256, as two bytes.
std::int64_t f88(double value) {
  // The mask turns a negative value into 16-bit two's complement: -1.0 gives -256, sent as 65280.
  // The clamp keeps the product within a signed 16-bit range.
  return std::llround(std::clamp(value, -127.0, 127.0) * 256.0) & 0xFFFF;
}

std::optional<std::int64_t> id_of(const Json& object) {
  const auto id = object.find("id");
  if (id == object.end() || !id->is_number_integer()) return std::nullopt;
  return id->get<std::int64_t>();
}

const Json& objects_of(const Json& document, const char* type) {
  // Static, because a reference to it is returned: a missing or malformed list then loops as an
  // empty one.
  static const Json none = Json::array();
  const auto found = document.find(type);
  return found != document.end() && found->is_array() ? *found : none;
}

}  // namespace

Plant::Plant(std::uint32_t seed) : random_(0x9E3779B97F4A7C15ull ^ seed) {}

double Plant::noise() {
  // A 64-bit linear congruential step: small, fast and the same on every machine.
  random_ = random_ * 6364136223846793005ull + 1442695040888963407ull;
  // The top 53 bits fit a double exactly and give a number from 0 up to 1, shifted and scaled here
  // to -0.05 up to 0.05.
  return (static_cast<double>(random_ >> 11) / static_cast<double>(1ull << 53) - 0.5) * 0.1;
}

Plant::Circuit& Plant::circuit(std::int64_t id) {
  auto [found, added] = circuits_.try_emplace(id);
  // A new circuit starts about 3 °C too cold, between 18.5 and 19.5 °C for the default target of
  // 22, so its pump starts with the first step.
  if (added) found->second.room = found->second.target - 3.0 + noise() * 10;
  return found->second;
}

void Plant::apply_command(const Json& document, std::string_view text) {
  if (!text.starts_with("#Y")) return;
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return;
  std::int64_t id = 0;
  std::int64_t value = 0;
  try {
    // The prefix check puts `equals` at 2 or later, so the subtraction cannot wrap. Text without a
    // leading number, or a number out of range, makes stoll throw and the command is ignored.
    id = std::stoll(std::string(text.substr(2, equals - 2)));
    value = std::stoll(std::string(text.substr(equals + 1)));
  } catch (const std::exception&) {
    return;
  }
  for (const Json& object : objects_of(document, "heating_circuits")) {
    // An id counts only if the configuration lists it as a heating circuit; commands to other
    // objects create no circuit.
    if (id_of(object) == id) circuit(id).target = static_cast<double>(value) / 10.0 - 273.0;
  }
}

void Plant::advance(const Json& document, Clock::time_point now) {
  // Circuits must exist before the first step, as step() moves just those already in the map.
  for (const Json& object : objects_of(document, "heating_circuits")) {
    if (const auto id = id_of(object)) circuit(*id);
  }
  // The first look only sets the clock, so the model starts from its initial values.
  if (!started_) {
    started_ = true;
    last_ = now;
    return;
  }
  double seconds = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  // `last_` has already moved to `now`, so time beyond the limit is dropped, not caught up by the
  // next call.
  seconds = std::clamp(seconds, 0.0, MAX_CATCH_UP_SECONDS);
  while (seconds > 0) {
    const double dt = std::min(seconds, STEP_SECONDS);
    step(dt);
    seconds -= dt;
  }
}

// The order matters: rooms decide the pumps, pumps the setpoint, setpoint and flow the burner, and
// only then do the temperatures move.
void Plant::step(double dt) {
  elapsed_ += dt;
  // The weather swings between -1 and 5 °C over a simulated day, starting at 2.
  const double outside = 2.0 + 3.0 * std::sin(2 * std::numbers::pi * elapsed_ / 86400.0);
  bool any_pump = false;
  double warmest_target = 0;
  double rooms = 0;
  for (auto& [id, c] : circuits_) {
    // With a target of 22 the pump starts below 21.75 and stops above 22.25; in between it keeps
    // its state.
    if (c.room < c.target - ROOM_BAND) c.pump = true;
    if (c.room > c.target + ROOM_BAND) c.pump = false;
    any_pump = any_pump || c.pump;
    warmest_target = std::max(warmest_target, c.target);
    rooms += c.room;
  }
  // The mean room temperature is what the flow cools towards; 20 stands in when there are no
  // circuits to divide by.
  const double room = circuits_.empty() ? 20.0 : rooms / static_cast<double>(circuits_.size());
  // A weather-compensated flow setpoint while something calls for heat.
  setpoint_ = any_pump ? std::clamp(20.0 + 1.4 * (warmest_target - outside), 30.0, 70.0) : 0.0;
  // A 22 °C target at 2 °C outside gives a setpoint of 48: the burner lights below 44 and goes out
  // above 50.
  if (any_pump && flow_ < setpoint_ - FLOW_BELOW) burner_ = true;
  if (!any_pump || flow_ > setpoint_ + FLOW_ABOVE) burner_ = false;
  // Five degrees short of the setpoint asks for 50 %; while burning, demand never falls below 10
  // %.
  const double wanted = burner_ ? std::clamp(20.0 + (setpoint_ - flow_) * 6.0, 10.0, 100.0) : 0.0;
  // A lag of about 20 seconds: a full one-second step closes a twentieth of the gap.
  modulation_ += (wanted - modulation_) * std::min(1.0, dt / 20.0);
  // Full modulation heats the flow by 0.3 °C a second, and running pumps carry heat away four
  // times as fast.
  flow_ += ((burner_ ? modulation_ * 0.003 : 0.0) - (flow_ - room) * (any_pump ? 0.004 : 0.001)) * dt;
  for (auto& [id, c] : circuits_) {
    c.room += ((c.pump ? (flow_ - c.room) * 0.0004 : 0.0) - (c.room - outside) * 0.00005) * dt;
  }
}

std::vector<std::string> Plant::state_lines(const Json& document, Clock::time_point now) {
  // Must come before the rooms are copied and before the callback looks up circuits, since it
  // creates them.
  advance(document, now);
  const double outside = 2.0 + 3.0 * std::sin(2 * std::numbers::pi * elapsed_ / 86400.0);
  std::vector<double> rooms;
  for (const auto& [id, c] : circuits_) rooms.push_back(c.room);
  std::size_t wired = 0;
  return sim::state_lines(
      document, [&](std::string_view type, const Json& object) -> std::optional<std::string> {
        const auto id = id_of(object);
        if (!id) return std::nullopt;
        // One noisy reading fills both fields, so they agree.
        const auto temperature = [&](double celsius) {
          const std::int64_t now_t = tenths_of_kelvin(celsius + noise());
          return std::to_string(now_t) + "," + std::to_string(now_t) + ",0,1";
        };
        if (type == "heating_circuits") {
          const Circuit& c = circuit(*id);
          // No call for heat is reported as plain 0, not as 0 °C, which would be 2730.
          return std::to_string(setpoint_ > 0 ? tenths_of_kelvin(setpoint_) : 0) + "," +
                 std::to_string(tenths_of_kelvin(c.target)) + ",0,0,0,3";
        }
        if (type == "pumps") {
          // The n-th pump runs with the n-th circuit.
          const std::size_t n = static_cast<std::size_t>(std::distance(
              objects_of(document, "pumps").begin(),
              std::find_if(objects_of(document, "pumps").begin(), objects_of(document, "pumps").end(),
                           [&](const Json& p) { return id_of(p) == id; })));
          bool run = false;
          std::size_t i = 0;
          for (const auto& [cid, c] : circuits_) {
            // Circuits count in ascending id order and pumps share them in turn: with two
            // circuits, the third pump follows the first circuit.
            if (i++ == n % std::max<std::size_t>(circuits_.size(), 1)) run = c.pump;
          }
          return std::to_string(run ? 1 : 0);
        }
        if (type == "wired_temperature_sensors") {
          // The first reads the flow, the others the rooms in turn.
          const std::size_t n = wired++;
          if (n == 0 || rooms.empty()) return temperature(n == 0 ? flow_ : outside);
          return temperature(rooms[(n - 1) % rooms.size()]);
        }
        if (type == "analog_temperature_sensors") return temperature(outside);
        if (type == "boiler_adapters") {
          // Present: status flags, modulation, flow and return temperatures, control setpoint.
          constexpr int mask = 1 << 0 | 1 << 2 | 1 << 5 | 1 << 8 | 1 << 9;
          // Indexed by the same numbers as the mask's bits; items whose bit is clear stay 0.
          std::vector<std::int64_t> items(17, 0);
          const std::int64_t master = 1;                                     // central heating enabled
          const std::int64_t slave = (burner_ ? 2 : 0) | (burner_ ? 8 : 0);  // heating, flame
          // Master flags go in the high byte: with the burner on, 256 + 10 = 266.
          items[0] = master << 8 | slave;
          items[2] = f88(modulation_);
          items[5] = f88(flow_ + noise());
          items[8] = f88(flow_ - (burner_ ? 8.0 : 3.0) + noise());
          items[9] = f88(setpoint_);
          std::string line = "0," + std::to_string(mask);
          for (const std::int64_t item : items) line += "," + std::to_string(item);
          return line + ",17";
        }
        return std::nullopt;
      });
}

}  // namespace velk::sim
