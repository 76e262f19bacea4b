// Reading a DIB file whole: a regular file only (asked of the platform before the open, and
// of the file once open), into a growing buffer filled with fread until the end of the file,
// bounded by kMaxDibFileBytes, then handed to the decoder and released.
#include "render/dib_file.h"

#include <stdlib.h>

#include "platform/win32.h"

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

// A folder holds no image, and opening a device could read what no file holds.
// Mended: a FIFO at the path hung the program in its open, waiting for a writer, for good.
bool IsRegularFile(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace

// Mended: the path could become a FIFO between the check and the open, and the open then
// waited for a writer for good; the platform's open does not wait, and checks the file opened.
FILE* OpenDibFile(const char* path) {
  return path && IsRegularFile(path) ? OpenRegularFile(path) : nullptr;
}

ImageRGB* DecodeOpenDibFile(FILE* file, DibFailure* failure) {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  *failure = ReadWholeStream(file, &bytes, &size);
  ImageRGB* image = nullptr;
  if (*failure == DibFailure::kNone) image = DecodeDib(bytes, size, failure);
  free(bytes);
  return image;
}

ImageRGB* DecodeDibFile(const char* path, DibFailure* failure) {
  FILE* file = OpenDibFile(path);
  if (!file) {
    *failure = DibFailure::kCannotRead;
    return nullptr;
  }
  ImageRGB* image = DecodeOpenDibFile(file, failure);
  fclose(file);
  return image;
}
