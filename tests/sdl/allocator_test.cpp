// The Linux start-up's allocator set-up: a frame's worth of renderer blocks, freed, stays with
// the program, a large block comes from the heap, and a trim threshold the user gives in the
// environment wins.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "platform/sdl/startup.h"

namespace {

constexpr size_t kSceneBlock = 65552;    // bytes: one of Mesa's llvmpipe scene blocks
constexpr int kBlocks = 128;             // 8 MiB: a busy frame's, above the 4 MiB top pad
constexpr size_t kShrinkSeen = 2 << 20;  // bytes the heap shrinks by, at least, when trimmed
constexpr size_t kLargeBlock = 1 << 20;  // above glibc's starting mmap threshold (128 KiB)

char* HeapTop() { return static_cast<char*>(sbrk(0)); }

// ctest runs the tests without allocator variables, with MALLOC_TRIM_THRESHOLD_ and with
// GLIBC_TUNABLES; VELMORA_EXPECT_TRIM=1 says the user's threshold is in force.
bool UserThresholdInForce() {
  const char* expect = getenv("VELMORA_EXPECT_TRIM");
  return expect != nullptr && expect[0] == '1';
}

TEST(Allocator, FreedFrameBlocksStayUnlessTheUserSetATrimThreshold) {
  SetUpAllocator();
  std::vector<void*> blocks;
  blocks.reserve(kBlocks);  // the list itself taken first, below the blocks
  for (int i = 0; i < kBlocks; ++i) blocks.push_back(malloc(kSceneBlock));
  char* const grown = HeapTop();
  for (void* block : blocks) free(block);
  if (UserThresholdInForce())
    EXPECT_LT(HeapTop(), grown - kShrinkSeen) << "the user's trim threshold was not used";
  else
    EXPECT_EQ(HeapTop(), grown) << "the heap was trimmed after the frame's blocks were freed";
}

TEST(Allocator, LargeBlockComesFromTheHeap) {
  SetUpAllocator();
  char* const block = static_cast<char*>(malloc(kLargeBlock));
  ASSERT_NE(block, nullptr);
  EXPECT_LT(block, HeapTop()) << "a 1 MiB block was mapped apart from the heap";
  free(block);
}

}  // namespace
