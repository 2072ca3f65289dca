/*
 * Checks the payload layouts without any frame around them. decode looks up a kind by its type
 * code and passes it raw payload bytes; one table expects a text form, the other a plain
 * MessageError. Further tests go the other way and compare built payloads with exact bytes. The
 * rest covers the helpers that the payloads rely on: the names of modes, errors and attributes,
 * and the packed date and time.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/protocol/message_errors.h"
#include "core/protocol/message_registry.h"
#include "core/protocol/messages.h"
#include "protocol_test_support.h"

namespace velk::protocol {
namespace {

using test::hex;

// Takes the same registry entry that maps a type code to its decoder. No frame is read, so the
// addresses stay 0 in the expected texts. An unknown code is a mistake in a table and raises
// std::logic_error, which the handlers for MessageError do not catch.
std::unique_ptr<Message> decode(std::uint8_t code, const Bytes& payload) {
  const RegisteredKind* kind = find_message_kind(code);
  if (kind == nullptr) throw std::logic_error("no kind");
  return kind->decode(payload);
}

struct DecodeCase {
  std::string name;
  std::uint8_t code;
  // Hex digits of the payload alone; the type code is given separately in `code`.
  std::string payload;
  std::string text;
  friend void PrintTo(const DecodeCase& value, std::ostream* out) { *out << value.name; }
};

class PayloadDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(PayloadDecoding, GivesTheTextForm) {
  EXPECT_EQ(decode(GetParam().code, hex(GetParam().payload))->to_string(), GetParam().text);
}

// 0xC5 is 0x80 for the end, 0x40 for the start and 5 for the stream id; 07 is the counter. The
// size of 102 leaves 100 bytes of data.
Bytes stream_chunk_payload() {
  Bytes payload = hex("C5 07");
  payload.resize(102, 0xEE);
  return payload;
}

// Fields cut short count as 0: after 00 05 10 00 00 00 the single byte 07 is no complete length.
// The top bit of a file size is dropped, so 00 00 00 80 reads as 0 and FF FF FF 7F as 2147483647.
// Dates that do not exist, such as 9F 58 for 31 April 2024, become 1980-01-01 00:00:00 and do not
// fail the message. An algorithm mask of 3 is fine in a request, which may offer both, but names
// no single algorithm in a response.
INSTANTIATE_TEST_SUITE_P(
    Protocol, PayloadDecoding,
    testing::Values(
        DecodeCase{"EmptyText", 0x20, "", "TextMessage(src=0, dst=0, text=\"\")"},
        DecodeCase{"CyrillicText", 0x20, "CF F0 E8 E2 E5 F2", "TextMessage(src=0, dst=0, text=\"Привет\")"},
        DecodeCase{"UndefinedByteInText", 0x20, "41 98", "TextMessage(src=0, dst=0, text=\"A\xEF\xBF\xBD\")"},
        DecodeCase{"StorageRequestIgnoresMarkerAndTail", 0x31, "07 01 00 00 00 00 01 00 00 FF",
                   "StorageAddress(src=0, dst=0, begin=1, end=256)"},
        DecodeCase{"StorageAddressRequestIgnoresPayload", 0x30, "", "StorageAddressRequest(src=0, dst=0)"},
        DecodeCase{"StorageContent", 0x33, "01 10 00 00 00 AA BB CC",
                   "StorageContent(src=0, dst=0, begin=16, len=3)"},
        DecodeCase{"FileOpen", 0x40, "30 3A 63 6F 6E 66 69 67 2E 74 78 74 00 01",
                   "FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[r])"},
        DecodeCase{"FileOpenEmptyName", 0x40, "00 40", "FileOpen(src=0, dst=0, filename=\"\", mode=[])"},
        DecodeCase{"FileOpenResponseHugeSize", 0x41, "00 03 00 00 00 80",
                   "FileOpenResponse(src=0, dst=0, handle=0x3, size=0)"},
        DecodeCase{"FileOpenResponseLargestSize", 0x41, "00 03 FF FF FF 7F",
                   "FileOpenResponse(src=0, dst=0, handle=0x3, size=2147483647)"},
        DecodeCase{"FileOpenResponseError", 0x41, "04", "FileOpenResponse(src=0, dst=0, error=NO_FILE)"},
        DecodeCase{"FileWriteResponseErrcodeOnly", 0x45, "00",
                   "FileWriteResponse(src=0, dst=0, handle=0x0, position=0, length=0)"},
        DecodeCase{"FileWriteResponseWithoutLength", 0x45, "00 05 10 00 00 00 07",
                   "FileWriteResponse(src=0, dst=0, handle=0x5, position=16, length=0)"},
        DecodeCase{"FileWriteResponseHandleOnly", 0x47, "00 05 10 00",
                   "FileWriteNoAckResponse(src=0, dst=0, handle=0x5, position=0, length=0)"},
        DecodeCase{"FileContentError", 0x49, "04",
                   "FileContent(src=0, dst=0, handle=0x0, pos=0, error=NO_FILE)"},
        DecodeCase{"FileContentErrorIgnoresTheRest", 0x49, "07 05 01 00 00 00 AA",
                   "FileContent(src=0, dst=0, handle=0x0, pos=0, error=DENIED)"},
        DecodeCase{"FileContentEmpty", 0x49, "00 05 01 00 00 00",
                   "FileContent(src=0, dst=0, handle=0x5, pos=1, data=..., len=0)"},
        DecodeCase{"FileListDefaults", 0x4A, "30 3A 00 00 00 00 00 FF FF FF FF",
                   "FileList(src=0, dst=0, folder=\"0:\")"},
        DecodeCase{"FileListRangeOnly", 0x4A, "05 00 00 00 0A 00 00 00",
                   "FileList(src=0, dst=0, folder=\"\", position=5, count=10)"},
        DecodeCase{
            "FileListItem", 0x4B, "00 D2 04 00 00 65 58 04 39 21 43 4F 4E 46 49 47 2E 54 58 54 00",
            "FileListItem(src=0, dst=0, \"CONFIG.TXT\", size=1234, time=2024-03-05 07:08:08, flags=RO+A)"},
        DecodeCase{"FileListItemShortIsClosing", 0x4B, "00 D2 04 00 00 65 58 04 39",
                   "FileListItem(src=0, dst=0, FINISH)"},
        DecodeCase{"FileListItemErrorIsClosing", 0x4B, "04", "FileListItem(src=0, dst=0, FINISH)"},
        // A folder that could not be listed ends its list with the reason, which must not pass for an
        // empty folder.
        DecodeCase{"FileListItemRefusedListing", 0x4B, "07",
                   "FileListItem(src=0, dst=0, FINISH, errcode=DENIED)"},
        DecodeCase{"FileListItemMonthZero", 0x4B, "00 01 00 00 00 05 58 00 00 10 41 00",
                   "FileListItem(src=0, dst=0, \"A\", size=1, time=1980-01-01 00:00:00, flags=D)"},
        DecodeCase{"FileListItemThirtyFirstOfApril", 0x4B, "00 01 00 00 00 9F 58 00 00 00 41 00",
                   "FileListItem(src=0, dst=0, \"A\", size=1, time=1980-01-01 00:00:00, flags=)"},
        DecodeCase{"FileListItemHour24", 0x4B, "00 01 00 00 00 65 58 00 C0 00 41 00",
                   "FileListItem(src=0, dst=0, \"A\", size=1, time=1980-01-01 00:00:00, flags=)"},
        DecodeCase{"FileListItemWithoutName", 0x4B, "00 00 00 00 00 21 00 00 00 0F",
                   "FileListItem(src=0, dst=0, \"\", size=0, time=1980-01-01 00:00:00, flags=VL+LFN+RO+H+S)"},
        DecodeCase{"FileDeleteDropsTheLastByte", 0x4C, "41 42", "FileDelete(src=0, dst=0, filename=\"A\")"},
        DecodeCase{"FileDeleteEmpty", 0x4C, "", "FileDelete(src=0, dst=0, filename=\"\")"},
        DecodeCase{"FolderCreate", 0x4E, "30 3A 78 FF", "FolderCreate(src=0, dst=0, name=\"0:x\")"},
        DecodeCase{"DiskSpaceResponseError", 0x59, "01 FF 00 00 00 00 00 00 00 00",
                   "DiskSpaceResponse(src=0, dst=0, error=DISK_ERR, total=0, free=0)"},
        DecodeCase{"RebootIgnoresPayload", 0x50, "01 02 03", "Reboot(src=0, dst=0)"},
        DecodeCase{"BothAlgorithms", 0x60, "03 00",
                   "SetupEncryption(src=0, dst=0, allowed_algs=(arc4,null), rnd_len=0)"},
        DecodeCase{"NoKnownAlgorithm", 0x60, "04 00 01 02",
                   "SetupEncryption(src=0, dst=0, allowed_algs=(), rnd_len=2)"},
        DecodeCase{"ResponseArc4", 0x61, "02 00", "SetupEncryptionResponse(src=0, dst=0, alg=arc4)"},
        DecodeCase{"ResponseNoExactAlgorithm", 0x61, "03 00",
                   "SetupEncryptionResponse(src=0, dst=0, alg=unknown(3))"},
        DecodeCase{"SimpleFileWriteResponse", 0x37, "02 00 01 00 00 01 99",
                   "SimpleFileWriteResponse(src=0, dst=0, errcode=ok, fileno=2, position=256)"},
        DecodeCase{"SimpleFileWriteResponseUnknown", 0x37, "02 00 01 00 00 00",
                   "SimpleFileWriteResponse(src=0, dst=0, errcode=unknown, fileno=2, position=256)"},
        DecodeCase{"StreamChunkStartAndEnd", 0x14, to_hex(stream_chunk_payload()),
                   "StreamChunk(src=0, dst=0, START END, stream_id=5, cnt=7, 100 bytes)"},
        DecodeCase{"StreamChunkMiddle", 0x14, "05 00",
                   "StreamChunk(src=0, dst=0, MID, stream_id=5, cnt=0, 0 bytes)"},
        DecodeCase{"StreamChunkStart", 0x14, "7F 01 AA",
                   "StreamChunk(src=0, dst=0, START, stream_id=63, cnt=1, 1 bytes)"},
        DecodeCase{"StreamChunkEnd", 0x14, "80 FF",
                   "StreamChunk(src=0, dst=0, END, stream_id=0, cnt=255, 0 bytes)"},
        DecodeCase{"RxSizeIgnoresTail", 0x52, "00 02 FF", "RxSize(src=0, dst=0, 512)"}),
    [](const auto& test_info) { return test_info.param.name; });

struct FailureCase {
  std::string name;
  std::uint8_t code;
  std::string payload;
  std::string text;
  friend void PrintTo(const FailureCase& value, std::ostream* out) { *out << value.name; }
};

class PayloadDecodingFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(PayloadDecodingFailure, RaisesAMessageError) {
  try {
    decode(GetParam().code, hex(GetParam().payload));
    FAIL() << "decoded";
  } catch (const MessageError& error) {
    // The kind must be exactly this one, so that a payload problem is not reported as a checksum,
    // length or cipher error.
    EXPECT_EQ(error.kind(), "MessageError");
    EXPECT_NE(std::string(error.what()).find(GetParam().text), std::string::npos) << error.what();
  }
}

// Many cases are one byte short of the smallest valid payload, like 8 bytes where StorageAddress
// needs 9. Responses with a success code need their further fields, while the same kinds accept a
// lone error code in the table above. The byte 0x98 is an error in a name, though a TextMessage
// shows it as a replacement character: a changed name would mean another file.
INSTANTIATE_TEST_SUITE_P(
    Protocol, PayloadDecodingFailure,
    testing::Values(FailureCase{"NoNullByteInFileOpen", 0x40, "41 42 01", "No null byte in FileOpen"},
                    FailureCase{"FileOpenTooShort", 0x40, "01", "FileOpen payload too short: 1 bytes"},
                    FailureCase{"FileOpenResponseSuccessTooShort", 0x41, "00 03 00",
                                "FileOpenResponse payload"},
                    FailureCase{"FileContentSuccessTooShort", 0x49, "00 01 02 03 04", "FileContent payload"},
                    FailureCase{"StorageAddress", 0x31, "01 00 00 00 00 00 00 00", "at least 9"},
                    FailureCase{"StorageRequest", 0x32, "", "StorageRequest payload"},
                    FailureCase{"StorageContent", 0x33, "01 00 00 00", "at least 5"},
                    FailureCase{"FileClose", 0x42, "", "FileClose payload"},
                    FailureCase{"ErrorOnlyResponse", 0x4D, "", "FileDeleteResponse payload"},
                    FailureCase{"FileWriteResponse", 0x45, "", "FileWriteResponse payload"},
                    FailureCase{"FileWriteNoAck", 0x46, "01 00 00 00", "FileWriteNoAck payload"},
                    FailureCase{"FileList", 0x4A, "00 00 00 00 00 00 00", "at least 8"},
                    FailureCase{"FileRead", 0x48, "01 00 00 00 00 00 00 00", "at least 9"},
                    FailureCase{"FileListItem", 0x4B, "", "FileListItem payload"},
                    FailureCase{"DiskSpace", 0x58, "", "DiskSpace payload"},
                    FailureCase{"DiskSpaceResponse", 0x59, "00 00 00 00 00 00 00 00 00", "at least 10"},
                    FailureCase{"SetupEncryption", 0x60, "02", "at least 2"},
                    FailureCase{"SetupEncryptionResponse", 0x61, "", "SetupEncryptionResponse payload"},
                    FailureCase{"SimpleFileWriteNoAck", 0x38, "02 00 00 00", "SimpleFileWriteNoAck payload"},
                    FailureCase{"SimpleFileWriteResponse", 0x37, "02 00 01 00 00", "at least 6"},
                    FailureCase{"StreamChunk", 0x14, "05", "StreamChunk payload"},
                    FailureCase{"RxCount", 0x54, "01", "RxCount payload"},
                    FailureCase{"UndefinedByteInFileName", 0x40, "41 98 00 01", "FileOpen name: byte 0x98"},
                    FailureCase{"UndefinedByteInListedName", 0x4B, "00 01 00 00 00 65 58 04 39 21 98 00",
                                "FileListItem name"},
                    FailureCase{"UndefinedByteInFolder", 0x4E, "98 00", "FolderCreate name"}),
    [](const auto& test_info) { return test_info.param.name; });

// The last byte is the mode and the zero before it ends the name, so earlier zeros belong to the
// name: 41 00 42 00 02 gives the three characters 41 00 42 and mode 2.
TEST(ProtocolPayload, FileOpenKeepsZeroBytesInTheName) {
  const FileOpen open = FileOpen::fromBinary(hex("41 00 42 00 02"));
  // The length 3 is needed, as a string made from the literal alone would stop at the first zero.
  EXPECT_EQ(open.filename, std::string("A\0B", 3));
  EXPECT_EQ(open.mode, FileMode::WRITE);
}

// These bytes are fixed apart from the decoder, since a round trip would not notice a mistake made
// the same way on both sides. The defaults of FileList are position 0 and count FFFFFFFF, and with
// them the text form leaves both out. The closing FileListItem is the single byte 04, the code of
// NO_FILE. The 9 seconds of the listed file are stored as 4 steps of two, so they read back as 8.
TEST(ProtocolPayload, LayoutsAsBuilt) {
  EXPECT_EQ(to_hex(FileOpen("0:config.txt", FileMode::READ).payload()),
            "30 3a 63 6f 6e 66 69 67 2e 74 78 74 00 01");
  EXPECT_EQ(to_hex(FileList("0:").payload()), "30 3a 00 00 00 00 00 ff ff ff ff");
  EXPECT_EQ(to_hex(StorageAddress(1, 256).payload()), "01 01 00 00 00 00 01 00 00");
  EXPECT_EQ(to_hex(StorageAddressRequest().payload()), "01");
  EXPECT_EQ(to_hex(FileListItem(true).payload()), "04");
  EXPECT_EQ(to_hex(FileListItem(false, "CONFIG.TXT", 1234, {2024, 3, 5, 7, 8, 9}, 0x21).payload()),
            "00 d2 04 00 00 65 58 04 39 21 43 4f 4e 46 49 47 2e 54 58 54 00");
  EXPECT_EQ(to_hex(DiskSpaceResponse(1, 2, 3).payload()), "01 00 02 00 00 00 03 00 00 00");
  EXPECT_EQ(to_hex(SetupEncryptionResponse("null").payload()), "01 00");
  EXPECT_EQ(to_hex(RxSize(512).payload()), "00 02");
  EXPECT_EQ(to_hex(StreamChunk(5, false, true, 7, {0xAA}).payload()), "85 07 aa");
  EXPECT_EQ(to_hex(SimpleFileWriteResponse(2, 256, 1).payload()), "02 00 01 00 00 01");
}

// The payload is two bytes of algorithm mask, 02 00 for arc4 alone, followed by 32 random bytes,
// 34 in all.
TEST(ProtocolPayload, DefaultSetupEncryptionDrawsFreshRandomBytes) {
  const SetupEncryption first;
  const SetupEncryption second;
  const Bytes payload = first.payload();
  ASSERT_EQ(payload.size(), 34u);
  EXPECT_EQ(payload[0], 0x02);
  EXPECT_EQ(payload[1], 0x00);
  EXPECT_EQ(first.to_string(), "SetupEncryption(src=0, dst=0, allowed_algs=(arc4), rnd_len=32)");
  EXPECT_NE(first.rnd, second.rnd);  // equal only with probability 2^-256
  // Without given bytes, rnd_len says how many to draw. An empty Bytes{} is a given value and
  // stays empty, as the tables of cases use it.
  EXPECT_EQ(SetupEncryption({.allowed_algs = {"arc4"}, .rnd = std::nullopt, .rnd_len = 5}).rnd.size(), 5u);
}

struct CodeText {
  Number value;
  std::string text;
};

TEST(ProtocolFileCodes, TextForms) {
  // A mode is a set of bits, so 10 = 2 + 8 gives w and ca. Bits without a name are passed over: 64
  // gives an empty list and 0x104 only cn.
  for (const auto& [mode, text] : std::vector<CodeText>{
           {10, "[w,ca]"}, {1, "[r]"}, {0, "[]"}, {31, "[r,w,cn,ca,oa]"}, {64, "[]"}, {0x104, "[cn]"}}) {
    EXPECT_EQ(FileMode::toString(mode), text) << mode;
  }
  // An error code is one number and is compared as a whole. 0x104 is therefore UNKNOWN and is not
  // cut to the byte 4, which would read as NO_FILE.
  for (const auto& [code, text] : std::vector<CodeText>{{4, "NO_FILE"},
                                                        {0, "OK"},
                                                        {18, "TOO_MANY_OPEN_FILES"},
                                                        {128, "INVALID_POSITION"},
                                                        {19, "UNKNOWN"},
                                                        {0x104, "UNKNOWN"}}) {
    EXPECT_EQ(FileError::toString(code), text) << code;
  }
  // LFN stands for the four low bits together: 0x0F has it, while 0x07 lacks the bit 0x08 and
  // shows just RO, H and S. The names come in a fixed order, with VL and LFN in front.
  for (const auto& [flags, text] : std::vector<CodeText>{{0x0F, "VL+LFN+RO+H+S"},
                                                         {0x01, "RO"},
                                                         {0x10, "D"},
                                                         {0, ""},
                                                         {0x07, "RO+H+S"},
                                                         {0x3F, "VL+LFN+D+RO+H+S+A"}}) {
    EXPECT_EQ(FileAttribute::toString(flags), text) << flags;
  }
  // Success is 1 in this set of codes and 0 is unknown, unlike FileError, where 0 is OK.
  for (const auto& [code, text] : std::vector<CodeText>{{1, "ok"},
                                                        {255, "error"},
                                                        {254, "invalid address"},
                                                        {253, "invalid fileno"},
                                                        {252, "overflow"},
                                                        {0, "unknown"}}) {
    EXPECT_EQ(errcode2str(code), text) << code;
  }
}

TEST(ProtocolFatTime, PacksWithTwoSecondResolution) {
  // The date is years since 1980, month and day in 7, 4 and 5 bits: 44, 3 and 5 give 0x5865. The
  // time is hour, minute and half the seconds in 5, 6 and 5 bits: 7, 8 and 4 give 0x3904.
  const FatDateTime packed = pack_fat_date_time({2024, 3, 5, 7, 8, 9});
  EXPECT_EQ(packed.date, 0x5865);
  EXPECT_EQ(packed.time, 0x3904);
  EXPECT_EQ(unpack_fat_date_time(packed.date, packed.time), (DateTime{2024, 3, 5, 7, 8, 8}));
  // The year field is at its highest here, 127, which gives 2107; the half seconds are 29, which
  // gives 58.
  EXPECT_EQ(unpack_fat_date_time(0xFF9D, 0xBF7D), (DateTime{2107, 12, 29, 23, 59, 58}));
  EXPECT_EQ(unpack_fat_date_time(0x0000, 0x0000), DateTime{});         // day 0
  // The date 0x0021 is a valid 1 January 1980, so only the time can be the cause: a field of 30
  // means 60 seconds, although five bits can hold it.
  EXPECT_EQ(unpack_fat_date_time(0x0021, 0x001E), DateTime{});         // 60 seconds
  // 0x1021 already has month 1 set. That bit is also part of 13, so the OR gives exactly month 13.
  EXPECT_EQ(unpack_fat_date_time(0x1021 | (13 << 5), 0), DateTime{});  // month 13
  // The 44 is 2024, a leap year, so day 29 of month 2 stands; the same day in year 45 falls back
  // to the default.
  EXPECT_EQ(unpack_fat_date_time((44 << 9) | (2 << 5) | 29, 0), (DateTime{2024, 2, 29}));
  EXPECT_EQ(unpack_fat_date_time((45 << 9) | (2 << 5) | 29, 0), DateTime{});  // 2025 is no leap year
}

}  // namespace
}  // namespace velk::protocol
