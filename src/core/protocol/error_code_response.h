/*
 * Gives responses that hold a single error code their text form, encoding and decoding. A derived
 * class passes itself as Self and supplies NAME and a constructor that takes the code, which
 * fromBinary uses to return the derived type.
 */
#pragma once

#include <string>

#include "core/protocol/file_codes.h"
#include "core/protocol/message.h"
#include "core/protocol/message_text.h"
#include "core/protocol/payload_reader.h"
#include "core/protocol/payload_writer.h"

namespace velk::protocol {

// A response that carries nothing but a FileError code.
template <class Self>
class ErrorCodeResponse : public MessageKind<Self> {
 public:
  explicit ErrorCodeResponse(Number error_code, Addresses addresses = {})
      : MessageKind<Self>(addresses), errcode(error_code) {}

  Number errcode;

  std::string to_string() const override {
    // Success adds no field to the text; only another code is spelled out.
    return this->text_form(errcode == FileError::OK ? std::string() : error_field(errcode));
  }
  Bytes payload() const override { return PayloadWriter(Self::NAME).u8(errcode, "errcode").take(); }
  static Self fromBinary(ByteView payload) {
    PayloadReader in(payload, Self::NAME);
    return Self(in.u8("errcode"));
  }
};

}  // namespace velk::protocol
