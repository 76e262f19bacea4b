// FormatSignificant against snprintf's "%.3g" on frame-rate-like values: floats from 0 to
// 100,000 widened to double, three significant digits. After the runs it prints how many times
// longer snprintf takes than FormatSignificant (above 1: FormatSignificant is faster).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "timing/number_text.h"

namespace {

constexpr int kDigits = 3;
constexpr size_t kRateCount = 4096;  // a power of two, cycled through by a mask
constexpr float kMaxRate = 100000.0f;
const char* const kOursName = "FormatSignificant";
const char* const kTheirsName = "Snprintf";

const std::vector<double>& FrameRates() {
  static const std::vector<double> rates = [] {
    std::mt19937 random(60);
    std::vector<double> values(kRateCount);
    // 24 random bits give every float step of [0, 1) evenly.
    for (double& value : values) value = static_cast<float>(random() >> 8) / 16777216.0f * kMaxRate;
    return values;
  }();
  return rates;
}

void FormatSignificantBench(benchmark::State& state) {
  const std::vector<double>& rates = FrameRates();
  char buffer[kDigits + 8];
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatSignificant(rates[next], kDigits, buffer));
    benchmark::ClobberMemory();
    next = (next + 1) & (kRateCount - 1);
  }
}

void SnprintfBench(benchmark::State& state) {
  const std::vector<double>& rates = FrameRates();
  char buffer[kDigits + 8];
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(snprintf(buffer, sizeof buffer, "%.3g", rates[next]));
    benchmark::ClobberMemory();
    next = (next + 1) & (kRateCount - 1);
  }
}

BENCHMARK(FormatSignificantBench)->Name(kOursName);
BENCHMARK(SnprintfBench)->Name(kTheirsName);

// The console report, keeping the CPU time per iteration of each of the two benchmarks.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  double oursTime = 0;    // nanoseconds per call of FormatSignificant
  double theirsTime = 0;  // nanoseconds per call of snprintf

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      if (name == kOursName) oursTime = run.GetAdjustedCPUTime();
      if (name == kTheirsName) theirsTime = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.oursTime > 0 && reporter.theirsTime > 0) {
    // After the reporter's own lines, on the same stream.
    std::cout << "snprintf time / FormatSignificant time: " << std::fixed << std::setprecision(2)
              << reporter.theirsTime / reporter.oursTime << std::endl;
  }
  return 0;
}
