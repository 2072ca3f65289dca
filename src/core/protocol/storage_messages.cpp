/*
 * Encodes and decodes storage messages, whose payloads start with a marker byte followed by 32-bit
 * fields. The address and request kinds share the begin and end layout through StorageRange;
 * StorageContent has begin and then raw data.
 */
#include "core/protocol/storage_messages.h"

#include "core/protocol/payload_reader.h"
#include "core/protocol/payload_writer.h"

namespace velk::protocol {
namespace {

// Written on building, but skipped without comparison on reading.
constexpr std::uint8_t MARKER = 0x01;

}  // namespace

template <class Self>
Bytes StorageRange<Self>::range_payload(std::string_view kind, Number first, Number last) {
  return PayloadWriter(kind).u8(MARKER, "marker").u32(first, "begin").u32(last, "end").take();
}

template <class Self>
std::pair<Number, Number> StorageRange<Self>::read_range(ByteView payload, std::string_view kind) {
  PayloadReader in(payload, kind, 9);
  const Number first = in.skip(1, "marker").u32("begin");
  return {first, in.u32("end")};
}

// The template bodies exist only in this file, so another kind using them needs its own line here
// to link.
template class StorageRange<StorageAddress>;
template class StorageRange<StorageRequest>;

std::string StorageContent::to_string() const {
  return text_form("begin=" + std::to_string(begin) + ", len=" + std::to_string(data.size()));
}

Bytes StorageContent::payload() const {
  return PayloadWriter(NAME).u8(MARKER, "marker").u32(begin, "begin").bytes(data).take();
}

// The minimum is marker (1) plus begin (4); exactly 5 bytes give empty data.
StorageContent StorageContent::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME, 5);
  const Number begin = in.skip(1, "marker").u32("begin");
  return StorageContent(begin, in.rest());
}

}  // namespace velk::protocol
