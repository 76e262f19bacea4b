// Linux start-up: glibc's allocator kept from handing memory back to the kernel between frames.
// Mesa's software renderer (llvmpipe) takes about 3.5 MB a frame at 800 x 600, as some fifty
// 64 KiB scene blocks from the main thread's heap, and frees them once the frame is drawn.
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include "platform/sdl/startup.h"

namespace {

constexpr int kMiB = 1 << 20;

struct AllocatorSetting {
  int parameter;         // mallopt's
  int bytes;             // the value set
  const char* variable;  // glibc's environment variable for the same setting
  const char* tunable;   // its name in GLIBC_TUNABLES
};

// Setting any of the three turns glibc's self-adjusting mmap threshold off, so all three are set.
// The arena count is left alone: Mesa's threads allocate nothing while frames are drawn.
constexpr AllocatorSetting kSettings[] = {
    // glibc trims the heap whenever more than its threshold (128 KiB to start with, then twice
    // the largest mapped block freed) lies free at its top, so each frame's blocks went back to
    // the kernel and came back as fresh pages: some 15 brk calls and 290-380 page faults a
    // frame. Well above a frame's blocks; a bound on the memory kept (a third of the program's
    // resident size), beyond which freed memory still goes back.
    {M_TRIM_THRESHOLD, 32 * kMiB, "MALLOC_TRIM_THRESHOLD_", "glibc.malloc.trim_threshold"},
    // The heap grows by a frame's blocks at once, not 192 KiB a call, while it reaches its size
    // and whenever scattered long-lived blocks push the frame's blocks higher. Address space
    // only: pages are not resident until used.
    {M_TOP_PAD, 4 * kMiB, "MALLOC_TOP_PAD_", "glibc.malloc.top_pad"},
    // Fixed now, glibc's starting threshold (128 KiB) would map and unmap every larger block,
    // as a 1 MiB one taken and freed every two seconds or so while frames are drawn. Blocks
    // above 4 MiB are few and long-lived (the shader compiler's): mapped, they go back whole.
    {M_MMAP_THRESHOLD, 4 * kMiB, "MALLOC_MMAP_THRESHOLD_", "glibc.malloc.mmap_threshold"},
};

// A setting the user made in the environment, the way glibc reads them at start.
bool SetByUser(const AllocatorSetting& setting) {
  const char* tunables = getenv("GLIBC_TUNABLES");
  return getenv(setting.variable) != nullptr ||
         (tunables != nullptr && strstr(tunables, setting.tunable) != nullptr);
}

}  // namespace

// A setting glibc refuses costs speed only, so the result of mallopt is not needed.
void SetUpAllocator() {
  for (const AllocatorSetting& setting : kSettings)
    if (!SetByUser(setting)) mallopt(setting.parameter, setting.bytes);
}
