// The floor of the frame-rate benchmark: an 800 x 600 window that only clears and swaps, as
// fast as it can, until a quit (SDL hands TERM over as one) or for the seconds given as the
// first argument. Frames are counted outside, by the swap counter library.
#include <GL/gl.h>

#include "bench/bench_window.h"

int main(int argc, char** argv) {
  SDL_Window* window;
  SDL_GLContext context;
  if (!OpenBenchWindow("clear_swap", &window, &context)) return 1;
  const Uint64 end = SDL_GetPerformanceCounter() +
                     static_cast<Uint64>(BenchSeconds(argc, argv) * SDL_GetPerformanceFrequency());
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  while (PumpBenchEvents() && SDL_GetPerformanceCounter() < end) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  CloseBenchWindow(window, context);
  return 0;
}
