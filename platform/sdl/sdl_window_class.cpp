// Linux backend: the window-class registry (class name and module to window procedure), and
// the icon and cursor handles a class record carries. As on Windows, registering a name twice
// for one module fails, and so does unregistering an unknown class or one that has windows.
#include <strings.h>

#include <string>

#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kMaxClasses = 8;

struct WindowClass {
  bool registered;
  std::string name;
  HINSTANCE instance;
  WNDPROC procedure;
  int windows;  // live windows made from this class
};

WindowClass classes[kMaxClasses];

// Class names compare without regard to case, as Windows compares them.
bool NamesMatch(const std::string& name, LPCSTR other) {
  return strcasecmp(name.c_str(), other) == 0;
}

}  // namespace

// The icon and the cursor are not used: SDL shows its own arrow and the window manager its icon.
struct HICON__ {
  char unused;
};
struct HCURSOR__ {
  char unused;
};
namespace {

HICON__ systemIcon;
HCURSOR__ systemCursor;

}  // namespace

int FindWindowClass(LPCSTR className, HINSTANCE instance) {
  if (className == nullptr) return -1;
  for (int i = 0; i < kMaxClasses; ++i) {
    const WindowClass& c = classes[i];
    if (c.registered && c.instance == instance && NamesMatch(c.name, className)) return i;
  }
  return -1;
}

WNDPROC WindowClassProcedure(int classIndex) { return classes[classIndex].procedure; }

void CountClassWindow(int classIndex, int change) { classes[classIndex].windows += change; }

extern "C" {

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) { return &systemIcon; }

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) { return &systemCursor; }

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
  if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
      windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) {
    return 0;
  }
  if (FindWindowClass(windowClass->lpszClassName, windowClass->hInstance) >= 0) return 0;
  for (int i = 0; i < kMaxClasses; ++i) {
    WindowClass& c = classes[i];
    if (c.registered) continue;
    c = WindowClass{true, windowClass->lpszClassName, windowClass->hInstance,
                    windowClass->lpfnWndProc, 0};
    // Windows' class atoms start at 0xC000.
    return static_cast<ATOM>(0xC000 + i);
  }
  return 0;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  const int i = FindWindowClass(className, instance);
  if (i < 0 || classes[i].windows > 0) return FALSE;
  classes[i].registered = false;
  return TRUE;
}

}  // extern "C"
