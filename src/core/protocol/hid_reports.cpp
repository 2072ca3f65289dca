/*
 * Cuts an outgoing frame into fixed-size HID reports, and on the way in gathers report data into
 * one buffer, where frame boundaries no longer depend on report boundaries. When the head of that
 * buffer cannot be decoded, skip_to_next_frame moves it on to a later frame signature.
 */
#include "core/protocol/hid_reports.h"

#include <algorithm>

#include "core/protocol/frame.h"

namespace velk::protocol {

std::vector<Bytes> reports_of_frame(ByteView frame, std::size_t piece) {
  // A piece of 0 would divide by zero below and never advance the loop.
  piece = std::clamp<std::size_t>(piece, 1, REPORT_DATA_SIZE);
  std::vector<Bytes> reports;
  // Rounds up: a 130-byte frame in pieces of 62 takes (130 + 61) / 62 = 3 reports, carrying 62, 62
  // and 6 bytes.
  reports.reserve((frame.size() + piece - 1) / piece);
  for (std::size_t done = 0; done < frame.size(); done += piece) {
    const std::size_t length = std::min(piece, frame.size() - done);
    Bytes report(REPORT_SIZE, 0);
    report[0] = OUTPUT_REPORT_ID;
    report[1] = static_cast<std::uint8_t>(length);
    std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(done), length, report.begin() + 2);
    reports.push_back(std::move(report));
  }
  return reports;
}

void append_report_data(Bytes& buffer, ByteView report) {
  if (report.size() < 2) return;
  const std::size_t length = std::min<std::size_t>(report[1], report.size() - 2);
  buffer.insert(buffer.end(), report.begin() + 2, report.begin() + 2 + static_cast<std::ptrdiff_t>(length));
}

void skip_to_next_frame(Bytes& buffer) {
  const std::size_t own = find_frame_signature(buffer, 0);
  // Starts one past the frame's own signature, which would otherwise be found again.
  const std::size_t next = own < buffer.size() ? find_frame_signature(buffer, own + 1) : buffer.size();
  const std::size_t cut =
      next < buffer.size() ? next : buffer.size() - std::min<std::size_t>(2, buffer.size());
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(cut));
}

}  // namespace velk::protocol
