// Linux start-up: glibc's allocator set for a frame loop on Mesa's software renderer, called
// first thing in main(), before SDL or OpenGL are opened.
#pragma once

// Sets glibc's trim threshold, top pad and mmap threshold for the frame loop (see the .cpp),
// each unless the user set it in the environment (MALLOC_*_ or GLIBC_TUNABLES), which wins.
void SetUpAllocator();
