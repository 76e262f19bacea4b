// Frames per second of DrawFrame at 800 x 600 in an offscreen context, each frame finished
// (glFinish), against a loop that only clears the same buffers and finishes; prints the ratio
// of the two rates. Later work on the frame should raise the ratio.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "bench/frame_setup.h"
#include "platform/win32.h"
#include "render/frame.h"

namespace {

const char kClearOnly[] = "ClearOnly";
const char kDrawFrame[] = "DrawFrame";
// llvmpipe compiles the code for each new GL state at its first draw, which on few cores can
// outlast a brief run's whole minimum time: frames drawn first, untimed, take it.
const double kWarmUpSeconds = 0.1;

// Frames of `draw`, each finished, and their rate.
void FinishedFrames(benchmark::State& state, void (*draw)()) {
  for (auto _ : state) {
    draw();
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The console report, keeping each benchmark's frames per second for the ratio.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  RateReporter() : ConsoleReporter(OO_None) {}  // plain text, also in logs
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto fps = run.counters.find("fps");
      // With repetitions the median, which is reported after the single runs, replaces them.
      const bool single = run.run_type == Run::RT_Iteration;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((single || median) && fps != run.counters.end())
        rates[run.run_name.function_name] = fps->second.value;
    }
  }
  std::map<std::string, double> rates;  // frames per second by benchmark name
};

}  // namespace

BENCHMARK_CAPTURE(FinishedFrames, clear, ClearFrame)
    ->Name(kClearOnly)
    ->UseRealTime()
    ->MinWarmUpTime(kWarmUpSeconds);
BENCHMARK_CAPTURE(FinishedFrames, frame, DrawBenchFrame)
    ->Name(kDrawFrame)
    ->UseRealTime()
    ->MinWarmUpTime(kWarmUpSeconds);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!OpenBenchFrame()) {
    fprintf(stderr, "frame_bench: no offscreen context or font sheet\n");
    return 1;
  }
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  CloseBenchFrame();
  const auto clear = reporter.rates.find(kClearOnly), frame = reporter.rates.find(kDrawFrame);
  if (clear == reporter.rates.end() || frame == reporter.rates.end() || clear->second <= 0)
    return 0;  // a filter left one out: no ratio
  printf("frame fps %.1f, clear-only fps %.1f, ratio %.4f\n", frame->second, clear->second,
         frame->second / clear->second);
  return 0;
}
