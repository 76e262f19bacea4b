// UTF-16 to UTF-8: surrogate pairs joined into one code point, lone surrogates replaced.
#include "platform/sdl/utf16.h"

namespace {

// Utf8FromUtf16 walks its text one code point at a time: NextCodePoint reads and advances the
// pointer, and AppendUtf8 encodes the result onto the string.
constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kHighSurrogateFirst = 0xD800;
constexpr uint32_t kLowSurrogateFirst = 0xDC00;
constexpr uint32_t kSurrogateEnd = 0xE000;
constexpr uint32_t kFirstPastBmp = 0x10000;

bool IsHighSurrogate(uint32_t unit) {
  return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}

bool IsLowSurrogate(uint32_t unit) { return unit >= kLowSurrogateFirst && unit < kSurrogateEnd; }

// The code point that starts at `p`; advances `p` past its one or two units.
uint32_t NextCodePoint(const char16_t*& p) {
  const uint32_t unit = *p++;
  // A high surrogate is nonzero, so `*p` is at worst the terminating NUL, which fails the test and
  // stays unread for the caller's loop.
  if (IsHighSurrogate(unit) && IsLowSurrogate(*p)) {
    const uint32_t low = *p++;
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return kFirstPastBmp + ((unit - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst);
  }
  return (unit >= kHighSurrogateFirst && unit < kSurrogateEnd) ? kReplacement : unit;
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < kFirstPastBmp) {
    // Six bits go in each continuation byte: 0x20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string Utf8FromUtf16(const char16_t* text) {
  std::string out;
  if (text == nullptr) return out;
  // No increment here, since NextCodePoint moves `p`; it must not be called at the NUL, or it
  // would step past the end.
  for (const char16_t* p = text; *p != 0;) AppendUtf8(out, NextCodePoint(p));
  return out;
}
