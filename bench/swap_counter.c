// An LD_PRELOAD library that counts the frames a program really presents, for the benchmarks: it
// wraps the SDL and GL calls that present frames, make windows, show boxes, take keys and print
// the readouts, and logs each with a stamp (the log: CounterWrite; live counts: WriteProgress).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

enum { kMaxEvents = 1 << 21 };  // about 25 minutes of swaps at 1,400 frames/s

enum { kMaxTextEvents = 1 << 18, kTextBytes = 24, kTextSlots = 8, kGlByte = 0x1400 };

// Every kUsageEvery swaps the usage of the whole process (all its threads, the renderer's too) is
// logged, so that a stretch of frames can be costed. One getrusage call per 16 frames: about a
// microsecond in 16 frames of a millisecond or more, and samples enough to cost even a brief run on
// a loaded machine (a few hundred frames).
enum { kUsageEvery = 16, kMaxUsageEvents = kMaxEvents / kUsageEvery + 1 };

enum EventKind { kStart, kSwap, kWindow, kBoxOpen, kBoxShut, kText, kKey, kUsage };
static const char* const kEventNames[] = {"start",    "swap", "window", "box-open",
                                          "box-shut", "text", "key",    "usage"};

static uint64_t eventStamps[kMaxEvents];  // ns since the epoch, CLOCK_REALTIME
static uint8_t eventKinds[kMaxEvents];
static uint32_t
    eventTexts[kMaxEvents];  // kText, kUsage: the index into their array; kKey: scancode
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

struct UsageEvent {
  uint64_t userNs, systemNs;
  long minorFaults;
};
static struct UsageEvent usageEvents[kMaxUsageEvents];
static size_t usageEventCount;
static unsigned swapsSinceUsage;

// The live counts, in the file named by VELMORA_SWAP_PROGRESS for the benchmark to wait on:
// "SWAPS COUNTED WINDOWS SINCE_WINDOW KEYS TEXTS", fixed-width so that each write covers the last
// whole: frames presented, those presented VELMORA_SWAP_WARM_UP seconds or more after the first,
// windows made, frames presented since the last window was made, key presses taken, and changes of
// the text in slot VELMORA_SWAP_SLOT. Rewritten at the first frame in each window, every
// kUsageEvery frames and at each key press, so a waiting benchmark wakes on a count, not a guess
// of time.
static int progressFile = -1;
static uint64_t warmUpNs, firstSwapNs;
static long watchedSlot = -1;
static size_t swaps, countedSwaps, windows, swapsSinceWindow, keys, watchedTexts;

static void WriteProgress(void) {
  if (progressFile < 0) return;
  char line[128];
  const int n = snprintf(line, sizeof line, "%12zu %12zu %12zu %12zu %12zu %12zu\n", swaps,
                         countedSwaps, windows, swapsSinceWindow, keys, watchedTexts);
  if (n > 0 && pwrite(progressFile, line, (size_t)n, 0) != n) progressFile = -1;
}

static void OpenProgress(void) {
  const char* path = getenv("VELMORA_SWAP_PROGRESS");
  const char* warmUp = getenv("VELMORA_SWAP_WARM_UP");
  const char* slot = getenv("VELMORA_SWAP_SLOT");
  if (warmUp) warmUpNs = (uint64_t)(atof(warmUp) * 1e9);
  if (slot && *slot) watchedSlot = atol(slot);
  // Wine: every process of the prefix opens the file too; none truncates it, and only those
  // that present frames, make windows or take keys write to it. Until: Wine starts its own
  // processes without the program's environment.
  if (path && *path) progressFile = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
}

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

static uint64_t Nanoseconds(struct timeval time) {
  return (uint64_t)time.tv_sec * 1000000000u + (uint64_t)time.tv_usec * 1000u;
}

static void RecordUsage(void) {
  struct rusage usage;
  if (usageEventCount == kMaxUsageEvents || eventCount == kMaxEvents ||
      getrusage(RUSAGE_SELF, &usage) != 0)
    return;
  usageEvents[usageEventCount] = (struct UsageEvent){Nanoseconds(usage.ru_utime),
                                                     Nanoseconds(usage.ru_stime), usage.ru_minflt};
  eventTexts[eventCount] = (uint32_t)usageEventCount++;
  Record(kUsage);
}

__attribute__((constructor)) static void CounterStart(void) {
  Record(kStart);
  OpenProgress();
}

// When the process ends, writes one line per event to the file named by VELMORA_SWAP_LOG:
// "start", "swap", "window", "box-open", "box-shut" and a CLOCK_REALTIME stamp in nanoseconds;
// "key STAMP SCANCODE"; "text SLOT STAMP TEXT"; "usage STAMP USER_NS SYSTEM_NS MINOR_FAULTS";
// at the end "cpu USER_NS SYSTEM_NS" and "rss PEAK_KIB" (the peak resident size). Without
// VELMORA_SWAP_LOG no log is written.
__attribute__((destructor)) static void CounterWrite(void) {
  const char* path = getenv("VELMORA_SWAP_LOG");
  // Wine: every process of the prefix (wineserver, services, explorer) inherits the library;
  // only the one that showed something writes the log, which the others would write over.
  // Until: Wine starts its own processes without the program's environment.
  if (!path || !*path || eventCount == 1) return;
  FILE* out = fopen(path, "w");
  if (!out) {
    fprintf(stderr, "swap_counter: cannot write %s\n", path);
    return;
  }
  for (size_t i = 0; i < eventCount; ++i) {
    const unsigned long long stamp = (unsigned long long)eventStamps[i];
    if (eventKinds[i] == kKey) {
      fprintf(out, "key %llu %u\n", stamp, (unsigned)eventTexts[i]);
    } else if (eventKinds[i] == kUsage) {
      const struct UsageEvent* usage = &usageEvents[eventTexts[i]];
      fprintf(out, "usage %llu %llu %llu %ld\n", stamp, (unsigned long long)usage->userNs,
              (unsigned long long)usage->systemNs, usage->minorFaults);
    } else if (eventKinds[i] == kText) {
      const struct TextEvent* text = &textEvents[eventTexts[i]];
      fprintf(out, "text %u %llu %s\n", text->slot, stamp, text->text);
    } else {
      fprintf(out, "%s %llu\n", kEventNames[eventKinds[i]], stamp);
    }
  }
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) == 0)
    fprintf(out, "cpu %llu %llu\nrss %ld\n", (unsigned long long)Nanoseconds(usage.ru_utime),
            (unsigned long long)Nanoseconds(usage.ru_stime), usage.ru_maxrss);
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

// Logs each key press it hands the program ("key STAMP SCANCODE"); auto-repeats left out.
int SDL_PollEvent(SDL_Event* event) {
  static int (*next)(SDL_Event*);
  if (!next) next = (int (*)(SDL_Event*))NextSymbol("SDL_PollEvent");
  const int got = next(event);
  const struct KeyEventHead* key = (const struct KeyEventHead*)event;
  if (got && event && key->type == kSdlKeyDown && !key->repeat && eventCount < kMaxEvents) {
    eventTexts[eventCount] = (uint32_t)key->scancode;
    Record(kKey);
  }
  if (got && event && key->type == kSdlKeyDown && !key->repeat) {
    ++keys;
    WriteProgress();
  }
  return got;
}

static void RecordSwap(void) {
  Record(kSwap);
  callsSinceSwap = 0;
  const uint64_t now = NowNanoseconds();
  if (!swaps++) firstSwapNs = now;
  if (now - firstSwapNs >= warmUpNs) ++countedSwaps;
  const int firstInWindow = !swapsSinceWindow++;
  if (++swapsSinceUsage == kUsageEvery) {
    swapsSinceUsage = 0;
    RecordUsage();
    WriteProgress();
  } else if (firstInWindow) {
    WriteProgress();
  }
}

static int inSdlSwap;  // SDL_GL_SwapWindow calls glXSwapBuffers: one frame, counted once

void SDL_GL_SwapWindow(SDL_Window* window) {
  static void (*next)(SDL_Window*);
  if (!next) next = (void (*)(SDL_Window*))NextSymbol("SDL_GL_SwapWindow");
  inSdlSwap = 1;
  next(window);
  inSdlSwap = 0;
  RecordSwap();
}

// Wine: a Windows program's frames reach X through glXSwapBuffers, which Wine's X11 driver
// asks of glXGetProcAddressARB, found with dlsym in the libGL it opened, past any LD_PRELOAD
// library; so dlsym hands out a glXGetProcAddressARB that hands out the counting glXSwapBuffers.
// Until: Wine's X11 driver links its GL functions directly (8.0 looks them up so).
typedef struct _XDisplay Display;
typedef unsigned long GLXDrawable;
typedef void (*GlxFunction)(void);
static void (*glxSwapBuffers)(Display*, GLXDrawable);
static GlxFunction (*glxGetProcAddress)(const unsigned char*);

static void CountingGlxSwapBuffers(Display* display, GLXDrawable drawable) {
  glxSwapBuffers(display, drawable);
  if (!inSdlSwap) RecordSwap();
}

static GlxFunction CountingGlxGetProcAddress(const unsigned char* name) {
  GlxFunction found = glxGetProcAddress(name);
  if (!found || strcmp((const char*)name, "glXSwapBuffers") != 0) return found;
  glxSwapBuffers = (void (*)(Display*, GLXDrawable))found;
  return (GlxFunction)CountingGlxSwapBuffers;
}

void* dlsym(void* handle, const char* name) {
  static void* (*next)(void*, const char*);
  if (!next) next = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
  if (!next) next = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
  void* found = next(handle, name);
  if (!found || strcmp(name, "glXGetProcAddressARB") != 0) return found;
  glxGetProcAddress = (GlxFunction(*)(const unsigned char*))found;
  return (void*)CountingGlxGetProcAddress;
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
  if ((long)slot == watchedSlot) ++watchedTexts;
  if (textEventCount == kMaxTextEvents || eventCount == kMaxEvents) {
    ++eventsDropped;
    return;
  }
  textEvents[textEventCount].slot = (uint8_t)slot;
  memcpy(textEvents[textEventCount].text, text, sizeof text);
  eventTexts[eventCount] = (uint32_t)textEventCount++;
  Record(kText);
}

// Logs the byte texts drawn through it ("text SLOT STAMP TEXT", SLOT the call's place since the
// last swap) whenever a slot's text changes, so the readouts of every frame can be told.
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
  ++windows;
  swapsSinceWindow = 0;
  WriteProgress();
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
