// Opening and closing the render window through the real WinMain: the calls in their order in
// both modes, every failure of the opening with its teardown and message, the display-mode
// results and the windowed fallback, teardown failures, the class and the pixel format asked for.
#include "app/render_window.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/window_proc.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/scripted_win32.h"

namespace {

const char kDisplayModeCaption[] = "Chyba pri inicializacii grafickeho rezimu";
// Box renders a message box as one entry of the call log, so comparing a log with this string
// checks text, caption, style and place in the order together. A changed word or icon flag in the
// shell fails the tests that use it.
const std::string kFallbackQuestion =
    Box("Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba",
        "MB_YESNO|MB_ICONEXCLAMATION");
const std::string kClosingNotice = Box("Program se uzavrie.", "ERROR", "MB_OK|MB_ICONERROR");

// The lines of `opening` up to and including the first call of `function`.
std::vector<std::string> UpToCall(const std::vector<std::string>& opening,
                                  const std::string& function) {
  // The opening parenthesis is part of the match, so a function whose name merely begins another
  // call's name is not taken for it: for "GetDC" the first six characters of a line must be
  // "GetDC(".
  auto failing = std::find_if(opening.begin(), opening.end(), [&](const std::string& line) {
    return line.compare(0, function.size() + 1, function + "(") == 0;
  });
  // EXPECT_NE does not stop the helper, so the return below must cope with a missing call: it then
  // hands back the whole opening, because stepping one past end() would be undefined. When the
  // call is found, the + 1 keeps the failing call itself in the result.
  EXPECT_NE(failing, opening.end()) << function << " is not part of the opening";
  return std::vector<std::string>(opening.begin(),
                                  failing == opening.end() ? failing : failing + 1);
}

using RenderWindowTest = ShellTest;

// The close request is scripted before RunWinMain because that call returns after the whole run
// has ended. The IDNO answers the start question and so selects windowed mode; the log must then
// hold the question, one full opening and one full closing, with nothing between or after.
TEST_F(RenderWindowTest, WindowedRunOpensInOrderAndClosingTheWindowEndsWithZero) {
  messageBoxAnswers = {IDNO};
  PostAfterIdlePasses(2, {CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(CallsNamed(kWindowCalls),
            Joined({{kQuestionBox}, WindowedOpening(1), WindowedClosing(1)}));
  EXPECT_EQ(fullscreenMode, 0);
  EXPECT_EQ(windowHandles.instance, kTestInstance);
  ExpectAllReleased();
  ASSERT_EQ(scriptedWindows.size(), 1u);
  EXPECT_EQ(scriptedWindows[0].clientWidth, 800);
  EXPECT_EQ(scriptedWindows[0].clientHeight, 600);
  EXPECT_EQ(presentedFrame.width, 800);
  EXPECT_EQ(presentedFrame.height, 600);
}

TEST_F(RenderWindowTest, FullscreenRunSwitchesTheDisplayAndRestoresItBeforeTheRelease) {
  messageBoxAnswers = {IDYES};
  // These checks have to run inside the loop: by the time RunWinMain returns, the teardown has put
  // the desktop mode and the cursor back. The cursor count goes from 0 to -1 through one hiding
  // call, and a second one would show here as -2.
  RunAfterIdlePasses(1, [] {
    EXPECT_EQ(scriptedDisplayMode.width, 800);
    EXPECT_EQ(scriptedDisplayMode.height, 600);
    EXPECT_EQ(scriptedDisplayMode.bits, 16);
    EXPECT_EQ(scriptedCursorCount, -1);
    EXPECT_EQ(scriptedFocusWindow, windowHandles.window);
  });
  PostAfterIdlePasses(1, {CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(CallsNamed(kWindowCalls),
            Joined({{kQuestionBox}, FullscreenOpening(1), FullscreenClosing(1)}));
  EXPECT_EQ(lastDisplayModeRequest.dmSize, 148);
  // dmFields tells Windows which members of the record to use, so colour depth, width and height
  // must all be flagged or the request for 800x600x16 would be partly ignored.
  EXPECT_EQ(lastDisplayModeRequest.dmFields, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT);
  EXPECT_EQ(fullscreenMode, 1);
  ExpectAllReleased();
}

TEST_F(RenderWindowTest, ClassIsRegisteredWithItsOwnRecordSize) {
  messageBoxAnswers = {IDNO};
  PostAfterIdlePasses(0, {CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(lastRegisteredClass.cbSize, sizeof(WNDCLASSEXA));
  // CS_OWNDC gives the window a device context of its own for its whole life, which the OpenGL
  // context stays tied to. The two redraw styles repaint the full client area after a change of
  // width or height.
  EXPECT_EQ(lastRegisteredClass.style, CS_HREDRAW | CS_VREDRAW | CS_OWNDC);
  EXPECT_EQ(lastRegisteredClass.lpfnWndProc, &RenderWindowProc);
  EXPECT_EQ(lastRegisteredClass.cbClsExtra, 0);
  EXPECT_EQ(lastRegisteredClass.cbWndExtra, 0);
  EXPECT_EQ(lastRegisteredClass.hInstance, kTestInstance);
  EXPECT_NE(lastRegisteredClass.hIcon, nullptr);
  EXPECT_NE(lastRegisteredClass.hCursor, nullptr);
  // With no background brush Windows does not erase the client area itself, which leaves the
  // drawing to OpenGL.
  EXPECT_EQ(lastRegisteredClass.hbrBackground, nullptr);
  EXPECT_EQ(lastRegisteredClass.lpszMenuName, nullptr);
  EXPECT_EQ(lastRegisteredClass.hIconSm, nullptr);
  EXPECT_EQ(
      CallsNamed({"LoadIconA", "LoadCursorA"}),
      (std::vector<std::string>{"LoadIconA(NULL, IDI_WINLOGO)", "LoadCursorA(NULL, IDC_ARROW)"}));
}

struct OpeningFailure {
  const char* name;
  int startAnswer;  // IDYES: fullscreen, IDNO: windowed
  const char* function;
  long result;
  // The failing call is not repeated here, since UpToCall already ends with it. The list starts at
  // the first teardown call, or at the error box when there is nothing to undo.
  std::vector<std::string> afterFailure;  // window calls and boxes after the failing call
};

// The later the failing step, the longer the teardown: a failed registration undoes nothing, a
// failed window creation only unregisters the class, and a failed wglMakeCurrent needs the full
// closing because a rendering context exists by then. The error box comes last in each row, after
// the resources are gone.
TEST_F(RenderWindowTest, EachOpeningFailureTearsDownFirstThenTellsAndEndsWithOne) {
  const std::string unregister = "UnregisterClassA(OpenGL, 0x400000)";
  // Shared by the three failures that fall between GetDC and a finished rendering context: there
  // is a device context to release but no rendering context to unbind or delete.
  const std::vector<std::string> releaseToUnregister = {"ReleaseDC(hwnd1, hdc1)",
                                                        "DestroyWindow(hwnd1)", unregister};
  // In fullscreen the display mode and the cursor come back before anything else is undone, so
  // these two lines lead the expected teardown.
  const std::vector<std::string> restore = {"ChangeDisplaySettingsA(NULL, 0)", "ShowCursor(TRUE)"};
  const OpeningFailure failures[] = {
      {"class registration",
       IDNO,
       "RegisterClassExA",
       0,
       {SetupErrorBox("Chyba pri registracii triedy okna.")}},
      {"window creation",
       IDNO,
       "CreateWindowExA",
       0,
       {unregister, SetupErrorBox("Chyba pri tvorbe okna.")}},
      {"device context",
       IDNO,
       "GetDC",
       0,
       {"DestroyWindow(hwnd1)", unregister, SetupErrorBox("Nejde vytvorit GL Device Context.")}},
      {"pixel format choice", IDNO, "ChoosePixelFormat", 0,
       Joined({releaseToUnregister, {SetupErrorBox("Nejde n\xE1jst PixelFormat.")}})},
      {"pixel format setting", IDNO, "SetPixelFormat", FALSE,
       Joined({releaseToUnregister, {SetupErrorBox("Nejde nastavit PixelFormat.")}})},
      {"rendering context", IDNO, "wglCreateContext", 0,
       Joined({releaseToUnregister, {SetupErrorBox("Nejde vytvorit GL Rendering Context.")}})},
      {"making the context current", IDNO, "wglMakeCurrent", FALSE,
       Joined({WindowedClosing(1), {SetupErrorBox("Nejde aktivovat GL Rendering Context.")}})},
      {"fullscreen window creation", IDYES, "CreateWindowExA", 0,
       Joined({restore, {unregister, SetupErrorBox("Chyba pri tvorbe okna.")}})},
      {"fullscreen context current", IDYES, "wglMakeCurrent", FALSE,
       Joined({FullscreenClosing(1), {SetupErrorBox("Nejde aktivovat GL Rendering Context.")}})},
  };
  for (const OpeningFailure& failure : failures) {
    SCOPED_TRACE(failure.name);
    // Every row is a run of its own within one test body, so the fixture is set up again to drop
    // the previous row's log, scripted results and windows.
    SetUp();
    messageBoxAnswers = {failure.startAnswer};
    ScriptResult(failure.function, failure.result);
    const std::vector<std::string> opening =
        failure.startAnswer == IDYES ? FullscreenOpening(1) : WindowedOpening(1);

    EXPECT_EQ(RunWinMain(), 1);
    EXPECT_EQ(CallsNamed(kWindowCalls),
              Joined({{kQuestionBox}, UpToCall(opening, failure.function), failure.afterFailure}));
    EXPECT_EQ(windowHandles.instance, kTestInstance);
    EXPECT_EQ(presentedFrameCount, 0);
    // Zero idle passes and zero presented frames show that WinMain gave up before entering the
    // main loop.
    EXPECT_EQ(scriptedIdlePasses, 0);
    ExpectAllReleased();
  }
}

struct DisplayModeResult {
  LONG result;
  // Null means that the shell has no wording for this result and goes straight to the fallback
  // question, one box fewer than for the others.
  const char* ownText;  // the result's own message, or null
};

TEST_F(RenderWindowTest, FailedDisplayChangeAsksAndRefusingEndsWithOneAndNothingTouched) {
  const DisplayModeResult results[] = {
      {DISP_CHANGE_RESTART,
       "The computer must be restarted in order for the graphics mode to work."},
      {DISP_CHANGE_BADFLAGS, "An invalid set of flags was passed in."},
      {DISP_CHANGE_BADMODE, "The graphics mode is not supported."},
      {DISP_CHANGE_FAILED, "The display driver failed the specified graphics mode."},
      {DISP_CHANGE_NOTUPDATED, nullptr},
      {DISP_CHANGE_BADPARAM, nullptr},
      {-6, nullptr},
      {2, nullptr},
  };
  for (const DisplayModeResult& row : results) {
    SCOPED_TRACE("result " + std::to_string(row.result));
    SetUp();
    // Answers are used up in the order the boxes appear: the start question, the result's own
    // notice if there is one, then the fallback question. A missing IDOK would shift IDNO onto the
    // notice and leave the fallback question without its answer. DISP_CHANGE_BADMODE thus takes
    // three answers, -6 takes two.
    messageBoxAnswers = {IDYES};
    if (row.ownText) messageBoxAnswers.push_back(IDOK);
    messageBoxAnswers.push_back(IDNO);
    ScriptResult("ChangeDisplaySettingsA", row.result);
    std::vector<std::string> expected = {kQuestionBox, "RegisterClassExA(OpenGL)",
                                         "ChangeDisplaySettingsA(800x600x16, CDS_FULLSCREEN)"};
    if (row.ownText)
      expected.push_back(Box(row.ownText, kDisplayModeCaption, "MB_OK|MB_ICONERROR"));
    expected.push_back(kFallbackQuestion);
    expected.push_back(kClosingNotice);

    EXPECT_EQ(RunWinMain(), 1);
    EXPECT_EQ(CallsNamed(kWindowCalls), expected);
    // The display change comes before window creation, so a refusal leaves no window, no hidden
    // cursor and the desktop mode still in force.
    EXPECT_TRUE(scriptedWindows.empty());
    EXPECT_EQ(scriptedCursorCount, 0);
    EXPECT_EQ(scriptedDisplayMode.width, scriptedDesktopMode.width);
    EXPECT_EQ(windowHandles.window, nullptr);
    EXPECT_EQ(windowHandles.instance, kTestInstance);
  }
}

TEST_F(RenderWindowTest, AcceptedFallbackRunsWindowedAndTheNextF1TriesFullscreenAgain) {
  messageBoxAnswers = {IDYES, IDOK, IDYES};
  // The scripted failure applies to one call. The first attempt at fullscreen fails, and the
  // attempt that F1 makes later succeeds without further scripting.
  ScriptResult("ChangeDisplaySettingsA", DISP_CHANGE_BADMODE);
  RunAfterIdlePasses(1, [] {
    EXPECT_EQ(fullscreenMode, 0);
    EXPECT_EQ(scriptedCursorCount, 0);
    EXPECT_EQ(scriptedDisplayMode.width, scriptedDesktopMode.width);
  });
  PostAfterIdlePasses(1, {KeyDownMessage(VK_F1)});
  RunAfterIdlePasses(3, [] { EXPECT_EQ(fullscreenMode, 1); });
  PostAfterIdlePasses(3, {CloseMessage()});

  EXPECT_EQ(RunWinMain(), 0);
  const std::vector<std::string> windowed = WindowedOpening(1);
  // The class was registered before the display change was tried and is not registered again for
  // the windowed fallback, so the first line of the usual windowed opening is dropped here. The
  // failed attempt created no window, which is why the fallback window is number 1 and the
  // fullscreen one number 2.
  const std::vector<std::string> windowedAfterTheSwitch(windowed.begin() + 1, windowed.end());
  EXPECT_EQ(CallsNamed(kWindowCalls), Joined({{kQuestionBox, "RegisterClassExA(OpenGL)",
                                               "ChangeDisplaySettingsA(800x600x16, CDS_FULLSCREEN)",
                                               Box("The graphics mode is not supported.",
                                                   kDisplayModeCaption, "MB_OK|MB_ICONERROR"),
                                               kFallbackQuestion},
                                              windowedAfterTheSwitch,
                                              WindowedClosing(1),
                                              FullscreenOpening(2),
                                              FullscreenClosing(2)}));
  ExpectAllReleased();
}

struct TeardownFailure {
  const char* function;
  // Counts the calls of the function within the run. wglMakeCurrent needs 2, because its first
  // call binds the context during the opening and its second unbinds it in the teardown.
  int occurrence;
  long result;
  std::vector<std::string> closing;
  // False in the rows where the class could not be unregistered; the stored instance is then
  // cleared, while the other teardown failures leave it in place.
  bool instanceKept;
};

TEST_F(RenderWindowTest, TeardownFailuresAreShownAndTheTeardownGoesOn) {
  const std::string unbind = "wglMakeCurrent(NULL, NULL)";
  const std::string del = "wglDeleteContext(hglrc1)";
  const std::string release = "ReleaseDC(hwnd1, hdc1)";
  const std::string destroy = "DestroyWindow(hwnd1)";
  const std::string unregister = "UnregisterClassA(OpenGL, 0x400000)";
  const std::string classBox = TeardownErrorBox("Nejde odregistrovat okno.");
  const TeardownFailure failures[] = {
      {"wglMakeCurrent",
       2,
       FALSE,
       {unbind, TeardownErrorBox("DC a RC chyba."), del, release, destroy, unregister},
       true},
      {"wglDeleteContext",
       1,
       FALSE,
       {unbind, del, TeardownErrorBox("Chyba: Delete Rendering Context."), release, destroy,
        unregister},
       true},
      {"ReleaseDC",
       1,
       0,
       {unbind, del, release, TeardownErrorBox("Chyba: Uvolnenia Device Context."), destroy,
        unregister},
       true},
      // The class cannot go while its window is still there.
      {"DestroyWindow",
       1,
       FALSE,
       {unbind, del, release, destroy, TeardownErrorBox("Chyba: hWnd."), unregister, classBox},
       false},
      {"UnregisterClassA", 1, FALSE, {unbind, del, release, destroy, unregister, classBox}, false},
  };
  for (const TeardownFailure& failure : failures) {
    SCOPED_TRACE(failure.function);
    SetUp();
    messageBoxAnswers = {IDNO};
    ScriptResult(failure.function, failure.result, failure.occurrence);
    PostAfterIdlePasses(1, {CloseMessage()});

    // A failed teardown step does not change the exit code: the user closed the window, so the run
    // still ends with 0.
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(CallsNamed(kWindowCalls),
              Joined({{kQuestionBox}, WindowedOpening(1), failure.closing}));
    // The handles are cleared even when the call that should have released them failed, so no
    // later step can use them again.
    EXPECT_EQ(windowHandles.window, nullptr);
    EXPECT_EQ(windowHandles.deviceContext, nullptr);
    EXPECT_EQ(windowHandles.renderingContext, nullptr);
    EXPECT_EQ(windowHandles.instance, failure.instanceKept ? kTestInstance : nullptr);
  }
}

// Comparing raw bytes also covers the members the test does not name. The record has no padding,
// its members adding up to exactly 40 bytes, so no stray byte can upset the comparison.
std::vector<uint8_t> BytesOf(const PIXELFORMATDESCRIPTOR& descriptor) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&descriptor);
  return std::vector<uint8_t>(bytes, bytes + sizeof(descriptor));
}

TEST_F(RenderWindowTest, PixelFormatRequestKeepsTheColourBitsOfTheFirstCreatedWindow) {
  PIXELFORMATDESCRIPTOR expected;
  // Members not set below are expected to be zero in the request as well.
  memset(&expected, 0, sizeof(expected));
  expected.nSize = 40;
  expected.nVersion = 1;
  // PFD_DRAW_TO_WINDOW (0x04), PFD_SUPPORT_OPENGL (0x20) and PFD_DOUBLEBUFFER (0x01) together.
  expected.dwFlags = 0x25;
  expected.iPixelType = PFD_TYPE_RGBA;
  expected.cColorBits = 24;
  expected.cDepthBits = 16;
  expected.iLayerType = PFD_MAIN_PLANE;

  // OpenRenderWindow is called directly here, without WinMain, so the test supplies the instance
  // handle itself.
  windowHandles.instance = kTestInstance;
  messageBoxAnswers = {};
  ScriptResult("CreateWindowExA", 0, 1);
  // The first call never gets a window, so its bits are not taken.
  EXPECT_FALSE(OpenRenderWindow("Velmora", 800, 600, 32, false));
  // The first window to be created fixes the colour bits at 24; the later opening passes 16 and
  // must still ask for 24.
  EXPECT_TRUE(OpenRenderWindow("Velmora", 800, 600, 24, false));
  CloseRenderWindow();
  EXPECT_TRUE(OpenRenderWindow("Velmora", 800, 600, 16, false));
  CloseRenderWindow();

  // Three openings but two requests: the first one failed at window creation, before a pixel
  // format was chosen.
  ASSERT_EQ(pixelFormatRequests.size(), 2u);
  EXPECT_EQ(BytesOf(pixelFormatRequests[0]), BytesOf(expected));
  EXPECT_EQ(BytesOf(pixelFormatRequests[1]), BytesOf(expected));
}

TEST_F(RenderWindowTest, WindowedViewTakesTheRealClientSize) {
  // A screen too small for the whole window: the window manager trims it.
  scriptedDesktopMode = ScriptedDisplayMode{800, 600, 16};
  // The current mode is set along with the desktop mode, so that the run starts on the small
  // screen.
  scriptedDisplayMode = scriptedDesktopMode;
  messageBoxAnswers = {IDNO};
  // The viewport can be read only while the window's context is current, hence from inside the
  // loop. The frame takes 16 units of width and 39 of height from the trimmed 800x600 window: 800
  // - 16 = 784 and 600 - 39 = 561. A view built from the requested size would report 800 and 600.
  RunAfterIdlePasses(1, [] {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 784);
    EXPECT_EQ(viewport[3], 561);
  });
  PostAfterIdlePasses(1, {CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(presentedFrame.width, 784);
  EXPECT_EQ(presentedFrame.height, 561);
}

}  // namespace
