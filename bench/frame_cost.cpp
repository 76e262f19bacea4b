// Draws N frames (the first argument, 100 by default) in the benchmarks' offscreen context,
// each finished with glFinish, for bench/frame_cost.sh to count instructions under callgrind.
#include <stdio.h>
#include <stdlib.h>

#include "bench/frame_setup.h"
#include "platform/win32.h"
#include "render/frame.h"

// The script collects only inside this function, after warm-up frames that have let the GL
// library compile what it needs.
__attribute__((noinline)) void DrawFinishedFrames(int count) {
  for (int i = 0; i < count; ++i) {
    DrawBenchFrame();
    glFinish();
  }
}

namespace {
const int kWarmUpFrames = 10;
}

int main(int argc, char** argv) {
  const int count = argc > 1 ? atoi(argv[1]) : 100;
  if (count < 1 || !OpenBenchFrame()) {
    fprintf(stderr, "frame_cost: bad frame count or no offscreen context\n");
    return 1;
  }
  for (int i = 0; i < kWarmUpFrames; ++i) {
    DrawBenchFrame();
    glFinish();
  }
  DrawFinishedFrames(count);
  CloseBenchFrame();
  return 0;
}
