// An LD_PRELOAD library that counts the frames a program really presents: it wraps
// SDL_GL_SwapWindow, SDL_CreateWindow and SDL_ShowMessageBox and, when the process ends, writes
// one line per event ("start", "swap", "window", "box-open", "box-shut" and a CLOCK_REALTIME
// stamp in nanoseconds) to the file named by VELMORA_SWAP_LOG. Without that variable it only
// passes the calls on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kMaxEvents = 1 << 21 };  // about 25 minutes of swaps at 1,400 frames/s

enum EventKind { kStart, kSwap, kWindow, kBoxOpen, kBoxShut };
static const char* const kEventNames[] = {"start", "swap", "window", "box-open", "box-shut"};

static uint64_t eventStamps[kMaxEvents];  // ns since the epoch, CLOCK_REALTIME
static uint8_t eventKinds[kMaxEvents];
static size_t eventCount;
static size_t eventsDropped;

static uint64_t NowNanoseconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
}

static void Record(enum EventKind kind) {
  if (eventCount == kMaxEvents) {
    ++eventsDropped;
    return;
  }
  eventStamps[eventCount] = NowNanoseconds();
  eventKinds[eventCount] = (uint8_t)kind;
  ++eventCount;
}

// The next definition of a wrapped function, looked up once; the program cannot run on
// without it, so a missing one ends the process.
static void* NextSymbol(const char* name) {
  void* next = dlsym(RTLD_NEXT, name);
  if (!next) {
    fprintf(stderr, "swap_counter: %s not found\n", name);
    abort();
  }
  return next;
}

__attribute__((constructor)) static void CounterStart(void) { Record(kStart); }

__attribute__((destructor)) static void CounterWrite(void) {
  const char* path = getenv("VELMORA_SWAP_LOG");
  if (!path || !*path) return;
  FILE* out = fopen(path, "w");
  if (!out) {
    fprintf(stderr, "swap_counter: cannot write %s\n", path);
    return;
  }
  for (size_t i = 0; i < eventCount; ++i)
    fprintf(out, "%s %llu\n", kEventNames[eventKinds[i]], (unsigned long long)eventStamps[i]);
  if (eventsDropped) fprintf(out, "dropped %zu\n", eventsDropped);
  fclose(out);
}

// The SDL types are opaque here; only pointers pass through.
typedef struct SDL_Window SDL_Window;
typedef struct SDL_MessageBoxData SDL_MessageBoxData;

void SDL_GL_SwapWindow(SDL_Window* window) {
  static void (*next)(SDL_Window*);
  if (!next) next = (void (*)(SDL_Window*))NextSymbol("SDL_GL_SwapWindow");
  next(window);
  Record(kSwap);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, uint32_t flags) {
  static SDL_Window* (*next)(const char*, int, int, int, int, uint32_t);
  if (!next)
    next = (SDL_Window * (*)(const char*, int, int, int, int, uint32_t))
        NextSymbol("SDL_CreateWindow");
  SDL_Window* window = next(title, x, y, w, h, flags);
  Record(kWindow);
  return window;
}

int SDL_ShowMessageBox(const SDL_MessageBoxData* data, int* buttonId) {
  static int (*next)(const SDL_MessageBoxData*, int*);
  if (!next) next = (int (*)(const SDL_MessageBoxData*, int*))NextSymbol("SDL_ShowMessageBox");
  Record(kBoxOpen);
  int result = next(data, buttonId);
  Record(kBoxShut);
  return result;
}
