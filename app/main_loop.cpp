// WinMain: the fullscreen question, the first opening of the render window and the main loop,
// which handles every pending message before it draws, presents and acts on Escape and F1.
#include "app/main_loop.h"

#include "app/messages.h"
#include "app/render_window.h"
#include "app/window_proc.h"
#include "render/frame.h"

namespace {

const char kWindowTitle[] = "Velmora";
const int kWindowWidth = 800;   // pixels
const int kWindowHeight = 600;  // pixels
const int kColorBits = 16;      // bits per pixel of the fullscreen display mode

// Opens the render window with the program's title, size and depth, in the display mode that
// fullscreenMode holds.
bool OpenWindowInCurrentMode() {
  return OpenRenderWindow(kWindowTitle, kWindowWidth, kWindowHeight, kColorBits,
                          fullscreenMode != 0);
}

// Closes the render window and opens it again in the other display mode.
bool SwitchDisplayMode() {
  CloseRenderWindow();
  fullscreenMode = fullscreenMode ? 0 : 1;
  return OpenWindowInCurrentMode();
}

// One pass that found the queue empty: draw, present, act on F1. False when the reopening of
// an F1 switch failed (already torn down and shown).
bool RunIdlePass(bool* quit) {
  if (windowActive) DrawFrame(KeyDownTable);
  if (KeyDownTable[VK_ESCAPE]) {
    *quit = true;  // Kept: the pass that sees Escape presents nothing but still acts on F1.
  } else {
    SwapBuffers(windowHandles.deviceContext);  // Kept: also while minimised, with no new frame
  }
  if (KeyDownTable[VK_F1]) {
    KeyDownTable[VK_F1] = 0;
    if (!SwitchDisplayMode()) return false;
  }
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  windowHandles.instance = instance;
  const int answer = ShowMessage(kFullscreenQuestion);
  // Mended: a question that could not be shown (0) was taken for a Yes: nothing is opened.
  if (answer == 0) return kExitFailure;
  if (answer == IDNO) fullscreenMode = 0;
  if (!OpenWindowInCurrentMode()) return kExitFailure;

  MSG message;
  bool quit = false;
  for (;;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
      continue;
    }
    if (!RunIdlePass(&quit)) return kExitFailure;
    if (quit) break;
  }
  CloseRenderWindow();
  // After Escape no quit message was retrieved; the record may hold any earlier message.
  return quit ? kExitSuccess : static_cast<int>(message.wParam);
}
