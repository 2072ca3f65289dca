#pragma once

#include "core/protocol/bytes.h"

namespace velk::protocol {

// Encryption of the part of a frame behind its clear head. No cipher kind is part of the program;
// the frame code only passes bytes through whatever object the caller supplies. Encrypting and
// decrypting may advance the cipher's state, hence not const.
class Cipher {
 public:
  virtual ~Cipher() = default;
  // Identifies the cipher in the frame's format byte.
  virtual unsigned id() const = 0;
  // Both give exactly as many bytes as they are given.
  virtual Bytes encrypt(ByteView clear) = 0;
  virtual Bytes decrypt(ByteView secret) = 0;
};

}  // namespace velk::protocol
