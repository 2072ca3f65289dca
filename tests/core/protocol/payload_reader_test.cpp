/*
 * Checks how PayloadReader walks a byte payload from front to back. One test follows a successful
 * read to the end, the other compares the message thrown when bytes run out or a name cannot be
 * decoded.
 */
#include "core/protocol/payload_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "core/protocol/message_errors.h"

namespace velk::protocol {
namespace {

TEST(PayloadReader, ReadsFieldsInOrderLittleEndian) {
  const Bytes payload = {0x07, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x41, 0x42, 0xAA, 0xBB};
  // The minimum of 7 covers the fixed fields read first: 1 + 2 + 4 bytes.
  PayloadReader in(payload, "Kind", 7);
  EXPECT_EQ(in.u8("a"), 0x07);
  EXPECT_EQ(in.u16("b"), 0x1234);
  EXPECT_EQ(in.u32("c"), 0x12345678u);
  EXPECT_EQ(in.name(2, "d"), "AB");
  EXPECT_EQ(in.remaining(), 2u);
  EXPECT_EQ(in.rest(), (Bytes{0xAA, 0xBB}));
  // Nothing is left after rest(), so the _or readers return their fallback instead of throwing.
  EXPECT_EQ(in.u32_or("e", 9), 9u);
  EXPECT_EQ(in.u8_or("f", 3), 3u);
}

std::string failure_of(const Bytes& payload, std::size_t minimum, void (*read)(PayloadReader&)) {
  try {
    PayloadReader in(payload, "Kind", minimum);
    read(in);
  } catch (const MessageError& e) {
    return e.what();
  }
  return "no failure";
}

TEST(PayloadReader, AShortPayloadFailsNamingTheFieldOrTheWholeLayout) {
  // The skipped byte counts towards the need: 1 + 4 = 5, with only 3 present.
  EXPECT_EQ(failure_of({1, 2, 3}, 0, [](PayloadReader& in) { in.skip(1, "marker").u32("begin"); }),
            "Kind payload too short: 3 bytes, at least 5 needed for begin");
  EXPECT_EQ(failure_of({1}, 9, [](PayloadReader&) {}), "Kind payload too short: 1 bytes, at least 9 needed");
  // rfind from position 0 is a prefix test, leaving the decoder's own wording unchecked.
  EXPECT_EQ(failure_of({0x98}, 0, [](PayloadReader& in) { in.name(1, "name"); }).rfind("Kind name: ", 0), 0u);
}

}  // namespace
}  // namespace velk::protocol
