// Text conversion for the Linux backend: the program's single-byte Windows-1250 texts as the
// UTF-8 that SDL's window titles and message boxes take.
#pragma once

#include <string>

// Bytes below 0x80 are ASCII and stay; the five bytes 1250 leaves unassigned become U+FFFD.
std::string Utf8FromWindows1250(const char* text);
