// The OpenTherm codec on one frame of every known data id: frames to the map of values and back. The
// reference builds and walks the same map with each value as the raw 16-bit data word under its data
// id, so the ratio shows what the registers' value formats cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/opentherm/frames.h"
#include "core/opentherm/registers.h"

namespace velk::bench {
namespace {

using opentherm::Frame;

// A read-acknowledge frame per register with a data word that every format reads.
const std::vector<Frame>& frames() {
  static const std::vector<Frame> all = [] {
    std::vector<Frame> made;
    for (const auto& reg : opentherm::registers()) {
      made.push_back({static_cast<std::uint8_t>(opentherm::MSG_TYPE_READ_ACK << 4),
                      static_cast<std::uint8_t>(reg.id), 0x2D, 0x80});
    }
    return made;
  }();
  return all;
}

const Json& values() {
  static const Json decoded = opentherm::parse_frames(frames());
  return decoded;
}

Json raw_words(const std::vector<Frame>& from) {
  Json words = Json::object();
  for (const Frame& frame : from) {
    words[std::to_string(frame[1])] = (frame[2] << 8) | frame[3];
  }
  return words;
}

const Json& words() {
  static const Json decoded = raw_words(frames());
  return decoded;
}

void decode(benchmark::State& state) {
  for (auto _ : state) {
    Json decoded = opentherm::parse_frames(frames());
    benchmark::DoNotOptimize(decoded);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames().size()));
}

void decode_raw(benchmark::State& state) {
  for (auto _ : state) {
    Json decoded = raw_words(frames());
    benchmark::DoNotOptimize(decoded);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames().size()));
}

void encode(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Frame> encoded = opentherm::encode_frames(values());
    benchmark::DoNotOptimize(encoded);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames().size()));
}

void encode_raw(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Frame> encoded;
    for (const auto& [id, word] : words().items()) {
      const int data_word = word.get<int>();
      encoded.push_back({static_cast<std::uint8_t>(opentherm::MSG_TYPE_READ_ACK << 4),
                         static_cast<std::uint8_t>(std::stoi(id)), static_cast<std::uint8_t>(data_word >> 8),
                         static_cast<std::uint8_t>(data_word & 0xFF)});
    }
    std::sort(encoded.begin(), encoded.end());
    benchmark::DoNotOptimize(encoded);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames().size()));
}

BENCHMARK(decode)->Name("decode every register/velk");
BENCHMARK(decode_raw)->Name("decode every register/raw words");
BENCHMARK(encode)->Name("encode every register/velk");
BENCHMARK(encode_raw)->Name("encode every register/raw words");

}  // namespace
}  // namespace velk::bench
