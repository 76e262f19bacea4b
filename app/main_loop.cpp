// WinMain: the fullscreen question, the first opening of the render window and the main loop,
// which handles every pending message before it draws, presents and acts on Escape and F1.
// RenderWindowProc keeps the keyboard table and the active flag and follows the window's size.
#include "app/main_loop.h"

#include "app/render_window.h"
#include "render/frame.h"
#include "render/view.h"

uint8_t KeyDownTable[256];  // by virtual-key code: 1 while the key is down
uint8_t fullscreenMode = 1;
uint8_t windowActive = 1;

namespace {

const char kWindowTitle[] = "Velmora";
const int kWindowWidth = 800;    // pixels
const int kWindowHeight = 600;   // pixels
const int kColorBits = 16;       // bits per pixel of the fullscreen display mode
const int kExitAfterEscape = 0;  // what WinMain returns when Escape ended the loop

const WPARAM kKeyCount = sizeof(KeyDownTable);  // entries, one per key code

bool OpenTheRenderWindow() {
  return OpenRenderWindow(kWindowTitle, kWindowWidth, kWindowHeight, kColorBits,
                          fullscreenMode != 0);
}

bool AskForFullscreen() {
  return MessageBoxA(nullptr, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                     MB_YESNO | MB_ICONQUESTION) != IDNO;
}

// Closes the render window and opens it again in the other display mode.
bool SwitchDisplayMode() {
  CloseRenderWindow();
  fullscreenMode = fullscreenMode ? 0 : 1;
  return OpenTheRenderWindow();
}

// Key codes past the table's end (possible in wParam, never from a real keyboard) are dropped.
void RecordKey(WPARAM keyCode, uint8_t down) {
  if (keyCode < kKeyCount) KeyDownTable[keyCode] = down;
}

}  // namespace

LRESULT CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      ResizeView(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_ACTIVATE:
      // The high word is nonzero while the window is minimised; losing the focus alone does
      // not stop the drawing.
      windowActive = HIWORD(wParam) == 0 ? 1 : 0;
      return 0;
    case WM_CLOSE:
      // The window itself is destroyed by CloseRenderWindow once the loop has ended.
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      RecordKey(wParam, 1);
      return 0;
    case WM_KEYUP:
      RecordKey(wParam, 0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  windowHandles.instance = instance;
  if (!AskForFullscreen()) fullscreenMode = 0;
  if (!OpenTheRenderWindow()) return 0;

  MSG message;
  bool quit = false;
  for (;;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
      continue;
    }
    if (windowActive) DrawFrame();
    if (KeyDownTable[VK_ESCAPE]) {
      quit = true;
    } else {
      SwapBuffers(windowHandles.deviceContext);
    }
    if (KeyDownTable[VK_F1]) {
      KeyDownTable[VK_F1] = 0;
      if (!SwitchDisplayMode()) return 0;
    }
    if (quit) break;
  }
  CloseRenderWindow();
  // After Escape no quit message was retrieved; the record may hold any earlier message.
  return quit ? kExitAfterEscape : static_cast<int>(message.wParam);
}
