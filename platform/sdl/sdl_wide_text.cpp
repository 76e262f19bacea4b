// Linux backend: MultiByteToWideChar for the program's one code page, Windows-1250, and
// MessageBoxW over MessageBoxA, both through the backend's Windows-1250 table.
#include <string.h>

#include <string>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/windows_1250.h"

namespace {

constexpr UINT kWindows1250 = 1250;

// Decodes one UTF-8 sequence of at most three bytes at p; moves p past it.
char16_t NextUtf16(const unsigned char*& p) {
  if (p[0] < 0x80) return *p++;
  // The test of p[1] keeps a sequence cut short by the terminating null from carrying p past it.
  if ((p[0] & 0xE0) == 0xC0 && p[1]) {
    const char16_t unit = static_cast<char16_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
    p += 2;
    return unit;
  }
  // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
  if (p[1] && p[2]) {
    const char16_t unit =
        static_cast<char16_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    p += 3;
    return unit;
  }
  // A truncated sequence moves p by one byte only, so the caller's loop still meets the
  // terminating null.
  ++p;
  return 0xFFFD;
}

// A null text gives an empty string.
std::string Utf8FromWide(LPCWSTR text) {
  std::string out;
  for (; text && *text; ++text) {
    const char16_t c = *text;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // For example U+0142 becomes C5 82.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

extern "C" {

int WINAPI MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int bytes, LPWSTR wide,
                               int capacity) {
  // Only null-terminated input (bytes == -1) is taken; 0 reports failure.
  if (codePage != kWindows1250 || text == nullptr || bytes != -1) return 0;
  const std::string utf8 = Utf8FromWindows1250(text);
  std::u16string units;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.c_str()); *p;) {
    units += NextUtf16(p);
  }
  // The count includes the terminating null, as on Windows when the length given is -1.
  const int count = static_cast<int>(units.size()) + 1;
  // A size query comes before the check of wide, which may therefore be null here.
  if (capacity == 0) return count;
  // A buffer too small is left untouched rather than filled in part.
  if (count > capacity || wide == nullptr) return 0;
  memcpy(wide, units.c_str(), sizeof(char16_t) * static_cast<size_t>(count));
  return count;
}

// Both strings go on as UTF-8, without a pass through Windows-1250, so characters outside that
// code page are kept.
int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return MessageBoxUtf8(owner, Utf8FromWide(text), Utf8FromWide(caption), type);
}

}  // extern "C"
