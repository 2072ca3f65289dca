#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/protocol/bytes.h"
#include "core/protocol/message.h"

namespace velk::protocol {

// Decodes a payload (the bytes behind the message type code) into a message with both addresses 0.
using Decoder = std::unique_ptr<Message> (*)(ByteView payload);

struct RegisteredKind {
  std::uint8_t code;
  std::string_view name;
  Decoder decode;
};

// Every message kind, once, in the order of its code. A constant table: nothing registers at run
// time, so readers on several threads need no lock.
std::span<const RegisteredKind> message_kinds();

// The kind registered under a message type code, or null.
const RegisteredKind* find_message_kind(std::uint8_t code);

}  // namespace velk::protocol
