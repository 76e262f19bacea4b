// The demo's frame without the program around it: the same GL calls as one frame of the demo
// (see same_frame.h) in an 800 x 600 window, as fast as it can, for the seconds given as the
// first argument. The frame-rate benchmark compares the demo with this loop.
#include "bench/bench_window.h"
#include "bench/same_frame.h"

int main(int argc, char** argv) {
  SDL_Window* window;
  SDL_GLContext context;
  if (!OpenBenchWindow("same_work", &window, &context)) return 1;
  SameFrame frame;
  ReadySameFrame(kBenchWidth, kBenchHeight, &frame);
  const Uint64 end = SDL_GetPerformanceCounter() +
                     static_cast<Uint64>(BenchSeconds(argc, argv) * SDL_GetPerformanceFrequency());
  while (PumpBenchEvents() && SDL_GetPerformanceCounter() < end) {
    DrawSameFrame(&frame);
    SDL_GL_SwapWindow(window);
  }
  ReleaseSameFrame(frame);
  CloseBenchWindow(window, context);
  return 0;
}
