// The 800 x 600 double-buffered SDL2 window with a GL context that the frame-rate programs
// draw into, and their run-for-N-seconds loop. Used by clear_swap.cpp and same_work.cpp.
#pragma once

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

constexpr int kBenchWidth = 800;   // pixels, the demo's client area
constexpr int kBenchHeight = 600;  // pixels

// Opens the window and makes its context current; false (with the reason on stderr) on failure.
inline bool OpenBenchWindow(const char* title, SDL_Window** window, SDL_GLContext* context) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "%s: SDL_Init: %s\n", title, SDL_GetError());
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  *window = SDL_CreateWindow(title, 0, 0, kBenchWidth, kBenchHeight,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!*window) {
    std::fprintf(stderr, "%s: SDL_CreateWindow: %s\n", title, SDL_GetError());
    SDL_Quit();
    return false;
  }
  *context = SDL_GL_CreateContext(*window);
  if (!*context) {
    std::fprintf(stderr, "%s: SDL_GL_CreateContext: %s\n", title, SDL_GetError());
    SDL_DestroyWindow(*window);
    SDL_Quit();
    return false;
  }
  return true;
}

inline void CloseBenchWindow(SDL_Window* window, SDL_GLContext context) {
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// Seconds to run, from the first argument (default 10).
inline double BenchSeconds(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  return seconds > 0 ? seconds : 10.0;
}

// Drains the event queue, as the demo's loop does on its passes; false once a quit arrived.
inline bool PumpBenchEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event))
    if (event.type == SDL_QUIT) return false;
  return true;
}
