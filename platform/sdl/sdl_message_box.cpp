// Linux backend: MessageBoxW over SDL's message box. OK or Yes and No buttons, Return choosing
// OK or Yes and Escape choosing OK or No; the UTF-16 caption and text are shown as UTF-8, in any
// locale. A box that cannot be shown answers 0, as on Windows.
#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "app/main_loop.h"  // the exit codes
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/utf16.h"
#include "platform/sdl/x11_platform.h"

namespace {

constexpr int kBoxFailed = 0;  // Windows' result for a box it could not show

// SDL's box can fail for a moment on a loaded X server (its helper's own connection, fonts
// being read, an X error in the helper); tries again after these pauses ride that out.
constexpr Uint32 kPausesBeforeRetry[] = {250, 1000};  // milliseconds

// SDL has no question icon; a question is shown with the information icon.
Uint32 SdlIconFlags(UINT type) {
  switch (type & MB_ICONMASK) {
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

// SDL: 2.26's X box draws its text in the locale the environment names, which its helper
// process sets up; the POSIX locale's ASCII ends the text at its first other character, and a
// locale that is not installed leaves the helper in the POSIX one. Such a user's box gets a
// UTF-8 locale, in the environment the helper inherits and for the box only: the program's own
// locale and output stay as they are. Until: SDL's X box draws UTF-8 text whatever the
// locale (2.26.5 does not).
constexpr char kBoxLocale[] = "C.UTF-8";  // glibc's own UTF-8 locale
constexpr char kAsciiCodeset[] = "ANSI_X3.4-1968";

// The user's LC_ALL while a box is shown: whether it was set, and to what.
struct UserLocaleVariable {
  bool replaced;
  bool wasSet;
  std::string value;
};

bool LocaleInstalled(const char* name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  freelocale(locale);
  return true;
}

// True when the environment's locale would leave SDL's helper with ASCII only.
bool EnvironmentLocaleIsAscii() {
  const locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return true;  // not installed: the POSIX locale stays
  const bool ascii = strcmp(nl_langinfo_l(CODESET, user), kAsciiCodeset) == 0;
  freelocale(user);
  return ascii;
}

// Sets LC_ALL to the box's locale where the user's is ASCII; notes what it replaced.
UserLocaleVariable GiveBoxUtf8() {
  UserLocaleVariable user{false, false, ""};
  if (!EnvironmentLocaleIsAscii() || !LocaleInstalled(kBoxLocale)) return user;
  const char* value = getenv("LC_ALL");
  user = UserLocaleVariable{true, value != nullptr, value != nullptr ? value : ""};
  setenv("LC_ALL", kBoxLocale, 1);
  return user;
}

void GiveBackUserLocale(const UserLocaleVariable& user) {
  if (!user.replaced) return;
  if (user.wasSet) {
    setenv("LC_ALL", user.value.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

// Mended: a signal while a box that tells of a failure waited ended a failed start with 0.
// Such a box (an error or warning icon, or none: the image reader's) ends the run with 1, the
// failure being what it ends on; a question or notice (the information icon) with 0, as
// closing the window does.
int ExitCodeAfterSignal(const SDL_MessageBoxData& box) {
  return (box.flags & SDL_MESSAGEBOX_INFORMATION) != 0 ? kExitSuccess : kExitFailure;
}

// Mended: a box SDL never showed was taken as the user's answer (No), with no word of it.
// SDL: 2.26 shows zenity's box where its X box cannot be shown, and takes a zenity that could
// show nothing either (no display for it) for a box closed without a button, with no error;
// a box closed while no display answers to show it on (the X server of DISPLAY, a Wayland
// compositor) was not shown, and fails. Until: SDL tells zenity's failure from a close
// (2.26.5 does not).
bool ClosedUnshown(int answer) {
  if (answer >= 0 || XDisplayAnswers() || WaylandDisplayAnswers()) return false;
  SDL_SetError("no box was shown (zenity's too failed), yet SDL answered as for a closed one");
  return true;
}

// One SDL box; false when SDL could not show it. A signal while it waits ends the program.
bool ShowSdlBox(const SDL_MessageBoxData& box, int* answer) {
  if (EndSignalCame()) EndProgramAfterSignal(ExitCodeAfterSignal(box));  // nothing more opened
  const bool shown = SDL_ShowMessageBox(&box, answer) == 0 && !ClosedUnshown(*answer);
  ForgetBoxHelper();
  if (EndSignalCame()) EndProgramAfterSignal(ExitCodeAfterSignal(box));
  return shown;
}

// Notes SDL's reason for each failed try in `failures`, a reason given again only once.
bool ShowWithTries(const SDL_MessageBoxData& box, int* answer, std::string* failures) {
  for (size_t tries = 0;; ++tries) {
    if (ShowSdlBox(box, answer)) return true;
    const std::string reason = SDL_GetError();
    if (failures->find(reason) == std::string::npos) {
      if (!failures->empty()) *failures += "; ";
      *failures += reason;
    }
    if (tries == std::size(kPausesBeforeRetry)) return false;
    SDL_Delay(kPausesBeforeRetry[tries]);
  }
}

// ShowWithTries with the box's locale given where the user's would not draw its text.
bool ShowInUtf8WithTries(const SDL_MessageBoxData& box, int* answer, std::string* failures) {
  const UserLocaleVariable user = GiveBoxUtf8();
  const bool shown = ShowWithTries(box, answer, failures);
  GiveBackUserLocale(user);
  return shown;
}

bool ZenityInstalled() {
  const char* path = getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  for (size_t start = 0; start <= folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string file = folders.substr(start, end - start) + "/zenity";
    if (end > start && access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// SDL: 2.26 reports the last of its box kinds that failed, which need not be the one that names
// the cause (on Wayland it names zenity, also where X's box could not be made). What each kind
// lacked: SDL's X box an X server to show it on, its Wayland box zenity. Until: SDL
// reports each kind's reason (2.26.5 reports the last).
std::string BoxFailureCause() {
  std::string cause;
  const char* display = getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    cause = "DISPLAY is not set, so SDL's X box has no X server to show it on";
  } else if (!XDisplayAnswers()) {
    cause = std::string("the X server of DISPLAY ") + display + " does not answer";
  }
  if (OnWayland() && !ZenityInstalled()) {
    cause += cause.empty() ? "" : ", and ";
    cause += "SDL's Wayland box needs zenity, which is not installed";
  }
  return cause;
}

// Why the box was not shown, where a user of a terminal sees it; the program writes the box's
// own words after.
void WriteBoxFailure(const std::string& caption, const std::string& failures) {
  const std::string cause = BoxFailureCause();
  fprintf(stderr, "%s: no message box for \"%s\": SDL: %s%s%s\n", program_invocation_name,
          caption.c_str(), failures.c_str(), cause.empty() ? "" : "; ", cause.c_str());
}

// Every type other than MB_YESNO shows the single OK button.
int ShowBox(const std::string& caption, const std::string& text, UINT type) {
  const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
  SDL_MessageBoxData box{};
  box.flags = SdlIconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.title = caption.c_str();
  box.message = text.c_str();
  box.numbuttons = yesNo ? 2 : 1;
  box.buttons = yesNo ? kYesNoButtons : kOkButton;
  int answer = 0;
  std::string failures;
  if (!ShowInUtf8WithTries(box, &answer, &failures)) {
    WriteBoxFailure(caption, failures);
    return kBoxFailed;
  }
  // SDL answers -1 when the box is closed without a button; Windows closes it with Escape's.
  return answer < 0 ? (yesNo ? IDNO : IDOK) : answer;
}

}  // namespace

extern "C" {

int WINAPI MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  return ShowBox(caption != nullptr ? Utf8FromUtf16(caption) : std::string("Error"),
                 Utf8FromUtf16(text), type);
}

}  // extern "C"
