// Scripted message boxes and keyboard focus: MessageBoxW records and logs each box and returns
// the next scripted answer; GetFocus reports the window the test or SetFocus names. Text is
// converted with glibc's iconv, independently of the program and of the Linux backend.
#include <gtest/gtest.h>
#include <iconv.h>
#include <string.h>

#include "tests/support/scripted_win32.h"

// Texts pass through two encodings: the program's Windows-1250 bytes become UTF-16 in
// MultiByteToWideChar, and MessageBoxW turns them into UTF-8 for what the user reads and back into
// Windows-1250 for comparison with the program's own strings. Each box ends up in
// shownMessageBoxes, which ExpectBoxes compares in order. Answers are consumed from the front of
// messageBoxAnswers.
std::vector<MessageBoxRecord> shownMessageBoxes;
std::deque<int> messageBoxAnswers;
HWND scriptedFocusWindow = nullptr;

namespace {

// Button sets other than Yes/No are logged as MB_OK, and further flags in the type are left out of
// the text; the record keeps the full value.
std::string StyleText(UINT type) {
  std::string text = (type & MB_TYPEMASK) == MB_YESNO ? "MB_YESNO" : "MB_OK";
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return text + "|MB_ICONERROR";
    case MB_ICONQUESTION:
      return text + "|MB_ICONQUESTION";
    case MB_ICONEXCLAMATION:
      return text + "|MB_ICONEXCLAMATION";
    case MB_ICONINFORMATION:
      return text + "|MB_ICONINFORMATION";
    default:
      return text;
  }
}

// `bytes` bytes of `from` in code `fromCode` converted to `toCode`; empty when iconv fails.
std::string Converted(const char* fromCode, const char* toCode, const char* from, size_t bytes) {
  iconv_t converter = iconv_open(toCode, fromCode);
  if (converter == reinterpret_cast<iconv_t>(-1)) return "";
  // Four output bytes per input byte is more than these conversions need. Three Windows-1250
  // letters get 16 bytes, UTF-16 uses 6, and the resize below cuts off the 10 left over.
  std::string to(bytes * 4 + 4, '\0');
  char* in = const_cast<char*>(from);
  char* out = &to[0];
  size_t inLeft = bytes, outLeft = to.size();
  const bool ok = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
  iconv_close(converter);
  to.resize(ok ? to.size() - outLeft : 0);
  return to;
}

std::string Utf8FromWide(LPCWSTR text) {
  if (!text) return "";
  return Converted("UTF-16LE", "UTF-8", reinterpret_cast<const char*>(text),
                   std::char_traits<WCHAR>::length(text) * sizeof(WCHAR));
}

}  // namespace

void ExpectBoxes(const std::vector<MessageBoxRecord>& expected) {
  // Stops here on a count mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(expected.size(), shownMessageBoxes.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].owner, shownMessageBoxes[i].owner);
    EXPECT_EQ(expected[i].text, shownMessageBoxes[i].text);
    EXPECT_EQ(expected[i].caption, shownMessageBoxes[i].caption);
    EXPECT_EQ(expected[i].type, shownMessageBoxes[i].type);
    if (!expected[i].shownText.empty()) {
      EXPECT_EQ(expected[i].shownText, shownMessageBoxes[i].shownText);
    }
  }
}

extern "C" {

int WINAPI MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int bytes, LPWSTR wide,
                               int capacity) {
  if (codePage != 1250 || !text) return 0;
  // A negative count means a terminated string, and the terminator is converted and counted too:
  // "abc" gives 4 units. With an explicit count no terminator is added.
  const size_t length = bytes < 0 ? strlen(text) + 1 : static_cast<size_t>(bytes);
  const std::string units = Converted("CP1250", "UTF-16LE", text, length);
  const int count = static_cast<int>(units.size() / sizeof(WCHAR));
  // Capacity 0 asks for the needed size, so this must come before the capacity check, which would
  // report failure.
  if (capacity == 0) return count;
  if (count > capacity || !wide) return 0;
  memcpy(wide, units.data(), units.size());
  return count;
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  MessageBoxRecord box{owner, "", "", type, Utf8FromWide(text), Utf8FromWide(caption)};
  // A character that Windows-1250 lacks makes the conversion fail, leaving text empty while
  // shownText still holds it.
  box.text = Converted("UTF-8", "CP1250", box.shownText.data(), box.shownText.size());
  box.caption = Converted("UTF-8", "CP1250", box.shownCaption.data(), box.shownCaption.size());
  shownMessageBoxes.push_back(box);
  LogCall("MessageBoxW(" + HandleText(owner) + ", \"" + box.text + "\", \"" + box.caption + "\", " +
          StyleText(type) + ")");
  if (!messageBoxAnswers.empty()) {
    const int answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
    return answer;
  }
  return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

HWND WINAPI GetFocus(void) { return scriptedFocusWindow; }

}  // extern "C"
