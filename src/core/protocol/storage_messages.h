#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/protocol/message.h"

namespace velk::protocol {

// Asks for the head and tail addresses of the controller's data storage.
class StorageAddressRequest : public MessageKind<StorageAddressRequest> {
 public:
  static constexpr std::uint8_t CODE = 0x30;
  static constexpr std::string_view NAME = "StorageAddressRequest";

  explicit StorageAddressRequest(Addresses addresses = {}) : MessageKind(addresses) {}

  Bytes payload() const override { return {0x01}; }
  static StorageAddressRequest fromBinary(ByteView) { return StorageAddressRequest(); }
};

// A storage range: the marker 0x01, then `begin` and `end`. The marker is not examined on reading.
template <class Self>
class StorageRange : public MessageKind<Self> {
 public:
  StorageRange(Number begin_address, Number end_address, Addresses addresses = {})
      : MessageKind<Self>(addresses), begin(begin_address), end(end_address) {}

  Number begin;
  Number end;

  std::string to_string() const override {
    return this->text_form("begin=" + std::to_string(begin) + ", end=" + std::to_string(end));
  }
  Bytes payload() const override { return range_payload(Self::NAME, begin, end); }
  static Self fromBinary(ByteView payload) {
    const auto [first, last] = read_range(payload, Self::NAME);
    return Self(first, last);
  }

 private:
  static Bytes range_payload(std::string_view kind, Number first, Number last);
  static std::pair<Number, Number> read_range(ByteView payload, std::string_view kind);
};

// The controller's current head and tail addresses.
class StorageAddress : public StorageRange<StorageAddress> {
 public:
  static constexpr std::uint8_t CODE = 0x31;
  static constexpr std::string_view NAME = "StorageAddress";
  using StorageRange::StorageRange;
};

// Asks for the storage data from `begin` to `end`.
class StorageRequest : public StorageRange<StorageRequest> {
 public:
  static constexpr std::uint8_t CODE = 0x32;
  static constexpr std::string_view NAME = "StorageRequest";
  using StorageRange::StorageRange;

  // Two requests for the same range are the same request, whoever sends them.
  bool operator==(const StorageRequest& other) const { return begin == other.begin && end == other.end; }
};

// One piece of storage data, starting at storage address `begin`.
class StorageContent : public MessageKind<StorageContent> {
 public:
  static constexpr std::uint8_t CODE = 0x33;
  static constexpr std::string_view NAME = "StorageContent";

  StorageContent(Number begin_address, Bytes bytes, Addresses addresses = {})
      : MessageKind(addresses), begin(begin_address), data(std::move(bytes)) {}

  Number begin;
  Bytes data;

  std::string to_string() const override;
  Bytes payload() const override;
  static StorageContent fromBinary(ByteView payload);
};

}  // namespace velk::protocol
