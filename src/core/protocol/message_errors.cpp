/*
 * Composes the texts of those receive errors that carry a value.
 */
#include "core/protocol/message_errors.h"

#include "core/protocol/bytes.h"

namespace velk::protocol {

MessageTooLarge::MessageTooLarge(std::uint64_t length)
    : MessageError("Message length is too large: " + std::to_string(length)) {}

// An empty id prints as "unencrypted": found 3 gives "Unexpected message cipher: 3 (expected
// unencrypted)".
UnexpectedEncryptionAlg::UnexpectedEncryptionAlg(unsigned found, const std::string& expected)
    : MessageError("Unexpected message cipher: " + std::to_string(found) + " (expected " +
                   (expected.empty() ? std::string("unencrypted") : expected) + ")") {}

UnknownMessageType::UnknownMessageType(unsigned code)
    : MessageError("Unknown message type: " + hex_number(code)) {}

}  // namespace velk::protocol
