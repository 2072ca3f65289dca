#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/message.h"

namespace velk::protocol {

struct EncryptionAlgorithm {
  std::string_view name;
  std::uint16_t bit;
};

// In the order in which decoding lists the names.
inline constexpr EncryptionAlgorithm ENCRYPTION_ALGORITHMS[] = {
    {"null", 1},  // no encryption
    {"arc4", 2},  // the RC4 stream cipher
};

struct SetupEncryptionOptions {
  std::vector<std::string> allowed_algs = {"arc4"};
  std::optional<Bytes> rnd;  // when absent, `rnd_len` bytes come from the secure random source
  std::size_t rnd_len = 32;
};

// Offers the algorithms its sender allows, with fresh random bytes.
class SetupEncryption : public MessageKind<SetupEncryption> {
 public:
  static constexpr std::uint8_t CODE = 0x60;
  static constexpr std::string_view NAME = "SetupEncryption";

  using Options = SetupEncryptionOptions;

  // Fails with std::system_error when `rnd` is absent and the secure random source is unavailable.
  explicit SetupEncryption(Options options = {}, Addresses addresses = {});

  std::vector<std::string> allowed_algs;
  Bytes rnd;

  std::string to_string() const override;
  // Fails with a BuildError for a name that is not an EncryptionAlgorithm.
  Bytes payload() const override;
  static SetupEncryption fromBinary(ByteView payload);
};

// Names the algorithm that the set-up agreed on.
class SetupEncryptionResponse : public MessageKind<SetupEncryptionResponse> {
 public:
  static constexpr std::uint8_t CODE = 0x61;
  static constexpr std::string_view NAME = "SetupEncryptionResponse";

  explicit SetupEncryptionResponse(std::string algorithm = "arc4", Addresses addresses = {})
      : MessageKind(addresses), alg(std::move(algorithm)) {}

  std::string alg;

  std::string to_string() const override { return text_form("alg=" + alg); }
  Bytes payload() const override;
  // A value that is not exactly one algorithm's bit gives "unknown(N)", which cannot be built again.
  static SetupEncryptionResponse fromBinary(ByteView payload);
};

}  // namespace velk::protocol
