/*
 * Checks each message kind as a whole: that the registry knows it, that its text form is right,
 * and that it comes out of a frame as it went in. every_kind supplies one sample per kind, with a
 * second one for FileListItem, and both the registry test and the round trip run over that table.
 * The registry test also compares the table with the registered codes, so a kind missing from
 * either side is noticed. The last tests cover how related kinds answer is and as, and how storage
 * requests compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/protocol/frame.h"
#include "core/protocol/message_registry.h"
#include "core/protocol/messages.h"
#include "protocol_test_support.h"

namespace velk::protocol {
namespace {

using test::hex;

// The table holds factories, so each test gets messages of its own and shares none with another.
struct KindCase {
  std::function<std::unique_ptr<Message>()> make;
  std::string text;
};

// Appends the addresses as the last constructor argument, which is why each text in the table has
// src=1, dst=2. The argument types are deduced from the call, so numbers are spelled Number{...}
// and names std::string(...). The arguments are kept by value for later calls; a std::string_view
// among them must point to something that lives as long, such as a literal.
template <class Kind, class... Args>
std::function<std::unique_ptr<Message>()> make(Args... args) {
  return [=] { return std::make_unique<Kind>(args..., Addresses{.src = 1, .dst = 2}); };
}

// The values run 0, 7, 14 and so on, modulo 256. As 7 is odd, none comes twice within 256 bytes,
// so shifted or swapped data cannot pass for the right data.
Bytes filled(std::size_t size) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  return data;
}

// One message of every kind, with its text form.
const std::vector<KindCase>& every_kind() {
  // The table is built on the first call and shared afterwards. Values must survive a round trip:
  // the time of the listed file has even seconds because they are stored in steps of two. The
  // algorithms are given as null, arc4 but print as arc4, null, since only a set of bits travels.
  static const std::vector<KindCase> cases = {
      {make<StreamChunk>(Number{5}, true, true, Number{7}, filled(100)),
       "StreamChunk(src=1, dst=2, START END, stream_id=5, cnt=7, 100 bytes)"},
      {make<TextMessage>(std::string_view("Привет, GETALLSTATES?")),
       "TextMessage(src=1, dst=2, text=\"Привет, GETALLSTATES?\")"},
      {make<StorageAddressRequest>(), "StorageAddressRequest(src=1, dst=2)"},
      {make<StorageAddress>(Number{1}, Number{256}), "StorageAddress(src=1, dst=2, begin=1, end=256)"},
      {make<StorageRequest>(Number{0xFFFFFFFF}, Number{0}),
       "StorageRequest(src=1, dst=2, begin=4294967295, end=0)"},
      {make<StorageContent>(Number{16}, filled(3)), "StorageContent(src=1, dst=2, begin=16, len=3)"},
      {make<SimpleFileWrite>(Number{FILENO_FIRMWARE}, Number{256}, filled(128)),
       "SimpleFileWrite(src=1, dst=2, fileno=2, position=256, data=..., len=128)"},
      {make<SimpleFileWriteResponse>(Number{2}, Number{256}, Number{RES_OVERFLOW}),
       "SimpleFileWriteResponse(src=1, dst=2, errcode=overflow, fileno=2, position=256)"},
      {make<SimpleFileWriteNoAck>(Number{2}, Number{0}, filled(4)),
       "SimpleFileWriteNoAck(src=1, dst=2, fileno=2, position=0, data=..., len=4)"},
      {make<FileOpen>(std::string("0:config.txt"), Number{FileMode::WRITE | FileMode::CREATE_ALWAYS}),
       "FileOpen(src=1, dst=2, filename=\"0:config.txt\", mode=[w,ca])"},
      {make<FileOpenResponse>(Number{0}, Number{0x1A}, Number{1234}),
       "FileOpenResponse(src=1, dst=2, handle=0x1a, size=1234)"},
      {make<FileClose>(Number{0x1A}), "FileClose(src=1, dst=2, handle=0x1a)"},
      {make<FileCloseResponse>(Number{0}), "FileCloseResponse(src=1, dst=2)"},
      {make<FileWrite>(Number{1}, Number{45}, filled(45)),
       "FileWrite(src=1, dst=2, handle=0x1, position=45, data=..., len=45)"},
      {make<FileWriteResponse>(Number{0}, Number{1}, Number{45}, Number{45}),
       "FileWriteResponse(src=1, dst=2, handle=0x1, position=45, length=45)"},
      {make<FileWriteNoAck>(Number{0}, Number{0}, Bytes{}),
       "FileWriteNoAck(src=1, dst=2, handle=0x0, position=0, data=..., len=0)"},
      {make<FileWriteNoAckResponse>(Number{FileError::DENIED}, Number{1}, Number{2}, Number{3}),
       "FileWriteNoAckResponse(src=1, dst=2, error=DENIED)"},
      {make<FileRead>(Number{1}, Number{0}, Number{4096}),
       "FileRead(src=1, dst=2, handle=0x1, pos=0, len=4096)"},
      {make<FileContent>(Number{0}, Number{1}, Number{90}, filled(200)),
       "FileContent(src=1, dst=2, handle=0x1, pos=90, data=..., len=200)"},
      {make<FileList>(std::string("0:"), Number{5}, Number{10}),
       "FileList(src=1, dst=2, folder=\"0:\", position=5, count=10)"},
      {make<FileListItem>(false, std::string("ПРОШИВКА.ENC"), Number{1234}, DateTime{2024, 3, 5, 7, 8, 8},
                          Number{FileAttribute::READONLY | FileAttribute::ARCHIVE}),
       "FileListItem(src=1, dst=2, \"ПРОШИВКА.ENC\", size=1234, time=2024-03-05 07:08:08, flags=RO+A)"},
      {make<FileDelete>(std::string("0:fw.enc")), "FileDelete(src=1, dst=2, filename=\"0:fw.enc\")"},
      {make<FileDeleteResponse>(Number{FileError::NO_FILE}),
       "FileDeleteResponse(src=1, dst=2, error=NO_FILE)"},
      {make<FolderCreate>(std::string("0:logs")), "FolderCreate(src=1, dst=2, name=\"0:logs\")"},
      {make<FolderCreateResponse>(Number{0}), "FolderCreateResponse(src=1, dst=2)"},
      {make<Reboot>(), "Reboot(src=1, dst=2)"},
      {make<RxSize>(Number{512}), "RxSize(src=1, dst=2, 512)"},
      {make<RxCount>(Number{65535}), "RxCount(src=1, dst=2, 65535)"},
      {make<FormatFilesystem>(Number{DISK_FLASH}), "FormatFilesystem(src=1, dst=2, drive=0)"},
      {make<FormatFilesystemResponse>(Number{FileError::MKFS_ABORTED}),
       "FormatFilesystemResponse(src=1, dst=2, error=MKFS_ABORTED)"},
      {make<DiskSpace>(Number{1}), "DiskSpace(src=1, dst=2, drive=1)"},
      {make<DiskSpaceResponse>(Number{0}, Number{1000}, Number{500}),
       "DiskSpaceResponse(src=1, dst=2, total=1000, free=500)"},
      {make<SetupEncryption>(
           SetupEncryption::Options{.allowed_algs = {"null", "arc4"}, .rnd = Bytes(8, 0x5A)}),
       "SetupEncryption(src=1, dst=2, allowed_algs=(arc4,null), rnd_len=8)"},
      {make<SetupEncryptionResponse>(std::string("null")), "SetupEncryptionResponse(src=1, dst=2, alg=null)"},
      {make<FileListItem>(true, std::string(), Number{0}, DateTime{}, Number{0}),
       "FileListItem(src=1, dst=2, FINISH)"},
  };
  return cases;
}

TEST(ProtocolRegistry, HoldsEveryKindOnceUnderItsCode) {
  std::set<int> codes;
  std::set<std::string_view> names;
  for (const auto& kind : message_kinds()) {
    codes.insert(kind.code);
    names.insert(kind.name);
    // Comparing addresses shows that the lookup gives this very entry. With two entries under one
    // code, one of them would fail here.
    EXPECT_EQ(find_message_kind(kind.code), &kind);
  }
  EXPECT_EQ(message_kinds().size(), 34u);
  EXPECT_EQ(codes.size(), 34u);
  EXPECT_EQ(names.size(), 34u);
  EXPECT_EQ(find_message_kind(0x99), nullptr);

  std::set<int> covered;
  for (const auto& kind : every_kind()) {
    const auto message = kind.make();
    const RegisteredKind* registered = find_message_kind(message->type_code());
    ASSERT_NE(registered, nullptr) << kind.text;
    EXPECT_EQ(registered->name, message->kind_name());
    covered.insert(message->type_code());
  }
  // Equality works in both directions. A new kind needs a sample in every_kind, and the three
  // counts above must go up with it.
  EXPECT_EQ(covered, codes);
}

TEST(ProtocolMessages, EveryKindTravelsThroughAFrame) {
  for (const auto& kind : every_kind()) {
    const auto message = kind.make();
    EXPECT_EQ(message->to_string(), kind.text);
    for (const bool standard : {true, false}) {
      const auto [rest, decoded] = extractFromBinary(message->to_binary(standard), standard);
      ASSERT_NE(decoded, nullptr) << kind.text;
      EXPECT_EQ(decoded->to_string(), kind.text);
      EXPECT_EQ(decoded->type_code(), message->type_code());
      // The text form shows only the length of the data, or nothing but the error after a failure,
      // so the payloads are compared byte by byte.
      EXPECT_EQ(decoded->payload(), message->payload()) << kind.text;
      EXPECT_TRUE(rest.empty());
    }
  }
}

// The test follows the C++ class and not the type code. Code that treats the two kinds differently
// must ask for the derived one first, since asking for FileWriteResponse also accepts a
// FileWriteNoAckResponse.
TEST(ProtocolMessages, DerivedKindsPassForTheirSisters) {
  const FileWriteNoAckResponse failure(FileError::DENIED, 1, 0, 0);
  const Message& message = failure;
  EXPECT_TRUE(message.is<FileWriteResponse>());
  EXPECT_EQ(message.as<FileWriteResponse>()->errcode, FileError::DENIED);
  EXPECT_TRUE(FileWriteNoAck(1, 0, {}).is<FileWrite>());
  EXPECT_TRUE(SimpleFileWriteNoAck(2, 0, {}).is<SimpleFileWrite>());
  // Not the other way round, and not between unrelated kinds with the same layout.
  EXPECT_FALSE(FileWriteResponse(0, 1, 0, 0).is<FileWriteNoAckResponse>());
  EXPECT_FALSE(StorageRequest(1, 2).is<StorageAddress>());
}

// Only begin and end count. The addresses differ here on purpose, so an answer can be matched to a
// request whatever way it travelled.
TEST(ProtocolMessages, StorageRequestsCompareByRange) {
  EXPECT_EQ(StorageRequest(1, 2, {.src = 3}), StorageRequest(1, 2, {.dst = 4}));
  EXPECT_NE(StorageRequest(1, 2), StorageRequest(1, 3));
}

}  // namespace
}  // namespace velk::protocol
