/*
 * Runs velk frame as a separate command and checks its exit status and both output streams. A
 * table of cases drives one parameterized test: decode turns hexadecimal bytes into messages, and
 * text builds a frame around a string. Two further tests cover the help text and a round trip in
 * which the output of text is fed back to decode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_cli.h"

namespace {

struct FrameCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // characters that GoogleTest allows there.
  std::string name;
  // Passed after the program's name. The longest text has 255 characters: with the type byte in
  // front the length would be 256, one more than a single length byte holds, so the command
  // refuses it.
  std::vector<std::string> args;
  // 0 for success, 1 for input that was understood but cannot be decoded or built, 2 for a wrong
  // command line, which includes bytes that are not hexadecimal.
  int exit_code;
  // Compared in full. Bytes left after the last whole frame are printed as remaining and are no
  // error; where no frame starts, only the last two are kept, so 41 42 43 leaves 42 43.
  std::string out;
  std::string err;  // part of standard error; empty: standard error must be empty
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
  // raw bytes of the structure.
  friend void PrintTo(const FrameCase& value, std::ostream* os) { *os << value.name; }
};

class FrameCommand : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameCommand, PrintsAndExits) {
  const auto& param = GetParam();
  const auto result = velk::test::run_cli(param.args);
  EXPECT_EQ(result.exit_code, param.exit_code);
  EXPECT_EQ(result.out, param.out);
  // An empty expectation is strict: a successful case that printed a warning would fail. Otherwise
  // a part of the message is enough.
  if (param.err.empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_NE(result.err.find(param.err), std::string::npos) << result.err;
  }
}

// The frame's last two bytes, 01 02, are its checksum and do not match the one computed from the
// rest.
const std::string BAD_CHECKSUM_ERR =
    "Invalid CRC: got 01 02, should be A2 5D\n"
    "Decrypted bytes: 02 52 76 02 07 00 03 00 02 42 09 01 02\n"
    "InvalidCRC\n";

// A frame is 02 52 76 02, destination, source, length, type, payload and a two-byte checksum.
// Addresses take one byte with --standard and otherwise two, low byte first: 34 12 is 0x1234, or
// 4660. The length counts the type byte, so the 13 characters of GETALLSTATES? give 0e, or 14.
// With 42 as the fourth byte the length takes four bytes: 01 00 10 00 is 0x100001, or 1048577, and
// is refused before any payload arrives.
INSTANTIATE_TEST_SUITE_P(
    Cli, FrameCommand,
    testing::Values(
        FrameCase{"DecodeWideHeader",
                  {"frame", "decode", "02 52 76 02 34 12 05 00 01 50 5e a1"},
                  0,
                  "Reboot(src=5, dst=4660)\n",
                  ""},
        FrameCase{"DecodeStandardStreamWithRest",
                  {"frame", "decode", "--standard",
                   "ff 02 52 76 02 02 01 02 42 09 ab 54 02 52 76 02 00 00 01 50 AB 54 02 52 76 02 00"},
                  0,
                  "FileClose(src=1, dst=2, handle=0x9)\nReboot(src=0, dst=0)\nremaining: 02 52 76 02 00\n",
                  ""},
        FrameCase{"DecodeSeveralArguments",
                  {"frame", "decode", "--standard", "025276", "02 00 00", "0150AB54"},
                  0,
                  "Reboot(src=0, dst=0)\n",
                  ""},
        FrameCase{"DecodeGarbageKeepsTwoBytes", {"frame", "decode", "41 42 43"}, 0, "remaining: 42 43\n", ""},
        FrameCase{"DecodeNothing", {"frame", "decode", ""}, 0, "", ""},
        FrameCase{"DecodeBadChecksum",
                  {"frame", "decode", "02 52 76 02 07 00 03 00 02 42 09 01 02"},
                  1,
                  "",
                  BAD_CHECKSUM_ERR},
        FrameCase{"DecodeUnknownType",
                  {"frame", "decode", "--standard", "02 52 76 02 00 00 01 99 62 9d"},
                  1,
                  "",
                  "UnknownMessageType: Unknown message type: 0x99\n"},
        FrameCase{"DecodeDecoderFailure",
                  {"frame", "decode", "--standard", "02 52 76 02 00 00 04 40 41 42 01 31 ce"},
                  1,
                  "",
                  "MessageError: No null byte in FileOpen\n"},
        FrameCase{"DecodeTooLarge",
                  {"frame", "decode", "--standard", "02 52 76 42 00 00 01 00 10 00"},
                  1,
                  "",
                  "MessageTooLarge: Message length is too large: 1048577\n"},
        FrameCase{"DecodeBadHex", {"frame", "decode", "02 5"}, 2, "", "hexadecimal"},
        FrameCase{"DecodeWithoutBytes", {"frame", "decode"}, 2, "", "Usage: velk frame"},
        FrameCase{"TextStandard",
                  {"frame", "text", "--standard", "GETALLSTATES?"},
                  0,
                  "02 52 76 02 00 00 0e 20 47 45 54 41 4c 4c 53 54 41 54 45 53 3f f5 06\n",
                  ""},
        FrameCase{"TextWideWithAddresses",
                  {"frame", "text", "--src", "1", "--dst", "2", "Привет"},
                  0,
                  "02 52 76 02 02 00 01 00 07 20 cf f0 e8 e2 e5 f2 6a 90\n",
                  ""},
        FrameCase{"TextAfterDoubleDash",
                  {"frame", "text", "--standard", "--", "--help"},
                  0,
                  "02 52 76 02 00 00 07 20 2d 2d 68 65 6c 70 cc 31\n",
                  ""},
        FrameCase{
            "TextOutsideWindows1251", {"frame", "text", "温度"}, 1, "", "cannot be written in Windows-1251"},
        FrameCase{"TextAddressTooLarge",
                  {"frame", "text", "--standard", "--dst", "256", "x"},
                  1,
                  "",
                  "destination address 256 does not fit the standard header"},
        FrameCase{"TextTooLong", {"frame", "text", std::string(255, 'x')}, 1, "", "payload of 255 bytes"},
        FrameCase{"TextAddressNotANumber", {"frame", "text", "--src", "-1", "x"}, 2, "", "--src needs"},
        FrameCase{"TextWithoutText", {"frame", "text", "--standard"}, 2, "", "Usage: velk frame"},
        FrameCase{"UnknownOption", {"frame", "decode", "--wide", "00"}, 2, "", "unknown option '--wide'"},
        FrameCase{"UnknownSubcommand", {"frame", "encode"}, 2, "", "unknown sub-command 'encode'"},
        FrameCase{"NoSubcommand", {"frame"}, 2, "", "Usage: velk frame"}),
    [](const auto& test_info) { return test_info.param.name; });

TEST(Cli, FrameHelp) {
  const auto result = velk::test::run_cli({"frame", "--help"});
  EXPECT_EQ(result.exit_code, 0);
  // rfind with position 0 can match only at the start, so this checks the first line and leaves
  // the rest of the help open.
  EXPECT_EQ(result.out.rfind("Usage: velk frame decode [--standard] HEX\n", 0), 0u) << result.out;
  EXPECT_EQ(result.err, "");
}

TEST(Cli, FrameTextDecodesBack) {
  // Both addresses need the wide header: 300 does not fit one byte, and 65535 is the largest value
  // two bytes hold.
  const auto built = velk::test::run_cli({"frame", "text", "--src", "300", "--dst", "65535", "#Y5$1,2"});
  ASSERT_EQ(built.exit_code, 0);
  // The output goes back as one argument with its spaces and final newline, so decode has to
  // accept both.
  const auto decoded = velk::test::run_cli({"frame", "decode", built.out});
  EXPECT_EQ(decoded.exit_code, 0);
  EXPECT_EQ(decoded.out, "TextMessage(src=300, dst=65535, text=\"#Y5$1,2\")\n");
}

}  // namespace
