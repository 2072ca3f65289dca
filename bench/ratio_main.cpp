// The main() of every benchmark program. Benchmarks come in pairs named "<what>/velk" and
// "<what>/<reference>"; after the usual table the program prints, for each pair, our CPU time divided by the
// reference's, measured in the same run on the same data, so that the figure does not depend on the
// machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Side {
  std::string name;
  double seconds = 0;
  bool median = false;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions, the median stands for the pair; without, the one measurement does.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
      const std::string name = run.run_name.function_name;
      const std::size_t slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto& pair = pairs_[name.substr(0, slash)];
      const std::string side = name.substr(slash + 1);
      Side& slot = side == "velk" ? pair.first : pair.second;
      if (median || !slot.median) slot = {side, seconds, median};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [what, pair] : pairs_) {
      const auto& [ours, reference] = pair;
      if (ours.name.empty() || reference.name.empty() || reference.seconds <= 0) continue;
      std::printf("ratio %-28s velk / %-10s = %.2f\n", what.c_str(), reference.name.c_str(),
                  ours.seconds / reference.seconds);
    }
    std::fflush(stdout);
  }

 private:
  std::map<std::string, std::pair<Side, Side>> pairs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
