// Text conversion for the Linux backend: the program's single-byte Windows-1250 texts as the
// UTF-8 that SDL's window titles and message boxes take (MultiByteToWideChar, the UTF-16 of
// the same table, is declared in platform/win32.h).
#pragma once

#include <string>

#include "platform/win32.h"

// Bytes below 0x80 are ASCII and stay; the five bytes 1250 leaves unassigned become U+FFFD.
std::string Utf8FromWindows1250(const char* text);
