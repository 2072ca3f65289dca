// A burst of 1,000 state lines of every type that reports state, decoded against the configuration of
// their objects. The reference decodes the same field texts as plain argument lists: the least any
// decoder must do to read the numbers and texts of a line, so the ratio shows what finding the object,
// choosing its decoder and building its record cost on top.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/config_generator.h"
#include "core/parser/arguments.h"
#include "core/parser/config_document.h"
#include "core/state/parse_state.h"

namespace velk::bench {
namespace {

constexpr std::size_t LINE_COUNT = 1000;

const StateBurst& burst() {
  static const StateBurst generated = generate_state_burst(LINE_COUNT);
  return generated;
}

const Json& config() {
  static const Json document = parser::config_dict_from_text(burst().config_text).document;
  return document;
}

std::string_view fields_of(std::string_view line) {
  return line.substr(line.find('$') + 1);
}

void decode_states(benchmark::State& state) {
  // The window indexes its document once per load, not once per burst.
  const state::StateIndex index(config());
  for (auto _ : state) {
    for (const std::string& line : burst().lines) {
      auto decoded = state::parse_state(index, line);
      if (!decoded) state.SkipWithError("a generated line gave no state");
      benchmark::DoNotOptimize(decoded);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * burst().lines.size()));
}

void decode_fields(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& line : burst().lines) {
      Json fields = parser::decode_arguments(fields_of(line));
      benchmark::DoNotOptimize(fields);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * burst().lines.size()));
}

BENCHMARK(decode_states)->Name("1000 state lines/velk")->Unit(benchmark::kMicrosecond);
BENCHMARK(decode_fields)->Name("1000 state lines/arguments")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velk::bench
