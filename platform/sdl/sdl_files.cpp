// Linux backend: GetFileAttributesA over stat, which follows symbolic links. A folder is
// FILE_ATTRIBUTE_DIRECTORY, a regular file FILE_ATTRIBUTE_NORMAL, and what Windows keeps no
// file for (a FIFO, a socket, a device) FILE_ATTRIBUTE_DEVICE. OpenRegularFile over open and fstat.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32.h"

namespace {

// The open descriptor as a stream, when it is a regular file; blocking reads again (a regular
// file's reads never wait, but the stream is the program's ordinary one).
FILE* StreamOfRegularFile(int descriptor) {
  struct stat info;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) return nullptr;
  return fdopen(descriptor, "rb");
}

}  // namespace

extern "C" {

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
  struct stat info;
  if (fileName == nullptr || stat(fileName, &info) != 0) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return S_ISREG(info.st_mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE;
}

// The open does not wait on a FIFO without a writer (O_NONBLOCK), and the file opened is the one
// checked (fstat): a path that turns into a FIFO after its attributes were asked is refused too.
// Nor does a terminal at the path become the program's.
FILE* OpenRegularFile(const char* path) {
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  FILE* file = StreamOfRegularFile(descriptor);
  if (file == nullptr) close(descriptor);
  return file;
}

}  // extern "C"
