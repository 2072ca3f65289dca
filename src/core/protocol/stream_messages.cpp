/*
 * Packs stream chunks and two receive-side numbers into payload bytes and reads them back. The
 * writer and reader of each message must take the same fields in the same order and width, as the
 * payload carries no field names.
 */
#include "core/protocol/stream_messages.h"

#include "core/protocol/build_error.h"
#include "core/protocol/payload_reader.h"
#include "core/protocol/payload_writer.h"

namespace velk::protocol {
namespace {

constexpr std::uint8_t STREAM_ID_BITS = 0x3F;
constexpr std::uint8_t START_BIT = 0x40;
constexpr std::uint8_t END_BIT = 0x80;

std::string_view chunk_place(bool first, bool last) {
  if (first && last) return "START END";
  if (first) return "START";
  return last ? "END" : "MID";
}

}  // namespace

std::string StreamChunk::to_string() const {
  return text_form(std::string(chunk_place(is_start, is_end)) + ", stream_id=" + std::to_string(stream_id) +
                   ", cnt=" + std::to_string(cnt) + ", " + std::to_string(data.size()) + " bytes");
}

Bytes StreamChunk::payload() const {
  // A larger id would run into the two flag bits, so it is refused before packing. Stream 5 packs
  // to 0x45 as a first chunk and to 0xC5 when one chunk is both first and last.
  if (stream_id > MAX_STREAM_ID) {
    throw BuildError("StreamChunk stream_id " + std::to_string(stream_id) +
                     " does not fit its field (0 to 63)");
  }
  const Number header = stream_id | (is_start ? START_BIT : 0) | (is_end ? END_BIT : 0);
  return PayloadWriter(NAME).u8(header, "header").u8(cnt, "cnt").bytes(data).take();
}

StreamChunk StreamChunk::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME, 2);
  // Read in statements of their own, since function arguments have no fixed order of evaluation;
  // `rest` must come last.
  const std::uint8_t header = in.u8("stream_id and flags");
  const Number counter = in.u8("counter");
  return StreamChunk(header & STREAM_ID_BITS, (header & START_BIT) != 0, (header & END_BIT) != 0, counter,
                     in.rest());
}

Bytes RxSize::payload() const {
  return PayloadWriter(NAME).u16(size, "size").take();
}

RxSize RxSize::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME);
  return RxSize(in.u16("size"));
}

Bytes RxCount::payload() const {
  return PayloadWriter(NAME).u16(count, "count").take();
}

RxCount RxCount::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME);
  return RxCount(in.u16("count"));
}

}  // namespace velk::protocol
