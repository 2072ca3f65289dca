// The living installation behind a simulated controller: it moves as heating does, every state line it
// gives decodes, a target set by command takes effect, and the same seed gives the same states.
#include "sim/plant.h"

#include <gtest/gtest.h>

#include "core/parser/config_document.h"
#include "core/state/parse_state.h"

namespace velk::sim {
namespace {

using namespace std::chrono_literals;

const Json DOCUMENT = parser::config_dict_from_text(
                          "#Z1=1,'Подача',1,0,0,0,0,0,0,0,0,0\r\n"
                          "#Z2=1,'Гостиная',2,0,0,0,0,0,0,0,0,0\r\n"
                          "#Z5=17,'Насос',7,90000\r\n"
                          "#Z7=6,'Котёл',0,0,0,0,0,0,0,0\r\n"
                          "#Z12=16,'Радиаторы',0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n")
                          .document;

// The records of every line at `at`, by object id.
std::map<std::int64_t, Json> records(Plant& plant, Plant::Clock::time_point at) {
  std::map<std::int64_t, Json> out;
  for (const std::string& line : plant.state_lines(DOCUMENT, at)) {
    const auto decoded = state::parse_state(DOCUMENT, line);
    EXPECT_TRUE(decoded.has_value()) << line;
    if (decoded) out[decoded->object_id] = decoded->record;
  }
  return out;
}

TEST(Plant, HeatsTheRoomsTowardsTheTargetsAndFollowsANewTarget) {
  Plant plant(7);
  const auto start = Plant::Clock::time_point{};
  auto now = records(plant, start);
  ASSERT_EQ(now.size(), 5u);
  const double room_at_start = now[2]["curr_temp"].get<double>();
  EXPECT_NEAR(now[12]["target_temp"].get<double>(), 22.0, 1e-9);

  // Twenty minutes later the room is warmer, the pump has run and the boiler has fired.
  bool pumped = false;
  bool fired = false;
  for (auto t = start; t <= start + 20min; t += 30s) {
    now = records(plant, t);
    pumped = pumped || now[5]["run"].get<bool>();
    fired = fired || now[7]["ot"].value("rml", 0.0) > 0;
  }
  EXPECT_TRUE(pumped);
  EXPECT_TRUE(fired);
  EXPECT_GT(now[2]["curr_temp"].get<double>(), room_at_start + 1.0);

  // A lower target: the pump stops, and the room cools towards it.
  plant.apply_command(DOCUMENT, "#Y12=2880");  // 15 °C
  now = records(plant, start + 21min);
  EXPECT_NEAR(now[12]["target_temp"].get<double>(), 15.0, 1e-9);
  const double warm = now[2]["curr_temp"].get<double>();
  now = records(plant, start + 3h);
  EXPECT_FALSE(now[5]["run"].get<bool>());
  EXPECT_LT(now[2]["curr_temp"].get<double>(), warm - 0.5);
}

TEST(Plant, TheSameSeedAndTimesGiveTheSameStates) {
  Plant a(3);
  Plant b(3);
  Plant other(4);
  bool differs = false;
  for (auto t = Plant::Clock::time_point{}; t < Plant::Clock::time_point{} + 10min; t += 17s) {
    const auto lines = a.state_lines(DOCUMENT, t);
    EXPECT_EQ(lines, b.state_lines(DOCUMENT, t));
    differs = differs || lines != other.state_lines(DOCUMENT, t);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace velk::sim
