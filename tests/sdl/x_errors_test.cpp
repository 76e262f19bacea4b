// The Linux backend's X errors, in an X server: which end the program (its own window or GL
// drawable gone, the server out of memory) and which are passed over, how each is written, and
// a real BadMatch from a focus request on an unmapped window passed over by the handler.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "tests/sdl/backend_fixture.h"

// After GoogleTest: X's headers define None and the like as macros.
#include <SDL_syswm.h>

#include "platform/sdl/x11_platform.h"

namespace {

// X's request codes (X11/Xproto.h, which clashes with the Win32 names).
constexpr int X_ChangeWindowAttributes = 2;
constexpr int X_GetWindowAttributes = 3;
constexpr int X_ConfigureWindow = 12;
constexpr int X_GetGeometry = 14;
constexpr int X_GetProperty = 20;
constexpr int X_SendEvent = 25;
constexpr int X_SetInputFocus = 42;
constexpr int X_CreatePixmap = 53;
constexpr int X_FreeColormap = 79;

Display* SdlDisplayOf(HWND window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window->sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return info.info.x11.display;
}

XErrorEvent ErrorOf(int code, int request, unsigned long resource, int minor = 0) {
  XErrorEvent error{};
  error.type = 0;
  error.error_code = static_cast<unsigned char>(code);
  error.request_code = static_cast<unsigned char>(request);
  error.minor_code = static_cast<unsigned char>(minor);
  error.resourceid = resource;
  error.serial = 77;
  return error;
}

// What WriteXError writes for the error.
std::string Written(Display* display, const XErrorEvent& error) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  WriteXError(out, display, error);
  fclose(out);
  std::string written(text, size);
  free(text);
  return written;
}

class XErrorTest : public SdlBackendTest {
 protected:
  void SetUp() override {
    SdlBackendTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
    display = SdlDisplayOf(window);
    ASSERT_NE(display, nullptr) << "not an X window";
    own = XWindowIdOf(window->sdlWindow);
    int opcode = 0, event = 0;
    // The oracle: the server's own answer, not the connection's list the backend reads.
    ASSERT_TRUE(XQueryExtension(display, "GLX", &opcode, &event, &glxError));
  }

  Display* display = nullptr;
  unsigned long own = 0;
  int glxError = 0;  // GLX's first error code
};

TEST_F(XErrorTest, OnlyErrorsThatLeaveTheProgramUnableToGoOnEndIt) {
  const unsigned long root = DefaultRootWindow(display);
  // A window the program made and destroyed itself: errors of requests still in flight on it.
  HWND destroyed = window;
  const unsigned long destroyedId = own;
  window = nullptr;
  ASSERT_NE(MakeWindow(WS_POPUP, 64, 64), nullptr);
  DestroyWindow(destroyed);
  own = XWindowIdOf(window->sdlWindow);
  const int kGlxBadDrawable = glxError + 2, kGlxBadWindow = glxError + 12;
  constexpr int kShmMajor = 130, kShmPutImage = 3;
  struct Case {
    const char* name;
    XErrorEvent error;
    bool ends;
  };
  const Case cases[] = {
      {"focus on the program's window before the manager shows it",
       ErrorOf(BadMatch, X_SetInputFocus, own), false},
      {"focus on another client's window that is gone", ErrorOf(BadWindow, X_SetInputFocus, 0x1234),
       false},
      {"a manager's check window gone", ErrorOf(BadWindow, X_GetProperty, 0x1234), false},
      {"an event sent to a window that is gone", ErrorOf(BadWindow, X_SendEvent, 0x1234), false},
      {"the geometry of another client's drawable, gone",
       ErrorOf(BadDrawable, X_GetGeometry, 0x1234), false},
      {"a window the program destroyed itself",
       ErrorOf(BadWindow, X_GetWindowAttributes, destroyedId), false},
      {"GL on a drawable the program destroyed itself", ErrorOf(kGlxBadDrawable, 0, destroyedId),
       false},
      {"a colormap freed twice", ErrorOf(BadColor, X_FreeColormap, 0x1234), false},
      {"events another client holds on the root",
       ErrorOf(BadAccess, X_ChangeWindowAttributes, root), false},
      {"a value refused for the program's window", ErrorOf(BadValue, X_ConfigureWindow, own),
       false},
      {"the program's window gone", ErrorOf(BadWindow, X_GetWindowAttributes, own), true},
      {"the program's drawable gone, drawn by shared memory",
       ErrorOf(BadDrawable, kShmMajor, own, kShmPutImage), true},
      {"the program's drawable gone, its size asked", ErrorOf(BadDrawable, X_GetGeometry, own),
       true},
      {"the program's GL drawable gone", ErrorOf(kGlxBadDrawable, 0, own), true},
      {"the program's GL window gone", ErrorOf(kGlxBadWindow, 0, own), true},
      {"the server out of memory", ErrorOf(BadAlloc, X_CreatePixmap, root), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(XErrorEndsProgram(display, c.error), c.ends);
  }
}

TEST_F(XErrorTest, WrittenAsXlibWritesIt) {
  EXPECT_EQ(Written(display, ErrorOf(BadMatch, X_SetInputFocus, 0x2a00007)),
            "X Error of failed request:  BadMatch (invalid parameter attributes)\n"
            "  Major opcode of failed request:  42 (X_SetInputFocus)\n"
            "  Resource id in failed request:  0x2a00007\n"
            "  Serial number of failed request:  77\n");
  EXPECT_EQ(Written(display, ErrorOf(BadValue, X_ConfigureWindow, 0x10)),
            "X Error of failed request:  BadValue (integer parameter out of range for operation)\n"
            "  Major opcode of failed request:  12 (X_ConfigureWindow)\n"
            "  Value in failed request:  0x10\n"
            "  Serial number of failed request:  77\n");
  int glxMajor = 0, event = 0, error = 0;
  ASSERT_TRUE(XQueryExtension(display, "GLX", &glxMajor, &event, &error));
  constexpr int kGlxSwapBuffers = 11;
  const std::string glx = Written(display, ErrorOf(glxError + 2, glxMajor, 0x5, kGlxSwapBuffers));
  EXPECT_NE(glx.find("GLXBadDrawable"), std::string::npos) << glx;
  EXPECT_NE(glx.find("Major opcode of failed request:  " + std::to_string(glxMajor) + " (GLX)"),
            std::string::npos)
      << glx;
  EXPECT_NE(glx.find("Minor opcode of failed request:  11 (X_GLXSwapBuffers)"), std::string::npos)
      << glx;
}

// X refuses the focus to a window that is not viewable; the handler writes that and returns.
TEST_F(XErrorTest, FocusOnAnUnmappedWindowIsPassedOver) {
  ASSERT_TRUE(InstallXFaultHandlers());
  testing::internal::CaptureStderr();
  XSetInputFocus(display, own, RevertToNone, CurrentTime);
  XSync(display, False);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("BadMatch"), std::string::npos) << written;
  EXPECT_NE(written.find("42 (X_SetInputFocus)"), std::string::npos) << written;
}

// As under a reparenting manager that has mapped the window but not yet its frame: SetFocus
// asks X for nothing then (X would refuse it), and gives the focus once the window is exposed.
TEST_F(XErrorTest, FocusOnAWindowNotYetViewableWaitsUntilItIsExposed) {
  ASSERT_TRUE(InstallXFaultHandlers());
  const Window frame =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 300, 0, 0, 0);
  XReparentWindow(display, own, frame, 0, 0);
  XMapWindow(display, own);
  XSync(display, False);
  ASSERT_FALSE(SdlWindowViewable(window->sdlWindow));
  testing::internal::CaptureStderr();
  SetFocus(window);
  XSync(display, False);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(GetFocus(), window);

  XMapWindow(display, frame);
  Window focus = None;
  int revert = 0;
  constexpr int kWaitMs = 5000;
  for (Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < kWaitMs; SDL_Delay(10)) {
    DrainMessages();
    XGetInputFocus(display, &focus, &revert);
    if (focus == own) break;
  }
  EXPECT_EQ(focus, own);
  XReparentWindow(display, own, DefaultRootWindow(display), 0, 0);
  XDestroyWindow(display, frame);
  XSync(display, False);
}

}  // namespace
