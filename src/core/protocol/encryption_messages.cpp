/*
 * Turns the encryption set-up messages into payloads and back, translating between algorithm names
 * and bits through ENCRYPTION_ALGORITHMS. An offer holds a mask of several bits followed by random
 * bytes, while the answer holds the bit of one algorithm. Names are checked when a payload is
 * built, not when a message is constructed.
 */
#include "core/protocol/encryption_messages.h"

#include <algorithm>

#include "core/protocol/build_error.h"
#include "core/protocol/payload_reader.h"
#include "core/protocol/payload_writer.h"
#include "core/protocol/secure_random.h"

namespace velk::protocol {
namespace {

// Fails with BuildError, naming the kind, for a name that is no EncryptionAlgorithm.
std::uint16_t algorithm_bit(std::string_view kind, std::string_view name) {
  for (const auto& algorithm : ENCRYPTION_ALGORITHMS) {
    if (algorithm.name == name) return algorithm.bit;
  }
  throw BuildError(std::string(kind) + ": unknown encryption algorithm '" + std::string(name) + "'");
}

}  // namespace

// An engaged `rnd`, even an empty one, is taken as it is, and `rnd_len` then has no effect.
SetupEncryption::SetupEncryption(Options options, Addresses addresses)
    : MessageKind(addresses),
      allowed_algs(std::move(options.allowed_algs)),
      rnd(options.rnd ? std::move(*options.rnd) : secure_random_bytes(options.rnd_len)) {}

std::string SetupEncryption::to_string() const {
  // Sorting a copy makes the text independent of the order of the names and leaves the message
  // unchanged.
  std::vector<std::string> names = allowed_algs;
  std::sort(names.begin(), names.end());
  std::string list;
  for (const auto& algorithm : names) list += (list.empty() ? "" : ",") + algorithm;
  return text_form("allowed_algs=(" + list + "), rnd_len=" + std::to_string(rnd.size()));
}

Bytes SetupEncryption::payload() const {
  std::uint16_t mask = 0;
  // Order and duplicates vanish in the mask: "null" and "arc4" give 1 | 2 = 3.
  for (const auto& algorithm : allowed_algs) mask |= algorithm_bit(NAME, algorithm);
  return PayloadWriter(NAME).u16(mask, "algorithm mask").bytes(rnd).take();
}

SetupEncryption SetupEncryption::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME);
  const std::uint16_t mask = in.u16("algorithm mask");
  // The mask must be read first, since the rest of the payload is the random part. Setting `rnd`
  // keeps the constructor from drawing new bytes.
  Options options{.allowed_algs = {}, .rnd = in.rest()};
  for (const auto& algorithm : ENCRYPTION_ALGORITHMS) {
    // Bits that belong to no listed algorithm are dropped, so building the message again may give
    // a different mask.
    if (mask & algorithm.bit) options.allowed_algs.emplace_back(algorithm.name);
  }
  return SetupEncryption(std::move(options));
}

Bytes SetupEncryptionResponse::payload() const {
  return PayloadWriter(NAME).u16(algorithm_bit(NAME, alg), "algorithm").take();
}

SetupEncryptionResponse SetupEncryptionResponse::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME);
  const std::uint16_t value = in.u16("algorithm");
  for (const auto& algorithm : ENCRYPTION_ALGORITHMS) {
    // The whole value is compared, not single bits, so 3 matches neither algorithm.
    if (algorithm.bit == value) return SetupEncryptionResponse(std::string(algorithm.name));
  }
  return SetupEncryptionResponse("unknown(" + std::to_string(value) + ")");
}

}  // namespace velk::protocol
