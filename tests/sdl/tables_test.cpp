// The Linux backend's pure tables, no X server needed: Windows-1250 as UTF-8 and through
// MultiByteToWideChar (glibc's CP1250 converter the reference), UTF-16 as UTF-8, and SDL keys
// as Windows virtual-key codes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/utf16.h"
#include "platform/sdl/windows_1250.h"
#include "platform/win32.h"

namespace {

// ---- Windows-1250 to UTF-8

TEST(Windows1250Test, SlovakMessageReadsRight) {
  // In Windows-1250 0xE8 is c with caron (U+010D) and 0xED is i with acute (U+00ED), so each
  // single byte grows to two: C4 8D and C3 AD.
  EXPECT_EQ(Utf8FromWindows1250("Chyba na\xE8\xEDtania obr\xE1zka."),
            "Chyba na\xC4\x8D\xC3\xADtania obr\xC3\xA1zka.");
  // The literals are split after the escape because a hex escape takes every hex digit that
  // follows: unsplit, the c of "cii" would be read as part of \xE1.
  EXPECT_EQ(Utf8FromWindows1250("Chyba pri inicializ\xE1"
                                "cii."),
            "Chyba pri inicializ\xC3\xA1"
            "cii.");
}

TEST(Windows1250Test, AsciiEmptyAndNullPassThrough) {
  // 0x7F is the last byte that stands for itself in UTF-8; from 0x80 on every character needs more
  // than one byte.
  EXPECT_EQ(Utf8FromWindows1250("Velmora 0-9 ~\x7F"), "Velmora 0-9 ~\x7F");
  EXPECT_EQ(Utf8FromWindows1250(""), "");
  // A null pointer must give an empty string, not a crash, so callers may pass on a text they do
  // not have.
  EXPECT_EQ(Utf8FromWindows1250(nullptr), "");
}

// The C library's converters are the reference: `length` bytes at `in` converted into `out`;
// false when the converter refuses them.
bool Convert(const char* to, const char* from, const void* in, size_t length, std::string* out) {
  iconv_t converter = iconv_open(to, from);
  // iconv_open reports failure as -1 cast to its handle type, not as null. Returning here leaves
  // *out as the caller had it.
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // Enough because the tests convert one character at a time, at most four bytes in UTF-8 or
  // UTF-16. Output that did not fit would make iconv fail, and the result would be false.
  char buffer[16] = {};
  // iconv moves both pointers on and counts both lengths down, so it works on local copies. Its
  // parameter is not const, hence the cast.
  char* inPointer = static_cast<char*>(const_cast<void*>(in));
  char* outPointer = buffer;
  size_t inLeft = length, outLeft = sizeof buffer;
  // Only -1 is a failure: any other result is the number of characters converted in a way that
  // cannot be reversed, so the test is against -1 and not against zero.
  const bool converted =
      iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<size_t>(-1);
  // What was written is the buffer less what is left of it: three bytes written leave outLeft at
  // 13. *out is set even after a refusal, so callers must go by the result and not by the text.
  iconv_close(converter);
  *out = std::string(buffer, sizeof buffer - outLeft);
  return converted;
}

// A C library may lack this converter, so the tests that compare with it try it on one plain
// letter first and skip themselves when that fails.
bool HaveCp1250() {
  std::string out;
  return Convert("UTF-8", "CP1250", "a", 1, &out);
}

// The bytes the C library refuses are the unassigned ones, which become U+FFFD.
TEST(Windows1250Test, EveryUpperByteMatchesTheCLibrary) {
  if (!HaveCp1250()) GTEST_SKIP() << "no CP1250 converter here";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
    // The zero ends the text, as Utf8FromWindows1250 takes no length; the converter is given just
    // the one byte before it.
    const char text[2] = {static_cast<char>(byte), 0};
    std::string reference;
    // EF BF BD is U+FFFD in UTF-8. It replaces whatever Convert left in the reference for a
    // refused byte.
    if (!Convert("UTF-8", "CP1250", text, 1, &reference)) reference = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf8FromWindows1250(text), reference);
  }
}

// ---- MultiByteToWideChar

constexpr UINT kCp1250 = 1250;

TEST(MultiByteToWideCharTest, CountsAndBuffersFollowWin32) {
  const char text[] = "Ot\xE1zka";  // 6 bytes and the NUL
  WCHAR wide[16];
  // A byteCount of -1 means that the text runs to its NUL, and a wideCount of 0 asks for the size
  // without writing. An expected 0 means that the call failed.
  struct Case {
    const char* name;
    UINT codePage;
    int byteCount;
    int wideCount;
    int expected;
  };
  // The text is six characters, so with its NUL it needs 7 units: a buffer of 6 fails outright
  // rather than cutting the text short, while 7 just fits. With a byte count of 3 only the first
  // three characters are converted, and the result is 3 because no NUL is among them.
  const Case cases[] = {
      {"NUL-terminated: the count includes the NUL", kCp1250, -1, 16, 7},
      {"no buffer: the count needed", kCp1250, -1, 0, 7},
      {"a buffer one short", kCp1250, -1, 6, 0},
      {"a buffer just big enough", kCp1250, -1, 7, 7},
      {"a byte count: no NUL added", kCp1250, 3, 16, 3},
      {"a byte count past the NUL takes the NUL", kCp1250, 7, 16, 7},
      {"no bytes", kCp1250, 0, 16, 0},
      {"a byte count below -1", kCp1250, -2, 16, 0},
      {"a negative buffer size", kCp1250, -1, -1, 0},
      {"another code page", 1252, -1, 16, 0},
      {"UTF-8", 65001, -1, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer passed is real in every case, even where its size is given as 0 or -1, so these
    // rows test the counts alone. The null pointers have their own checks below.
    EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, text, c.byteCount, wide, c.wideCount), c.expected);
  }
  EXPECT_EQ(MultiByteToWideChar(kCp1250, 0, nullptr, -1, wide, 16), 0) << "no text";
  EXPECT_EQ(MultiByteToWideChar(kCp1250, 0, text, -1, nullptr, 16), 0) << "no buffer, size 16";
}

TEST(MultiByteToWideCharTest, WritesTheTextAndOnlyWithinTheCount) {
  WCHAR wide[8];
  // The filler shows up any unit written beyond the result.
  for (WCHAR& w : wide) w = u'#';
  ASSERT_EQ(MultiByteToWideChar(kCp1250, 0, "\xC8o\x9A", -1, wide, 8), 4);
  // The length 4 is given on both sides so that the closing NUL is compared too; without it the
  // literal would end before the NUL.
  EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"\u010Co\u0161\0", 4));
  EXPECT_EQ(wide[4], u'#') << "nothing past the count";
  for (WCHAR& w : wide) w = u'#';
  // "abc" and its NUL need 4 units, so a buffer of 2 is refused. The third unit is checked only
  // after the next call, so it must have survived both calls.
  EXPECT_EQ(MultiByteToWideChar(kCp1250, 0, "abc", -1, wide, 2), 0);
  ASSERT_EQ(MultiByteToWideChar(kCp1250, 0, "abc", 2, wide, 2), 2);
  EXPECT_EQ(std::u16string(wide, 3), u"ab#");
}

// Every byte against the C library's table; the five bytes it refuses get Windows' C1 codes.
TEST(MultiByteToWideCharTest, EveryByteMatchesTheCLibrary) {
  if (!HaveCp1250()) GTEST_SKIP() << "no CP1250 converter here";
  for (int byte = 1; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
    // Not terminated: the byte count of 1 in the call below keeps the read within the array.
    const char in[1] = {static_cast<char>(byte)};
    std::string reference;
    // The low byte comes first: 0x8A gives the bytes 60 01, which join to 0x0160. Naming the byte
    // order keeps iconv from putting a byte order mark in front, and the unsigned casts keep bytes
    // from 0x80 up from being sign-extended. A refused byte keeps its own value, 0x81 becoming
    // U+0081, where Utf8FromWindows1250 gives U+FFFD.
    const WCHAR expected = Convert("UTF-16LE", "CP1250", in, 1, &reference)
                               ? static_cast<WCHAR>(static_cast<unsigned char>(reference[0]) |
                                                    static_cast<unsigned char>(reference[1]) << 8)
                               : static_cast<WCHAR>(byte);
    WCHAR wide[2] = {};
    ASSERT_EQ(MultiByteToWideChar(kCp1250, 0, in, 1, wide, 2), 1);
    EXPECT_EQ(wide[0], expected);
  }
}

// ---- UTF-16 to UTF-8

TEST(Utf16Test, CodePointsOfEveryLengthAndSurrogates) {
  // The text is a std::u16string because a lone surrogate cannot be written as an escape in a
  // literal; those cases are built from unit values.
  struct Case {
    const char* name;
    std::u16string text;
    std::string utf8;
  };
  // The pair D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A surrogate without its
  // partner becomes one U+FFFD and uses up only itself: the x after it stays, and of two high
  // surrogates the second still pairs with the low one.
  const Case cases[] = {
      {"ASCII", u"Velmora", "Velmora"},
      {"two bytes", u"\u010Cas",
       "\xC4\x8C"
       "as"},
      {"three bytes", u"\u20AC\uFFFF", "\xE2\x82\xAC\xEF\xBF\xBF"},
      {"a surrogate pair: four bytes", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"the last code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {"a lone high surrogate", std::u16string{0xD83D, u'x'}, "\xEF\xBF\xBDx"},
      {"a lone high surrogate at the end", std::u16string{u'x', 0xD83D}, "x\xEF\xBF\xBD"},
      {"a lone low surrogate", std::u16string{0xDE00, u'x'}, "\xEF\xBF\xBDx"},
      {"two high surrogates, then a pair", std::u16string{0xD83D, 0xD83D, 0xDE00},
       "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"empty", u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is passed by pointer and ends at its first zero unit, so no case may hold a NUL
    // inside.
    EXPECT_EQ(Utf8FromUtf16(c.text.c_str()), c.utf8);
  }
  EXPECT_EQ(Utf8FromUtf16(nullptr), "");
}

// Over the whole range, past the Basic Plane too: the C library makes both the UTF-16 and the
// UTF-8 of each code point.
TEST(Utf16Test, MatchesTheCLibraryOverTheRange) {
  // The step of 63 lowers the last six bits by one each time (1, 0x40, 0x7F, 0xBE), so the final
  // UTF-8 byte runs through its values without visiting every code point. It starts at 1 because a
  // zero would end the text.
  for (uint32_t codePoint = 1; codePoint < 0x110000; codePoint += 0x3F) {
    // D800 to DFFF are surrogates, not characters, and have no valid encoding to compare with.
    if (codePoint >= 0xD800 && codePoint < 0xE000) continue;
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << codePoint);
    std::string utf16, utf8;
    // The integer's own bytes serve as the UTF-32LE input, which needs a little-endian machine.
    ASSERT_TRUE(Convert("UTF-16LE", "UTF-32LE", &codePoint, sizeof codePoint, &utf16));
    ASSERT_TRUE(Convert("UTF-8", "UTF-32LE", &codePoint, sizeof codePoint, &utf8));
    // Two bytes to a unit: one unit up to U+FFFF, two for a surrogate pair beyond it.
    std::u16string text(utf16.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                      static_cast<unsigned char>(utf16[2 * i + 1]) << 8);
    }
    EXPECT_EQ(Utf8FromUtf16(text.c_str()), utf8);
  }
}

// ---- virtual-key codes

TEST(VirtualKeyTest, KeysMapToWindowsCodes) {
  // The key is the symbol the layout gives and the scancode the key's physical place; the two
  // differ on layouts other than US.
  struct Case {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 modifiers;
    int expected;
  };
  // A Latin letter goes by its symbol: z at the place of Y still gives 'Z'. A symbol with no
  // Windows code of its own falls back on the place: 0x013E at the 2 key gives '2'. Num Lock
  // decides between digit and navigation on the keypad, 7 being VK_NUMPAD0 + 7 or VK_HOME, but
  // Enter is VK_RETURN even with it on. The right Shift and Ctrl and the left Alt give the codes
  // that do not tell sides apart, and 0 means no code.
  const Case cases[] = {
      {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A'},
      {"h", SDLK_h, SDL_SCANCODE_H, KMOD_NONE, 'H'},
      {"h with shift", SDLK_h, SDL_SCANCODE_H, KMOD_LSHIFT, 'H'},
      {"z", SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, 'Z'},
      {"z on a QWERTZ layout", SDLK_z, SDL_SCANCODE_Y, KMOD_NONE, 'Z'},
      {"0", SDLK_0, SDL_SCANCODE_0, KMOD_NONE, '0'},
      {"9", SDLK_9, SDL_SCANCODE_9, KMOD_NONE, '9'},
      {"digit row on a Slovak layout", 0x013E /* l with caron */, SDL_SCANCODE_2, KMOD_NONE, '2'},
      {"letter on a Cyrillic layout", 0x0444, SDL_SCANCODE_A, KMOD_NONE, 'A'},
      {"o with circumflex on a Slovak layout", 0x00F4, SDL_SCANCODE_SEMICOLON, KMOD_NONE, VK_OEM_1},
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, VK_ESCAPE},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, VK_F1},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, VK_F1 + 11},
      {"F13", SDLK_F13, SDL_SCANCODE_F13, KMOD_NONE, VK_F1 + 12},
      {"F24", SDLK_F24, SDL_SCANCODE_F24, KMOD_NONE, VK_F1 + 23},
      {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, VK_RETURN},
      {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, VK_SPACE},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, VK_LEFT},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, VK_DOWN},
      {"Page Up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, VK_PRIOR},
      {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_NONE, VK_SHIFT},
      {"left Alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, VK_MENU},
      {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_NONE, VK_CONTROL},
      {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, VK_OEM_MINUS},
      {"quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, VK_OEM_7},
      {"keypad 7 with Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, VK_NUMPAD0 + 7},
      {"keypad 7 without Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, VK_HOME},
      {"keypad period without Num Lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE,
       VK_DELETE},
      {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, VK_ADD},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, VK_RETURN},
      {"a key Windows has no code for", SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT, KMOD_NONE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode, c.modifiers), c.expected);
  }
}

}  // namespace
