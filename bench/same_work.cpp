// The demo's frame without the program around it, for the frame-rate benchmark: in an 800 x 600
// window, as fast as it can, the program's own frame (same_frame.h) and a swap, nothing else.
#include <string.h>

#include "bench/bench_window.h"
#include "bench/same_frame.h"
#include "platform/sdl/startup.h"

// Runs until a quit (the TERM the benchmark sends once it counted enough frames; SDL hands it
// over as one) or for the seconds given. With --program-allocator after the seconds it first sets
// glibc's allocator up as the Linux program does; without, it runs on glibc's defaults.
int main(int argc, char** argv) {
  if (argc > 2 && strcmp(argv[2], "--program-allocator") == 0) SetUpAllocator();
  if (!SheetReadable()) return 1;
  SDL_Window* window;
  SDL_GLContext context;
  if (!OpenBenchWindow("same_work", &window, &context)) return 1;
  if (!OpenSameFrame(kBenchWidth, kBenchHeight)) {
    CloseBenchWindow(window, context);
    return 1;
  }

  const Uint64 end = SDL_GetPerformanceCounter() +
                     static_cast<Uint64>(BenchSeconds(argc, argv) * SDL_GetPerformanceFrequency());
  while (PumpBenchEvents() && SDL_GetPerformanceCounter() < end) {
    DrawSameFrame();
    SDL_GL_SwapWindow(window);
  }
  CloseSameFrame();
  CloseBenchWindow(window, context);
  return 0;
}
