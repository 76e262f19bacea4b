// Linux backend: keys held while the focused window is destroyed (an F1 switch) stay down, as on
// Windows, but SDL drops their real release too, for a key it thinks is up; so X's own key events
// are read as well: the release of such a key becomes the key-up SDL withholds.
#include <SDL_syswm.h>

#include <bitset>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_platform.h"

namespace {

constexpr int kNoKeycode = 0;  // X key codes run from 8 to 255

uint8_t xKeycodeOf[SDL_NUM_SCANCODES];  // learnt from each press: X's event comes just before
int lastPressedXKeycode = kNoKeycode;
std::bitset<SDL_NUM_SCANCODES> heldAcross;  // released by SDL for a destroyed window only

}  // namespace

void StartReadingXKeyEvents() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

void NoteKeyHeldAcrossDestroy(SDL_Scancode scancode) { heldAcross.set(scancode); }

void NoteSdlKeyPress(SDL_Scancode scancode) {
  if (lastPressedXKeycode != kNoKeycode) xKeycodeOf[scancode] = lastPressedXKeycode;
  lastPressedXKeycode = kNoKeycode;
  heldAcross.reset(scancode);  // SDL knows it is down again, and will report its release
}

// The scancode of a key held across whose release X reports; SDL_SCANCODE_UNKNOWN otherwise.
SDL_Scancode ReleasedHeldKey(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return SDL_SCANCODE_UNKNOWN;
  const XEvent& event = message.msg.x11.event;
  if (event.type == KeyPress) lastPressedXKeycode = static_cast<int>(event.xkey.keycode);
  if (event.type != KeyRelease || heldAcross.none()) return SDL_SCANCODE_UNKNOWN;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    if (heldAcross.test(s) && xKeycodeOf[s] == event.xkey.keycode) {
      heldAcross.reset(s);
      return static_cast<SDL_Scancode>(s);
    }
  }
  return SDL_SCANCODE_UNKNOWN;
}
