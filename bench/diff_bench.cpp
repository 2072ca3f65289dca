// Two configurations of 5,000 objects of every type that differ in 1% of the objects: our object-by-object
// diff against nlohmann's RFC 6902 patch of the same two documents.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/config_generator.h"
#include "core/diff/diff.h"
#include "core/parser/config_document.h"
#include "core/parser/object_type.h"

namespace velk::bench {
namespace {

constexpr std::size_t OBJECT_COUNT = 5000;
constexpr std::size_t EVERY_NTH_CHANGED = 100;

const Json& old_document() {
  static const Json read = parser::config_dict_from_text(generate_config_text(OBJECT_COUNT)).document;
  return read;
}

// Every hundredth object, counted across the types in registry order, gets a new name or, without one,
// a new member.
const Json& new_document() {
  static const Json edited = [] {
    Json document = old_document();
    std::size_t n = 0;
    for (const parser::ObjectType& type : parser::object_types()) {
      const auto list = document.find(std::string(type.type_name));
      if (list == document.end()) continue;
      for (Json& object : *list) {
        if (n++ % EVERY_NTH_CHANGED != 0) continue;
        if (object.contains("name") && object["name"].is_string()) {
          object["name"] = object["name"].get<std::string>() + " (изменено)";
        } else {
          object["changed_by_bench"] = 1;
        }
      }
    }
    return document;
  }();
  return edited;
}

void velk_diff(benchmark::State& state) {
  new_document();  // made before the clock runs
  std::size_t entries = 0;
  for (auto _ : state) {
    auto result = diff::diff(old_document(), new_document());
    entries = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["entries"] = static_cast<double>(entries);
}

void nlohmann_diff(benchmark::State& state) {
  new_document();
  std::size_t operations = 0;
  for (auto _ : state) {
    Json patch = Json::diff(old_document(), new_document());
    operations = patch.size();
    benchmark::DoNotOptimize(patch);
  }
  state.counters["entries"] = static_cast<double>(operations);
}

BENCHMARK(velk_diff)->Name("diff 5000 objects, 1% changed/velk")->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmann_diff)->Name("diff 5000 objects, 1% changed/nlohmann")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velk::bench
