/*
 * Helpers for protocol tests: readable hex literals become byte vectors, pieces are joined into
 * one payload, and a reversible cipher stands in where a Cipher is needed. Everything is
 * header-only, so functions are inline and can be included by several test sources.
 */
#pragma once

#include <cctype>
#include <stdexcept>
#include <string_view>

#include "core/protocol/bytes.h"
#include "core/protocol/cipher.h"

namespace velk::protocol::test {

// "02 52 76" -> bytes; whitespace is ignored.
inline Bytes hex(std::string_view text) {
  Bytes out;
  // Holds the first digit of a pair; -1 means that no digit is waiting.
  int high = -1;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    // Other characters fall outside 0 to 15 and are refused next: 'g' gives 16.
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (digit < 0 || digit > 15) throw std::invalid_argument("not a hex digit");
    if (high < 0) {
      high = digit;
    } else {
      // "52" becomes 5 * 16 + 2 = 82.
      out.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  // A digit still waiting has no partner, so "025" throws instead of losing its 5.
  if (high >= 0) throw std::invalid_argument("odd number of hex digits");
  return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A toy cipher: every byte XOR a key byte. Enough to see which bytes the frame code encrypts.
class XorCipher : public Cipher {
 public:
  XorCipher(unsigned id, std::uint8_t key) : id_(id), key_(key) {}
  unsigned id() const override { return id_; }
  Bytes encrypt(ByteView clear) override { return apply(clear); }
  // XOR with the same key undoes itself, so both directions share apply().
  Bytes decrypt(ByteView secret) override { return apply(secret); }

 private:
  Bytes apply(ByteView bytes) const {
    Bytes out(bytes.begin(), bytes.end());
    for (auto& byte : out) byte ^= key_;
    return out;
  }
  unsigned id_;
  std::uint8_t key_;
};

}  // namespace velk::protocol::test
