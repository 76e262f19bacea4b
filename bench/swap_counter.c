// An LD_PRELOAD library that counts the frames a program really presents: it wraps
// SDL_GL_SwapWindow, SDL_CreateWindow and SDL_ShowMessageBox and, when the process ends, writes
// one line per event ("start", "swap", "window", "box-open", "box-shut" and a CLOCK_REALTIME
// stamp in nanoseconds) to the file named by VELMORA_SWAP_LOG. It also wraps SDL_PollEvent and
// logs each key press it hands the program ("key STAMP SCANCODE"; auto-repeats left out), and
// glCallLists, logging the byte texts drawn through it ("text SLOT STAMP TEXT", SLOT the
// call's place since the last swap) whenever a slot's text changes, so the readouts of every frame
// can be told. At the end it adds "cpu USER_NS SYSTEM_NS", the processor time of the whole process
// (all its threads, the renderer's too). Without VELMORA_SWAP_LOG it only passes the calls on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

enum { kMaxEvents = 1 << 21 };  // about 25 minutes of swaps at 1,400 frames/s

enum { kMaxTextEvents = 1 << 18, kTextBytes = 24, kTextSlots = 8, kGlByte = 0x1400 };

enum EventKind { kStart, kSwap, kWindow, kBoxOpen, kBoxShut, kText, kKey };
static const char* const kEventNames[] = {"start",    "swap", "window", "box-open",
                                          "box-shut", "text", "key"};

static uint64_t eventStamps[kMaxEvents];  // ns since the epoch, CLOCK_REALTIME
static uint8_t eventKinds[kMaxEvents];
static uint32_t eventTexts[kMaxEvents];  // for kText: the index into textEvents; kKey: scancode
static size_t eventCount;
static size_t eventsDropped;

struct TextEvent {
  uint8_t slot;
  char text[kTextBytes];
};
static struct TextEvent textEvents[kMaxTextEvents];
static size_t textEventCount;
static char slotTexts[kTextSlots][kTextBytes];  // the last text logged in each slot
static unsigned callsSinceSwap;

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
  for (size_t i = 0; i < eventCount; ++i) {
    const unsigned long long stamp = (unsigned long long)eventStamps[i];
    if (eventKinds[i] == kKey) {
      fprintf(out, "key %llu %u\n", stamp, (unsigned)eventTexts[i]);
    } else if (eventKinds[i] == kText) {
      const struct TextEvent* text = &textEvents[eventTexts[i]];
      fprintf(out, "text %u %llu %s\n", text->slot, stamp, text->text);
    } else {
      fprintf(out, "%s %llu\n", kEventNames[eventKinds[i]], stamp);
    }
  }
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) == 0)
    fprintf(out, "cpu %llu %llu\n",
            (unsigned long long)usage.ru_utime.tv_sec * 1000000000u +
                (unsigned long long)usage.ru_utime.tv_usec * 1000u,
            (unsigned long long)usage.ru_stime.tv_sec * 1000000000u +
                (unsigned long long)usage.ru_stime.tv_usec * 1000u);
  if (eventsDropped) fprintf(out, "dropped %zu\n", eventsDropped);
  fclose(out);
}

// The SDL types are opaque here; only pointers pass through.
typedef struct SDL_Window SDL_Window;
typedef struct SDL_MessageBoxData SDL_MessageBoxData;
typedef union SDL_Event SDL_Event;

// The head of SDL 2's SDL_KeyboardEvent, as far as the scancode.
struct KeyEventHead {
  uint32_t type;
  uint32_t timestamp;
  uint32_t windowId;
  uint8_t state, repeat, padding2, padding3;
  int32_t scancode;
};
enum { kSdlKeyDown = 0x300 };

int SDL_PollEvent(SDL_Event* event) {
  static int (*next)(SDL_Event*);
  if (!next) next = (int (*)(SDL_Event*))NextSymbol("SDL_PollEvent");
  const int got = next(event);
  const struct KeyEventHead* key = (const struct KeyEventHead*)event;
  if (got && event && key->type == kSdlKeyDown && !key->repeat && eventCount < kMaxEvents) {
    eventTexts[eventCount] = (uint32_t)key->scancode;
    Record(kKey);
  }
  return got;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
  static void (*next)(SDL_Window*);
  if (!next) next = (void (*)(SDL_Window*))NextSymbol("SDL_GL_SwapWindow");
  next(window);
  Record(kSwap);
  callsSinceSwap = 0;
}

// Texts of up to kTextBytes - 1 printable bytes are logged; longer ones are cut there.
static void RecordText(unsigned slot, int length, const char* bytes) {
  char text[kTextBytes];
  int n = 0;
  for (; n < length && n < kTextBytes - 1; ++n)
    text[n] = (bytes[n] > ' ' && bytes[n] < 127) ? bytes[n] : '_';
  text[n] = '\0';
  if (strcmp(text, slotTexts[slot]) == 0) return;
  memcpy(slotTexts[slot], text, sizeof text);
  if (textEventCount == kMaxTextEvents || eventCount == kMaxEvents) {
    ++eventsDropped;
    return;
  }
  textEvents[textEventCount].slot = (uint8_t)slot;
  memcpy(textEvents[textEventCount].text, text, sizeof text);
  eventTexts[eventCount] = (uint32_t)textEventCount++;
  Record(kText);
}

void glCallLists(int n, unsigned type, const void* lists) {
  static void (*next)(int, unsigned, const void*);
  if (!next) next = (void (*)(int, unsigned, const void*))NextSymbol("glCallLists");
  next(n, type, lists);
  const unsigned slot = callsSinceSwap++;
  if (type == kGlByte && slot < kTextSlots && n >= 0) RecordText(slot, n, (const char*)lists);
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
