// Unicode text for the Linux backend: code points as UTF-8, and the UTF-16 of MessageBoxW as
// the UTF-8 that SDL's message boxes take. Pure: no SDL state is read.
#pragma once

#include <stdint.h>

#include <string>

// Appends one code point (below 0x110000) in one to four UTF-8 bytes.
void AppendUtf8(std::string& out, uint32_t codePoint);

// NUL-terminated UTF-16; a surrogate without its partner becomes U+FFFD. Null gives "".
std::string Utf8FromUtf16(const char16_t* text);
