// Linux backend: MessageBoxA over SDL's message box. OK or Yes and No buttons, Return choosing
// OK or Yes and Escape choosing OK or No; the Windows-1250 caption and text are shown as UTF-8.
#include <stdio.h>

#include <string>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/windows_1250.h"

namespace {

constexpr UINT kButtonsMask = 0x0000000Fu;  // MB_TYPEMASK
constexpr UINT kIconMask = 0x000000F0u;     // MB_ICONMASK

// SDL has no question icon; a question is shown with the information icon.
Uint32 SdlIconFlags(UINT type) {
  switch (type & kIconMask) {
    case MB_ICONERROR:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
      return SDL_MESSAGEBOX_WARNING;
    case MB_ICONINFORMATION:
    case MB_ICONQUESTION:
      return SDL_MESSAGEBOX_INFORMATION;
    default:
      return 0;
  }
}

constexpr SDL_MessageBoxButtonData kOkButton[] = {
    {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
};
constexpr SDL_MessageBoxButtonData kYesNoButtons[] = {
    {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
    {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
};

}  // namespace

// Every type other than MB_YESNO shows the single OK button. Windows' result 0 stands for a
// box that could not be shown; its text then goes to standard error, so that it is not lost.
int MessageBoxUtf8(HWND, const std::string& message, const std::string& title, UINT type) {
  const bool yesNo = (type & kButtonsMask) == MB_YESNO;
  SDL_MessageBoxData box{};
  box.flags = SdlIconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.title = title.c_str();
  box.message = message.c_str();
  box.numbuttons = yesNo ? 2 : 1;
  box.buttons = yesNo ? kYesNoButtons : kOkButton;
  int answer = 0;
  if (SDL_ShowMessageBox(&box, &answer) != 0) {
    fprintf(stderr, "%s: %s (no message box: %s)\n", title.c_str(), message.c_str(),
            SDL_GetError());
    return 0;
  }
  // SDL answers -1 when the box is closed without a button; Windows closes it with Escape's.
  return answer < 0 ? (yesNo ? IDNO : IDOK) : answer;
}

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxUtf8(owner, Utf8FromWindows1250(text),
                        Utf8FromWindows1250(caption != nullptr ? caption : "Error"), type);
}

}  // extern "C"
