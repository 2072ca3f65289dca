// A 10 MB stream of mixed frames delivered in 64-byte reports to a receive buffer that extracts every
// complete message after each report, as the receive path does. The reference copies the same reports
// into a buffer and scans them for the signature's first byte with memchr: the least a receive path
// touches each byte.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/protocol/frame.h"
#include "core/protocol/messages.h"

namespace velk::bench {
namespace {

using protocol::Bytes;

constexpr std::size_t STREAM_SIZE = 10 * 1024 * 1024;
constexpr std::size_t REPORT_SIZE = 64;

struct Stream {
  Bytes bytes;
  std::size_t message_count = 0;
};

// State lines, file contents of full 45-byte pieces, file responses and stream chunks, repeated.
Stream mixed_stream(bool use_standard) {
  using namespace protocol;
  Bytes content(45);
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes round[] = {
      TextMessage("#Y1042$2981,45,33,200,120,3").to_binary(use_standard),
      FileContent(0, 1, 4096, content).to_binary(use_standard),
      TextMessage("#Y1043$2,32,0,0,0,0,0,11648,0,0,0,0,0,0,0,0,0,0,0,17").to_binary(use_standard),
      FileWriteResponse(0, 1, 0, 45).to_binary(use_standard),
      StreamChunk(3, true, false, 1, Bytes(20, 0x76)).to_binary(use_standard),
      FileOpenResponse(0, 1, 100).to_binary(use_standard),
  };
  Stream stream;
  stream.bytes.reserve(STREAM_SIZE + 512);
  while (stream.bytes.size() < STREAM_SIZE) {
    for (const Bytes& frame : round) {
      stream.bytes.insert(stream.bytes.end(), frame.begin(), frame.end());
      ++stream.message_count;
    }
  }
  return stream;
}

const Stream& stream_of(bool use_standard) {
  static const Stream standard = mixed_stream(true);
  static const Stream wide = mixed_stream(false);
  return use_standard ? standard : wide;
}

// Hands the stream to `deliver` in reports of REPORT_SIZE bytes, the last one shorter.
template <class Deliver>
void for_each_report(const Bytes& bytes, Deliver&& deliver) {
  const protocol::ByteView all(bytes);
  for (std::size_t at = 0; at < all.size(); at += REPORT_SIZE) {
    deliver(all.subspan(at, std::min(REPORT_SIZE, all.size() - at)));
  }
}

void extract(benchmark::State& state, bool use_standard) {
  const Stream& stream = stream_of(use_standard);
  for (auto _ : state) {
    Bytes buffer;
    std::size_t messages = 0;
    for_each_report(stream.bytes, [&](protocol::ByteView report) {
      buffer.insert(buffer.end(), report.begin(), report.end());
      messages += protocol::extractAllInPlace(buffer, use_standard).size();
    });
    if (messages != stream.message_count) state.SkipWithError("messages were lost");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.bytes.size()));
}

void copy_and_scan(benchmark::State& state, bool use_standard) {
  const Stream& stream = stream_of(use_standard);
  for (auto _ : state) {
    Bytes buffer;
    std::size_t hits = 0;
    for_each_report(stream.bytes, [&](protocol::ByteView report) {
      buffer.insert(buffer.end(), report.begin(), report.end());
      const std::uint8_t* from = buffer.data();
      const std::uint8_t* end = buffer.data() + buffer.size();
      while (const void* hit = std::memchr(from, 0x02, static_cast<std::size_t>(end - from))) {
        ++hits;
        from = static_cast<const std::uint8_t*>(hit) + 1;
      }
      buffer.clear();
    });
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.bytes.size()));
}

BENCHMARK_CAPTURE(extract, standard, true)->Name("10 MB standard header/velk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copy_and_scan, standard, true)
    ->Name("10 MB standard header/memchr")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(extract, wide, false)->Name("10 MB wide header/velk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copy_and_scan, wide, false)
    ->Name("10 MB wide header/memchr")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velk::bench
