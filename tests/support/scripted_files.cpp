// Scripted files: GetFileAttributesA and OpenRegularFile are logged and may be given a
// scripted result (a scripted OpenRegularFile opens nothing); otherwise they report and open
// the real file system (the tests' own folders) as the Linux backend does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/scripted_win32.h"

extern "C" {

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("GetFileAttributesA(" + std::string(fileName) + ")", &result)) {
    return static_cast<DWORD>(result);
  }
  struct stat info;
  if (stat(fileName, &info) != 0) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return S_ISREG(info.st_mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE;
}

FILE* OpenRegularFile(const char* path) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("OpenRegularFile(" + std::string(path) + ")", &result)) {
    return nullptr;
  }
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat info;
  FILE* file = nullptr;
  if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) file = fdopen(descriptor, "rb");
  if (file == nullptr) close(descriptor);
  return file;
}

}  // extern "C"
