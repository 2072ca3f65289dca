// A configuration of 5,000 objects of every type: our text to document and back, against nlohmann
// reading and writing the same document as JSON.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/config_generator.h"
#include "core/parser/config_document.h"

namespace velk::bench {
namespace {

// The benchmark names below spell this count out, so change both together.
constexpr std::size_t OBJECT_COUNT = 5000;

// Built on the first call and kept for the rest of the run. The document is read from this text
// and the JSON is dumped from that document, so all four benchmarks work on the same data.
const std::string& config_text() {
  static const std::string text = generate_config_text(OBJECT_COUNT);
  return text;
}

const Json& document() {
  static const Json read = parser::config_dict_from_text(config_text()).document;
  return read;
}

const std::string& document_as_json() {
  static const std::string json = document().dump();
  return json;
}

void read_text(benchmark::State& state) {
  for (auto _ : state) {
    // The result dies at the end of each pass, so freeing it is timed along with parsing.
    auto result = parser::config_dict_from_text(config_text());
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * config_text().size()));
}

void parse_json(benchmark::State& state) {
  for (auto _ : state) {
    Json parsed = Json::parse(document_as_json());
    benchmark::DoNotOptimize(parsed);
  }
  // Counted over the JSON text, while read_text counts the configuration text, so compare times
  // rather than byte rates.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document_as_json().size()));
}

void write_text(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = parser::config_dict_to_text(document());
    benchmark::DoNotOptimize(text);
  }
}

void dump_json(benchmark::State& state) {
  for (auto _ : state) {
    // Without an indent argument dump writes the compact form, the same text parse_json reads.
    std::string json = document().dump();
    benchmark::DoNotOptimize(json);
  }
}

BENCHMARK(read_text)->Name("read 5000 objects/velk")->Unit(benchmark::kMillisecond);
BENCHMARK(parse_json)->Name("read 5000 objects/nlohmann")->Unit(benchmark::kMillisecond);
BENCHMARK(write_text)->Name("write 5000 objects/velk")->Unit(benchmark::kMillisecond);
BENCHMARK(dump_json)->Name("write 5000 objects/nlohmann")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velk::bench
