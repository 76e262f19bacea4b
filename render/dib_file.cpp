// Reading a DIB file whole: a regular file only, into a growing buffer filled with fread until
// the end of the file, bounded by kMaxDibFileBytes, then handed to the decoder and released.
#include "render/dib_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace {

const size_t kFirstBufferBytes = size_t{64} << 10;

// Reads the whole stream into a malloc block stored in *bytes (null when nothing was read).
DibFailure ReadWholeStream(FILE* file, uint8_t** bytes, size_t* size) {
  *bytes = nullptr;
  *size = 0;
  // One byte over the bound is room enough to tell that a file is too large.
  const size_t limit = static_cast<size_t>(kMaxDibFileBytes) + 1;
  size_t capacity = 0;
  for (;;) {
    if (*size == capacity) {
      if (capacity == limit) return DibFailure::kOutOfMemory;
      const size_t doubled = capacity == 0 ? kFirstBufferBytes : capacity * 2;
      const size_t grown = doubled < limit ? doubled : limit;
      uint8_t* larger = static_cast<uint8_t*>(realloc(*bytes, grown));
      if (!larger) return DibFailure::kOutOfMemory;
      *bytes = larger;
      capacity = grown;
    }
    const size_t got = fread(*bytes + *size, 1, capacity - *size, file);
    *size += got;
    if (got == 0) break;
  }
  if (ferror(file) || *size == 0) return DibFailure::kCannotRead;
  return DibFailure::kNone;
}

// Checked before any open: opening a FIFO blocks until a writer comes, and a directory, device
// or socket holds no image.
bool IsRegularFile(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

ImageRGB* DecodeDibFile(const char* path, DibFailure* failure) {
  FILE* file = path && IsRegularFile(path) ? fopen(path, "rb") : nullptr;
  if (!file) {
    *failure = DibFailure::kCannotRead;
    return nullptr;
  }
  uint8_t* bytes = nullptr;
  size_t size = 0;
  *failure = ReadWholeStream(file, &bytes, &size);
  fclose(file);
  ImageRGB* image = nullptr;
  if (*failure == DibFailure::kNone) image = DecodeDib(bytes, size, failure);
  free(bytes);
  return image;
}
