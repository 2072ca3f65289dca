// The receive path: input reports into the receive buffer, messages out of it, one at a time, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/protocol/messages.h"
#include "device/sim_rig.h"
#include "device/transport.h"

namespace velk::device {
namespace {

using protocol::Bytes;
using Texts = std::vector<std::string>;

// Encodes the text with the protocol's own code, so the tests depend on no hand-written frame
// bytes.
Bytes frame_of(const std::string& text) {
  return protocol::TextMessage(text).to_binary(false);
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Input reports of `stream`, `size` data bytes each.
std::vector<Bytes> reports_of(const Bytes& stream, std::size_t size) {
  std::vector<Bytes> reports;
  // The last report carries the remainder: 130 bytes at size 62 give lengths 62, 62 and 6.
  for (std::size_t done = 0; done < stream.size(); done += size) {
    const std::size_t length = std::min(size, stream.size() - done);
    // A report is 64 bytes, two of them taken by the leading byte and the length, so `size` must
    // be 1 to 62. Zero would never advance the loop, and more than 62 would copy past the end.
    // Unused bytes stay zero.
    Bytes report(64, 0);
    report[0] = 0x01;
    report[1] = static_cast<std::uint8_t>(length);
    std::copy_n(stream.begin() + static_cast<long>(done), length, report.begin() + 2);
    reports.push_back(std::move(report));
  }
  return reports;
}

Texts received(const std::vector<Bytes>& reports) {
  // A fresh rig for each call, so half a frame left in one receive buffer cannot leak into the
  // next case. No controller is needed because the reports are handed straight to the worker.
  test::Rig rig({});
  for (const Bytes& report : reports) rig.worker.receiveData(report);
  return rig.log.texts;
}

TEST(ReceivePath, FramesComeOutWhereverTheReportsCutThem) {
  const Bytes stream = concat({frame_of("#Y1$1"), frame_of("#Y2$2"), frame_of(std::string(100, 'x'))});
  // Covers every data size a report can have. At 1 each byte arrives alone; at 62 short frames
  // share a report, while the text of 100 characters still has to span several.
  for (std::size_t size = 1; size <= 62; ++size) {
    EXPECT_EQ(received(reports_of(stream, size)), (Texts{"#Y1$1", "#Y2$2", std::string(100, 'x')})) << size;
  }
}

TEST(ReceivePath, TheLengthByteSaysHowMuchOfAReportCounts) {
  const Bytes frame = frame_of("#Y3$1");
  auto reports = reports_of(frame, 62);
  // Filled with 0xAA so that ignoring the zero length would put 62 stray bytes into the buffer.
  Bytes empty(64, 0xAA);
  empty[1] = 0;
  EXPECT_EQ(received({empty, reports[0]}), Texts{"#Y3$1"});
  // A length beyond the report takes the bytes to its end.
  Bytes whole(64, 0);
  // Only 62 bytes follow the length byte, so 200 has to be cut down to 62. The zeros behind the
  // frame are then taken in as well and must not turn into a text.
  whole[1] = 200;
  std::copy(frame.begin(), frame.end(), whole.begin() + 2);
  EXPECT_EQ(received({whole}), Texts{"#Y3$1"});
}

TEST(ReceivePath, AFrameThatCannotBeDecodedIsDroppedAndWhatFollowsStillArrives) {
  Bytes bad_checksum = frame_of("lost");
  // Flipping all bits makes sure that the last byte differs from the correct one.
  bad_checksum.back() ^= 0xFF;
  Bytes unknown_kind = protocol::TextMessage("x").to_binary(false);
  unknown_kind[9 + 1] = 0x99;  // message type code of the wide-address header
  const Bytes garbage = {0x00, 0x52, 0x76, 0x02, 0xFF};
  struct Case {
    const char* name;
    Bytes stream;
    Texts texts;
  };
  const Case cases[] = {
      {"bad checksum first", concat({bad_checksum, frame_of("a"), frame_of("b")}), {"a", "b"}},
      {"bad checksum between", concat({frame_of("a"), bad_checksum, frame_of("b")}), {"a", "b"}},
      {"unknown kind", concat({unknown_kind, frame_of("a")}), {"a"}},
      {"garbage before", concat({garbage, frame_of("a")}), {"a"}},
      {"bad frame last", concat({frame_of("a"), bad_checksum}), {"a"}},
  };
  for (const Case& c : cases) {
    // At 62 a bad frame and its good neighbours can share a report, at 7 frames are cut in the
    // middle, and at 1 the worker has to recover while bytes trickle in.
    for (const std::size_t size : {std::size_t{62}, std::size_t{7}, std::size_t{1}}) {
      std::vector<Bytes> reports = reports_of(c.stream, size);
      // And the path keeps working for what comes later.
      const auto later = reports_of(frame_of("later"), 62);
      // Sent in reports of its own, after the stream has ended. With the bad frame last, this
      // shows that its remains do not block the buffer.
      reports.insert(reports.end(), later.begin(), later.end());
      Texts expected = c.texts;
      expected.push_back("later");
      EXPECT_EQ(received(reports), expected) << c.name << ", " << size << " bytes a report";
    }
  }
}

TEST(ReceivePath, ThreeFramesInOneReportReachTheHandlerInOrder) {
  const Bytes stream = concat({frame_of("#Y1$1"), frame_of("#Y2$1"), frame_of("#Y3$1")});
  // Guards the premise: if the frames outgrew one report, the test would no longer show several
  // messages coming out of a single report.
  ASSERT_LE(stream.size(), 62u);
  EXPECT_EQ(received(reports_of(stream, 62)), (Texts{"#Y1$1", "#Y2$1", "#Y3$1"}));
}

}  // namespace
}  // namespace velk::device
