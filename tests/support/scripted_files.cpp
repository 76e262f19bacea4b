// Scripted files: GetFileAttributesA is logged and may be given a scripted result; otherwise it
// reports the real file system (the tests' own folders) as the Linux backend does.
#include <sys/stat.h>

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

}  // extern "C"
