/*
 * Maps a message type code to the kind's name and decoder. KINDS holds the entries and INDEX,
 * computed from it at compile time, gives each code its position there, so a lookup is two array
 * reads with no search.
 */
#include "core/protocol/message_registry.h"

#include <array>
#include <cstddef>

#include "core/protocol/messages.h"

namespace velk::protocol {
namespace {

// The lambda captures nothing, so it converts to the plain Decoder pointer; it moves the concrete
// message to the heap behind the base pointer.
template <class Kind>
constexpr RegisteredKind entry() {
  return {Kind::CODE, Kind::NAME, [](ByteView payload) -> std::unique_ptr<Message> {
            return std::make_unique<Kind>(Kind::fromBinary(payload));
          }};
}

constexpr std::array KINDS = {
    entry<StreamChunk>(),
    entry<TextMessage>(),
    entry<StorageAddressRequest>(),
    entry<StorageAddress>(),
    entry<StorageRequest>(),
    entry<StorageContent>(),
    entry<SimpleFileWrite>(),
    entry<SimpleFileWriteResponse>(),
    entry<SimpleFileWriteNoAck>(),
    entry<FileOpen>(),
    entry<FileOpenResponse>(),
    entry<FileClose>(),
    entry<FileCloseResponse>(),
    entry<FileWrite>(),
    entry<FileWriteResponse>(),
    entry<FileWriteNoAck>(),
    entry<FileWriteNoAckResponse>(),
    entry<FileRead>(),
    entry<FileContent>(),
    entry<FileList>(),
    entry<FileListItem>(),
    entry<FileDelete>(),
    entry<FileDeleteResponse>(),
    entry<FolderCreate>(),
    entry<FolderCreateResponse>(),
    entry<Reboot>(),
    entry<RxSize>(),
    entry<RxCount>(),
    entry<FormatFilesystem>(),
    entry<FormatFilesystemResponse>(),
    entry<DiskSpace>(),
    entry<DiskSpaceResponse>(),
    entry<SetupEncryption>(),
    entry<SetupEncryptionResponse>(),
};

// One past the last position, so it can never be a real entry.
constexpr std::size_t NONE = KINDS.size();

// Position of each code's kind in KINDS; a code entered twice stops the compilation.
constexpr std::array<std::size_t, 256> INDEX = [] {
  std::array<std::size_t, 256> index{};
  // Zero is the valid position of the first kind, so unused codes need NONE instead.
  index.fill(NONE);
  for (std::size_t i = 0; i < KINDS.size(); ++i) {
    if (index[KINDS[i].code] != NONE) throw "message type code registered twice";
    index[KINDS[i].code] = i;
  }
  return index;
}();

}  // namespace

std::span<const RegisteredKind> message_kinds() {
  return KINDS;
}

// An 8-bit code cannot index outside the 256 entries. The returned pointer refers to the static
// table and must not be deleted.
const RegisteredKind* find_message_kind(std::uint8_t code) {
  const std::size_t i = INDEX[code];
  return i == NONE ? nullptr : &KINDS[i];
}

}  // namespace velk::protocol
