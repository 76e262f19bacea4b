// RenderWindowProc: records key-downs and key-ups in KeyDownTable, keeps windowActive, follows
// the client size with the view and turns the close request into the quit message. Everything
// else goes to DefWindowProcA.
#include "app/window_proc.h"

#include <string.h>

#include "render/view.h"

namespace {

const uint8_t kActiveAtStart = 1;

// Key codes past the table's end (possible in wParam, never from a real keyboard) are dropped.
void RecordKey(WPARAM keyCode, uint8_t down) {
  if (keyCode < static_cast<WPARAM>(kKeyCount)) KeyDownTable[keyCode] = down;
}

}  // namespace

uint8_t KeyDownTable[kKeyCount];
uint8_t windowActive = kActiveAtStart;

void ResetWindowProcState() {
  memset(KeyDownTable, 0, sizeof KeyDownTable);
  windowActive = kActiveAtStart;
}

// Kept: WM_SYSKEYDOWN and WM_SYSKEYUP (keys with Alt, and F10) go to DefWindowProcA unrecorded.
LRESULT CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      ResizeView(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_ACTIVATE:
      // Kept: only the minimised state in the high word counts; a window that merely loses
      // the focus goes on being drawn.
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
