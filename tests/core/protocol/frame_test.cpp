/*
 * Checks how messages become frames and how frames are found again in a byte buffer. The build
 * tests compare the output of to_binary with bytes written out by hand or put together by
 * raw_frame. The extraction tests give buffers to extractFromBinary, extractAllFromBinary and
 * extractAllInPlace and check messages, kept bytes and errors. A frame here is the signature 02 52
 * 76, a format byte, the destination and then the source address, a length, the type code with its
 * payload, and a checksum sent low byte first. The table-driven suites share the helpers and the
 * sample frames.
 */
#include "core/protocol/frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/protocol/build_error.h"
#include "core/protocol/message_errors.h"
#include "core/protocol/messages.h"
#include "core/protocol/zcrc16.h"
#include "protocol_test_support.h"

namespace velk::protocol {
namespace {

using test::concat;
using test::hex;

// A frame put together by hand, for headers that the builder never makes. The checksum is right
// unless `spoil` changes it.
Bytes raw_frame(std::uint8_t format, const Bytes& addresses, const Bytes& length, const Bytes& body,
                int spoil = 0) {
  // The checksum covers the addresses, the length and the body, but neither the signature nor the
  // format byte. This is why with_format can change a finished frame and leave its checksum right.
  const Bytes covered = concat({addresses, length, body});
  // A `spoil` of 1 changes the low checksum byte and one of 256 only the high byte, so both halves
  // can be put to the test.
  const auto checksum = static_cast<std::uint16_t>(zcrc16(covered) + spoil);
  return concat({hex("02 52 76"),
                 {format},
                 covered,
                 {static_cast<std::uint8_t>(checksum & 0xFF), static_cast<std::uint8_t>(checksum >> 8)}});
}

TEST(ProtocolChecksum, KnownValues) {
  EXPECT_EQ(zcrc16(hex("")), 0);
  // The value below is the checksum of a standard Reboot: addresses 00 00, length 01 and type code
  // 50 give 0x54AB, which the frame carries as AB 54.
  EXPECT_EQ(zcrc16(hex("61 62 63")), 0x27D7);
  // The carry out of the low sum reaches the high byte.
  EXPECT_EQ(zcrc16(hex("00 00 01 50")), 0x54AB);
}

// GoogleTest finds PrintTo through the type and prints a case by its name. The message sits behind
// a function so that it is built while the test runs, not when the table is set up.
struct BuildCase {
  std::string name;
  std::function<Bytes()> build;
  std::string frame;
  friend void PrintTo(const BuildCase& value, std::ostream* out) { *out << value.name; }
};

class FrameBuild : public testing::TestWithParam<BuildCase> {};

TEST_P(FrameBuild, GivesTheExactBytes) {
  EXPECT_EQ(to_hex(GetParam().build()), GetParam().frame);
}

// In RebootWide the destination 0x1234 goes first as 34 12, then the source 5 as 05 00, the length
// 01 and the type code 50. In TextStandard the length 0e is 14: one type code and 13 characters.
// The case name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Protocol, FrameBuild,
    testing::Values(
        BuildCase{"RebootStandard", [] { return Reboot().to_binary(true); }, "02 52 76 02 00 00 01 50 ab 54"},
        BuildCase{"RebootWide", [] { return Reboot({.src = 5, .dst = 0x1234}).to_binary(false); },
                  "02 52 76 02 34 12 05 00 01 50 5e a1"},
        BuildCase{"TextStandard", [] { return TextMessage("GETALLSTATES?").to_binary(true); },
                  "02 52 76 02 00 00 0e 20 47 45 54 41 4c 4c 53 54 41 54 45 53 3f f5 06"},
        BuildCase{"TextWide", [] { return TextMessage("GETALLSTATES?").to_binary(false); },
                  "02 52 76 02 00 00 00 00 0e 20 47 45 54 41 4c 4c 53 54 41 54 45 53 3f f3 08"},
        BuildCase{"LargestAddresses", [] { return Reboot({.src = 0xFFFF, .dst = 0xFFFE}).to_binary(false); },
                  to_hex(raw_frame(0x02, hex("fe ff ff ff"), hex("01"), hex("50")))}),
    [](const auto& test_info) { return test_info.param.name; });

// The length counts the type code too, so 254 characters give 255, the most that one byte holds.
// The frame has 3 signature bytes, 1 format byte, 2 addresses, 1 length byte, 1 type code, 254
// characters and 2 checksum bytes, 264 in all; wide addresses add 2.
TEST(ProtocolFrame, LargestPayloadFillsTheLengthByte) {
  const Bytes frame = TextMessage(std::string(254, 'x')).to_binary(true);
  ASSERT_EQ(frame.size(), 264u);
  EXPECT_EQ(frame[6], 0xFF);
  EXPECT_EQ(TextMessage(std::string(254, 'x')).to_binary(false).size(), 266u);
}

struct BuildFailure {
  std::string name;
  std::function<Bytes()> build;
  std::string text;  // part of the error's text
  friend void PrintTo(const BuildFailure& value, std::ostream* out) { *out << value.name; }
};

class FrameBuildFailure : public testing::TestWithParam<BuildFailure> {};

TEST_P(FrameBuildFailure, RaisesAClearError) {
  try {
    GetParam().build();
    FAIL() << "built a frame";
  } catch (const BuildError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().text), std::string::npos) << error.what();
  }
}

// XOR with the same key byte undoes itself, so a second cipher with the same id reads what the
// first one wrote.
test::XorCipher cipher_with_id(unsigned id) {
  return test::XorCipher(id, 0x5A);
}

// A value that is too large must raise an error and not be cut to its field: a handle of 256 would
// go out as 0, and a stream id of 64 would set the bit that marks the start of a stream.
// PayloadOf255 fails because the type code brings the length to 256.
INSTANTIATE_TEST_SUITE_P(
    Protocol, FrameBuildFailure,
    testing::Values(
        BuildFailure{"PayloadOf255", [] { return TextMessage(std::string(255, 'x')).to_binary(false); },
                     "payload of 255 bytes"},
        BuildFailure{"StandardSource", [] { return Reboot({.src = 256}).to_binary(true); },
                     "source address 256 does not fit the standard header"},
        BuildFailure{"StandardDestination", [] { return Reboot({.dst = 300}).to_binary(true); },
                     "destination address 300"},
        BuildFailure{"WideSource", [] { return Reboot({.src = 65536}).to_binary(false); },
                     "source address 65536 does not fit the wide-address header"},
        BuildFailure{"HandleOver255", [] { return FileClose(256).to_binary(true); },
                     "FileClose handle 256 does not fit its field (0 to 255)"},
        BuildFailure{"ModeOver255", [] { return FileOpen("a", 256).to_binary(true); }, "FileOpen mode 256"},
        BuildFailure{"PositionOver32Bits", [] { return FileRead(1, 0x100000000, 1).to_binary(true); },
                     "FileRead position 4294967296"},
        BuildFailure{"StorageEnd", [] { return StorageRequest(0, 0x100000000).to_binary(true); },
                     "StorageRequest end 4294967296"},
        BuildFailure{"CountOver16Bits", [] { return RxCount(65536).to_binary(true); }, "RxCount count 65536"},
        BuildFailure{"StreamIdOver63", [] { return StreamChunk(64, false, false, 0, {}).to_binary(true); },
                     "stream_id 64"},
        BuildFailure{"ResultCodeOver255", [] { return SimpleFileWriteResponse(2, 0, 256).to_binary(true); },
                     "errcode 256"},
        BuildFailure{"NameOutsideWindows1251",
                     [] { return FileOpen("0:中.txt", FileMode::READ).to_binary(true); },
                     "FileOpen filename: character U+4E2D"},
        BuildFailure{
            "UnknownAlgorithm",
            [] { return SetupEncryption({.allowed_algs = {"des"}, .rnd = Bytes{}}).to_binary(true); },
            "unknown encryption algorithm 'des'"},
        BuildFailure{"TimeBefore1980",
                     [] { return FileListItem(false, "A", 1, DateTime{.year = 1979}).to_binary(true); },
                     "1979-01-01 00:00:00 cannot be stored"},
        // 2 + 2 = 4 would read back as cipher 4, and 2 + 62 = 64 as a 4-byte length field.
        BuildFailure{"CipherIdThatReadsBackWrong",
                     [] {
                       auto cipher = cipher_with_id(2);
                       return Reboot().to_binary(true, &cipher);
                     },
                     "cipher id 2 cannot be carried"},
        BuildFailure{"CipherIdThatSetsTheLengthBit",
                     [] {
                       auto cipher = cipher_with_id(62);
                       return Reboot().to_binary(true, &cipher);
                     },
                     "cipher id 62"}),
    [](const auto& test_info) { return test_info.param.name; });

TEST(ProtocolFrame, CipherEncryptsAllButTheClearHead) {
  for (const bool standard : {true, false}) {
    // These are the eight ids that can be made of the bits 0x01, 0x04 and 0x08, the ones a reader
    // takes from the format byte. Adding 2 does not disturb them.
    for (const unsigned id : {0u, 1u, 4u, 5u, 8u, 9u, 12u, 13u}) {
      auto cipher = cipher_with_id(id);
      const FileRead message(1, 2, 3, {.src = 7, .dst = 9});
      const Bytes clear = message.to_binary(standard);
      const Bytes secret = message.to_binary(standard, &cipher);
      // The clear head is 3 signature bytes, the format byte, 2 or 4 address bytes and the length
      // byte. The length has to stay readable, as it tells the receiver how many bytes to wait
      // for.
      const std::size_t head = standard ? 7 : 9;
      ASSERT_EQ(secret.size(), clear.size());
      EXPECT_EQ(secret[3], 2 + id);
      EXPECT_TRUE(std::equal(clear.begin() + 4, clear.begin() + head, secret.begin() + 4));
      // The loop runs to the end of the frame, so the two checksum bytes are encrypted as well,
      // and they are still the checksum of the clear bytes.
      for (std::size_t i = head; i < clear.size(); ++i) EXPECT_EQ(secret[i], clear[i] ^ 0x5A);

      auto reader = cipher_with_id(id);
      const auto [rest, decoded] = extractFromBinary(secret, standard, &reader);
      ASSERT_NE(decoded, nullptr);
      EXPECT_EQ(decoded->to_string(), "FileRead(src=7, dst=9, handle=0x1, pos=2, len=3)");
      EXPECT_TRUE(rest.empty());
    }
  }
}

TEST(ProtocolExtract, WideAddressesAndDecoding) {
  const auto [rest, message] = extractFromBinary(hex("02 52 76 02 34 12 05 00 01 50 5E A1"), false);
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->is<Reboot>());
  EXPECT_EQ(message->dst, 4660u);
  EXPECT_EQ(message->src, 5u);
  EXPECT_TRUE(rest.empty());
}

struct StreamCase {
  std::string name;
  Bytes buffer;
  bool standard;
  std::vector<std::string> messages;
  std::string rest;
  friend void PrintTo(const StreamCase& value, std::ostream* out) { *out << value.name; }
};

class Extraction : public testing::TestWithParam<StreamCase> {};

const Bytes REBOOT = hex("02 52 76 02 00 00 01 50 AB 54");
const Bytes TEXT = TextMessage("GETALLSTATES?").to_binary(true);
const Bytes CLOSE = FileClose(3, {.src = 1, .dst = 2}).to_binary(true);

TEST_P(Extraction, GivesMessagesAndKeepsTheRest) {
  const auto& param = GetParam();
  const auto [rest, messages] = extractAllFromBinary(param.buffer, param.standard);
  std::vector<std::string> texts;
  for (const auto& message : messages) texts.push_back(message->to_string());
  EXPECT_EQ(texts, param.messages);
  EXPECT_EQ(to_hex(rest), param.rest);

  // One message at a time gives the same, and so does a buffer kept in place.
  Bytes buffer = param.buffer;
  std::vector<std::string> one_by_one;
  // The loop ends at the first step without a message and does not take over the rest of that
  // step. For 41 42 43 44 it ends at once with all four bytes still in `buffer`.
  for (auto step = extractFromBinary(buffer, param.standard); step.message;
       step = extractFromBinary(buffer, param.standard)) {
    one_by_one.push_back(step.message->to_string());
    buffer = step.rest;
  }
  // One more call does the trimming that the loop left out, which turns 41 42 43 44 into 43 44.
  buffer = extractFromBinary(buffer, param.standard).rest;
  EXPECT_EQ(one_by_one, param.messages);
  EXPECT_EQ(to_hex(buffer), param.rest);

  Bytes kept = param.buffer;
  EXPECT_EQ(extractAllInPlace(kept, param.standard).size(), param.messages.size());
  EXPECT_EQ(to_hex(kept), param.rest);
}

const std::string REBOOT_TEXT = "Reboot(src=0, dst=0)";
const std::string TEXT_TEXT = "TextMessage(src=0, dst=0, text=\"GETALLSTATES?\")";
const std::string CLOSE_TEXT = "FileClose(src=1, dst=2, handle=0x3)";

// `count` must not be greater than the size of `bytes`, or the end iterator would lie outside the
// buffer.
Bytes first(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + count);
}

// Without a signature the last two bytes stay, since a signature of three bytes may have begun in
// them. Once a signature is found, the rest starts there, however little follows. In
// LargestLengthWaitsForTheRest the length bytes 00 00 10 00 mean 0x100000 = 1048576, which is
// still accepted, so the frame waits for its body. The two bytes that raw_frame adds as a checksum
// count there as the start of that body.
INSTANTIATE_TEST_SUITE_P(
    Protocol, Extraction,
    testing::Values(
        StreamCase{"Empty", {}, true, {}, ""},
        StreamCase{"NoSignatureKeepsTheLastTwoBytes", hex("41 42 43 44"), true, {}, "43 44"},
        StreamCase{"ShortBufferWithoutSignatureIsKept", hex("02"), true, {}, "02"},
        StreamCase{"SignatureCutAfterTwoBytes", hex("41 42 43 02 52"), true, {}, "02 52"},
        StreamCase{"SignatureAlone", hex("99 02 52 76"), true, {}, "02 52 76"},
        StreamCase{"PartialFrameFromItsSignature",
                   concat({hex("11 22"), first(TEXT, 12)}),
                   true,
                   {},
                   to_hex(first(TEXT, 12))},
        StreamCase{"PartialHeader", first(REBOOT, 6), true, {}, to_hex(first(REBOOT, 6))},
        StreamCase{
            "GarbageGoesWithTheFrame", concat({hex("00 02 52 02 52 77"), REBOOT}), true, {REBOOT_TEXT}, ""},
        StreamCase{"TwoFramesAndABeginning",
                   concat({TEXT, CLOSE, first(REBOOT, 5)}),
                   true,
                   {TEXT_TEXT, CLOSE_TEXT},
                   to_hex(first(REBOOT, 5))},
        StreamCase{
            "TrailingGarbageKeepsTwoBytes", concat({REBOOT, hex("01 02 03")}), true, {REBOOT_TEXT}, "02 03"},
        // Only the bits 0x0D and 0x40 of the format byte count.
        StreamCase{"FormatBitsThatAreIgnored", hex("02 52 76 32 00 00 01 50 AB 54"), true, {REBOOT_TEXT}, ""},
        StreamCase{"FourByteLength",
                   raw_frame(0x42, hex("00 00"), hex("01 00 00 00"), hex("50")),
                   true,
                   {REBOOT_TEXT},
                   ""},
        StreamCase{"LargestLengthWaitsForTheRest",
                   raw_frame(0x42, hex("00 00"), hex("00 00 10 00"), {}),
                   true,
                   {},
                   to_hex(raw_frame(0x42, hex("00 00"), hex("00 00 10 00"), {}))},
        StreamCase{"WideHeader",
                   Reboot({.src = 5, .dst = 0x1234}).to_binary(false),
                   false,
                   {"Reboot(src=5, dst=4660)"},
                   ""}),
    [](const auto& test_info) { return test_info.param.name; });

TEST(ProtocolExtract, SignatureSplitBetweenDeliveries) {
  Bytes buffer = concat({hex("55 66"), first(REBOOT, 2)});
  // This first call drops 55 66 and leaves 02 52. Had it dropped those two as well, the signature
  // would never be complete after the next delivery.
  EXPECT_TRUE(extractAllInPlace(buffer, true).empty());
  buffer.insert(buffer.end(), REBOOT.begin() + 2, REBOOT.end());
  const auto messages = extractAllInPlace(buffer, true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]->to_string(), REBOOT_TEXT);
  EXPECT_TRUE(buffer.empty());
}

// Each frame is 63 bytes long: a head of 9, the type code, 6 bytes of error code, handle and
// position, 45 of data and 2 of checksum. Deliveries of 64 bytes therefore cut the stream one byte
// later in a frame each time, and with over 1900 of them a cut falls at each possible place. The
// data is full of 0x02, the first byte of the signature.
TEST(ProtocolExtract, LongStreamInSmallDeliveries) {
  Bytes stream;
  constexpr int FRAMES = 2000;
  for (int i = 0; i < FRAMES; ++i) {
    const Bytes frame = FileContent(0, 1, static_cast<Number>(i) * 45, Bytes(45, 0x02)).to_binary(false);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  Bytes buffer;
  Number expected_position = 0;
  for (std::size_t at = 0; at < stream.size(); at += 64) {
    buffer.insert(buffer.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                  stream.begin() + static_cast<std::ptrdiff_t>(std::min(at + 64, stream.size())));
    for (const auto& message : extractAllInPlace(buffer, false)) {
      ASSERT_EQ(message->as<FileContent>()->position, expected_position);
      expected_position += 45;
    }
  }
  EXPECT_EQ(expected_position, Number{FRAMES} * 45);
  EXPECT_TRUE(buffer.empty());
}

struct ErrorCase {
  std::string name;
  Bytes buffer;
  bool standard;
  std::string kind;
  std::string text;
  friend void PrintTo(const ErrorCase& value, std::ostream* out) { *out << value.name; }
};

class ExtractionError : public testing::TestWithParam<ErrorCase> {};

TEST_P(ExtractionError, LeavesTheBufferAsItWas) {
  const auto& param = GetParam();
  const auto expect_error = [&](const std::function<void()>& extract) {
    testing::internal::CaptureStderr();
    try {
      extract();
      // ADD_FAILURE goes on where FAIL would return from the lambda. The capture below must be
      // ended in either case, since GoogleTest allows only one at a time.
      ADD_FAILURE() << "no error";
    } catch (const MessageError& error) {
      EXPECT_EQ(error.kind(), param.kind);
      EXPECT_EQ(error.what(), param.text);
    }
    testing::internal::GetCapturedStderr();
  };
  expect_error([&] { extractFromBinary(param.buffer, param.standard); });
  expect_error([&] { extractAllFromBinary(param.buffer, param.standard); });
  Bytes kept = param.buffer;
  expect_error([&] { extractAllInPlace(kept, param.standard); });
  EXPECT_EQ(kept, param.buffer);
}

Bytes with_format(Bytes frame, std::uint8_t format) {
  frame[3] = format;
  return frame;
}

// The bad checksum of an empty message is reported before its emptiness, so the checksum is
// checked first. The length 01 00 10 00 is 1048577, one over the limit, and is refused without
// waiting for the body, which might never come. In CipherBitsAmongIgnoredOnes 0xBE & 0x0D is 0x0C,
// hence cipher 12.
INSTANTIATE_TEST_SUITE_P(
    Protocol, ExtractionError,
    testing::Values(
        ErrorCase{"EmptyMessage", concat({hex("AA BB"), raw_frame(0x02, hex("00 00"), hex("00"), {})}), true,
                  "EmptyMessage", ""},
        ErrorCase{"EmptyMessageWithBadChecksum", raw_frame(0x02, hex("00 00"), hex("00"), {}, 1), true,
                  "InvalidCRC", ""},
        ErrorCase{"BadChecksum",
                  concat({hex("01"), raw_frame(0x02, hex("00 00"), hex("01"), hex("50"), 256)}), true,
                  "InvalidCRC", ""},
        ErrorCase{"TooLargeBeforeTheRestArrives", hex("77 02 52 76 42 00 00 01 00 10 00"), true,
                  "MessageTooLarge", "Message length is too large: 1048577"},
        ErrorCase{"TooLargeWide", hex("02 52 76 42 00 00 00 00 FF FF FF FF"), false, "MessageTooLarge",
                  "Message length is too large: 4294967295"},
        ErrorCase{"CipheredWithoutCipher", with_format(REBOOT, 0x03), true, "UnexpectedEncryptionAlg",
                  "Unexpected message cipher: 1 (expected unencrypted)"},
        ErrorCase{"CipherBitsAmongIgnoredOnes", with_format(REBOOT, 0xBE), true, "UnexpectedEncryptionAlg",
                  "Unexpected message cipher: 12 (expected unencrypted)"},
        ErrorCase{"UnknownType", raw_frame(0x02, hex("00 00"), hex("01"), hex("99")), true,
                  "UnknownMessageType", "Unknown message type: 0x99"},
        ErrorCase{"UnknownSmallType", raw_frame(0x02, hex("00 00 00 00"), hex("02"), hex("05 00")), false,
                  "UnknownMessageType", "Unknown message type: 0x5"},
        ErrorCase{"PayloadDecoderFails", raw_frame(0x02, hex("00 00"), hex("04"), hex("40 41 42 01")), true,
                  "MessageError", "No null byte in FileOpen"},
        ErrorCase{"PayloadTooShort", raw_frame(0x02, hex("00 00"), hex("01"), hex("48")), true,
                  "MessageError", "FileRead payload too short: 0 bytes, at least 9 needed"}),
    [](const auto& test_info) { return test_info.param.name; });

// Extracting all is all or nothing: the good frame before the spoiled one is not handed out, and
// the in-place buffer still holds it. A caller that wants it has to extract one message at a time.
TEST(ProtocolExtract, ErrorInTheMiddleGivesNothingBack) {
  const Bytes buffer = concat({REBOOT, raw_frame(0x02, hex("00 00"), hex("01"), hex("50"), 1), TEXT});
  testing::internal::CaptureStderr();
  EXPECT_THROW(extractAllFromBinary(buffer, true), InvalidCRC);
  Bytes kept = buffer;
  EXPECT_THROW(extractAllInPlace(kept, true), InvalidCRC);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(kept, buffer);
  // One at a time, the good frame in front still comes out.
  EXPECT_NE(extractFromBinary(buffer, true).message, nullptr);
}

TEST(ProtocolExtract, ChecksumWarningsGoToStandardError) {
  const Bytes frame = hex("02 52 76 02 00 00 01 50 AB 55");
  testing::internal::CaptureStderr();
  EXPECT_THROW(extractFromBinary(frame, true), InvalidCRC);
  // The exception has no text of its own, so the details are found only here. The first line
  // prints the bytes in upper case and the second in lower case.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Invalid CRC: got AB 55, should be AB 54\n"
            "Decrypted bytes: 02 52 76 02 00 00 01 50 ab 55\n");
}

TEST(ProtocolExtract, WrongCipherIsRefused) {
  auto writer = cipher_with_id(1);
  auto reader = cipher_with_id(5);
  const Bytes frame = Reboot().to_binary(true, &writer);
  try {
    extractFromBinary(frame, true, &reader);
    FAIL() << "no error";
  } catch (const UnexpectedEncryptionAlg& error) {
    EXPECT_STREQ(error.what(), "Unexpected message cipher: 1 (expected 5)");
  }
  // A reader that expects cipher 5 refuses a clear frame too and does not fall back to reading it
  // unencrypted.
  EXPECT_THROW(extractFromBinary(REBOOT, true, &reader), UnexpectedEncryptionAlg);
}

}  // namespace
}  // namespace velk::protocol
