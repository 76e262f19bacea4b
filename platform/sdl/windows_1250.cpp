// Windows-1250 to UTF-8 and to UTF-16 (MultiByteToWideChar): one table of code points for the
// bytes 0x80-0xFF.
#include "platform/sdl/windows_1250.h"

#include <stdint.h>
#include <string.h>

#include "platform/sdl/utf16.h"

namespace {

constexpr UINT kWindows1250 = 1250;
constexpr uint16_t kUnassigned = 0xFFFD;

// Code points of the bytes 0x80 to 0xFF, eight to a row.
// clang-format off
constexpr uint16_t kUpperHalf[128] = {
    0x20AC, kUnassigned, 0x201A, kUnassigned, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    kUnassigned, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,       // 0x88
    kUnassigned, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,       // 0x90
    kUnassigned, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,       // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,            // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,            // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,            // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,            // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,            // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,            // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,            // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,            // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,            // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,            // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,            // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,            // 0xF8
};
// clang-format on

// Windows' own table gives the unassigned bytes the C1 control code of the same value.
WCHAR WideFromByte(unsigned char byte) {
  if (byte < 0x80) return byte;
  const uint16_t codePoint = kUpperHalf[byte - 0x80];
  return codePoint == kUnassigned ? byte : codePoint;
}

// The bytes MultiByteToWideChar converts: up to and with the NUL for -1, else as many as given.
int SourceLength(LPCSTR text, int byteCount) {
  return byteCount == -1 ? static_cast<int>(strlen(text)) + 1 : byteCount;
}

}  // namespace

std::string Utf8FromWindows1250(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    AppendUtf8(out, *p < 0x80 ? *p : kUpperHalf[*p - 0x80]);
  }
  return out;
}

extern "C" {

// Code page 1250 only, as the program uses; the flags change nothing for it.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int byteCount, LPWSTR wide,
                               int wideCount) {
  if (codePage != kWindows1250 || text == nullptr || byteCount == 0 || byteCount < -1 ||
      wideCount < 0 || (wideCount > 0 && wide == nullptr)) {
    return 0;
  }
  const int length = SourceLength(text, byteCount);
  if (wideCount == 0) return length;  // one UTF-16 unit a byte
  if (wideCount < length) return 0;   // ERROR_INSUFFICIENT_BUFFER
  for (int i = 0; i < length; ++i) wide[i] = WideFromByte(static_cast<unsigned char>(text[i]));
  return length;
}

}  // extern "C"
