#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/protocol/bytes.h"

// How frames travel in 64-byte HID reports, both ways: a report id, the number of frame bytes the report
// carries, then those bytes, the rest of the report zero. A frame may span several reports and a report
// may end one frame and begin the next.
namespace velk::protocol {

inline constexpr std::size_t REPORT_SIZE = 64;
inline constexpr std::size_t REPORT_DATA_SIZE = 62;
inline constexpr std::uint8_t OUTPUT_REPORT_ID = 0x01;

// The reports of a frame, `piece` bytes of it in each but the last (1 to REPORT_DATA_SIZE; the
// simulator sends smaller pieces to test the receiving side).
std::vector<Bytes> reports_of_frame(ByteView frame, std::size_t piece = REPORT_DATA_SIZE);

// Appends the frame bytes of a received report to `buffer`. A length beyond the report counts up to its
// end; a report shorter than its header adds nothing.
void append_report_data(Bytes& buffer, ByteView report);

// Drops the frame at the head of `buffer` that could not be decoded, up to the next frame signature
// after its own, so that what follows it is still received. Without a next signature the last two bytes
// stay: they may begin one that is still on its way.
void skip_to_next_frame(Bytes& buffer);

}  // namespace velk::protocol
