// Linux backend: GetFileAttributesA over stat, which follows symbolic links. A folder is
// FILE_ATTRIBUTE_DIRECTORY, a regular file FILE_ATTRIBUTE_NORMAL, and what Windows keeps no
// file for (a FIFO, a socket, a device) FILE_ATTRIBUTE_DEVICE.
#include <sys/stat.h>

#include "platform/win32.h"

extern "C" {

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
  struct stat info;
  if (fileName == nullptr || stat(fileName, &info) != 0) return INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return S_ISREG(info.st_mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE;
}

}  // extern "C"
