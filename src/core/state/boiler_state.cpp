/*
 * Turns a boiler adapter's state line into a JSON record. The text after the dollar sign is split
 * into integers: the first two are the status and the mask, the next seventeen are data item
 * values and the twentieth is the mode. The mask picks the items that become OpenTherm read
 * frames, which the frame parser then decodes, while status and mode are unpacked bit by bit into
 * named flags.
 */
#include "core/state/boiler_state.h"

#include <array>
#include <vector>

#include "core/opentherm/frames.h"
#include "core/state/state_error.h"
#include "core/state/state_line.h"

namespace velk::state {
namespace {

// The adapter's data items by position after status and mask, with their OpenTherm data ids.
constexpr std::array<std::uint8_t, 17> DATA_ITEM_IDS = {0, 5,  17, 18, 19, 25, 26, 27, 28,
                                                        1, 56, 3,  6,  9,  49, 48, 127};

// Item k sits at position 2 + k, so the seventeen items fill 2 to 18 and the mode follows at 19. A
// longer id table would run into the mode.
constexpr std::size_t STATUS = 0;
constexpr std::size_t MASK = 1;
constexpr std::size_t FIRST_ITEM = 2;
constexpr std::size_t MODE = 19;
constexpr std::size_t NUMBERS_READ = 20;

Json status_flags(std::int64_t status, std::int64_t mask) {
  return {
      {"no_adapter_connection", bit(status, 0)}, {"no_boiler_connection", bit(status, 1)},
      {"event_connection_lost", bit(status, 2)}, {"boiler_fail", bit(status, 3)},
      {"event_boiler_fail", bit(status, 4)},     {"no_valid_params", mask == 0},
  };
}

// Either of bits 0 and 1 sets protocol, so a mode of 2 sets it although MODE_AUTO_BIT, which looks
// at bit 0 alone, stays false.
Json mode_flags(std::int64_t mode) {
  return {
      {"protocol", (mode & 3) != 0},
      {"boiler_presence_emulation", bit(mode, 3)},
      {"gate", bit(mode, 4)},
      {"logging", bit(mode, 5)},
      {"ot_packet_identificator", bit(mode, 6)},
      {"no_connection_with_boiler_ebus", bit(mode, 7)},
  };
}

// Frames of the items whose mask bit is set, as the adapter would have read them from the boiler. Fails with
// StateError, naming the item, when its value does not make a frame.
std::vector<opentherm::Frame> present_item_frames(const std::vector<std::int64_t>& numbers) {
  const std::int64_t mask = numbers[MASK];
  std::vector<opentherm::Frame> frames;
  for (std::size_t k = 0; k < DATA_ITEM_IDS.size(); ++k) {
    // A mask of 5 keeps items 0 and 2, with ids 0 and 17; values of unmasked items are not
    // range-checked.
    if (!bit(mask, static_cast<int>(k))) continue;
    const std::int64_t value = numbers[FIRST_ITEM + k];
    if (value < 0 || value > 65535) {
      throw StateError("boiler data item " + std::to_string(k) +
                       " is no 16-bit value: " + std::to_string(value));
    }
    // High byte first: 15400 splits into 60 and 40.
    frames.push_back({opentherm::MSG_TYPE_READ_DATA, DATA_ITEM_IDS[k], static_cast<std::uint8_t>(value / 256),
                      static_cast<std::uint8_t>(value % 256)});
  }
  return frames;
}

}  // namespace

Json parse_boiler_state(std::string_view line) {
  const auto field_text = field_text_of(line);
  if (!field_text) throw ParsingError("Не хватает знака доллара");
  const ArgumentFields list(*field_text);
  std::vector<std::int64_t> numbers;
  numbers.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) numbers.push_back(list.integer(i));
  // Must come before any fixed position is read; numbers past the twentieth are converted but not
  // used.
  if (numbers.size() < NUMBERS_READ) {
    throw StateError("a boiler adapter's state needs " + std::to_string(NUMBERS_READ) +
                     " numbers, the line has " + std::to_string(numbers.size()));
  }
  const std::int64_t mode = numbers[MODE];
  return {
      {"ot", opentherm::parse_frames(present_item_frames(numbers))},
      {"status", status_flags(numbers[STATUS], numbers[MASK])},
      {"mode", mode_flags(mode)},
      {"flags", {{"MODE_AUTO_BIT", bit(mode, 0)}, {"MODE_OPENTHERM_GATEWAY_BIT", bit(mode, 4)}}},
  };
}

}  // namespace velk::state
