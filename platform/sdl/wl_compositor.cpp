// Linux backend: what differs when SDL draws on Wayland itself (SDL_VIDEODRIVER=wayland) rather
// than through XWayland: SDL's own window frames are left out, and the user is told so; and
// whether a Wayland compositor answers, for what SDL's boxes can be shown on.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_platform.h"

// SDL: 2.26's client-side frames (libdecor) crash in SDL's frame callback once a framed window
// has been destroyed and another made (F1), so SDL is asked not to use them; the hint is SDL's
// default-priority one, so SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR in the environment still wins. A
// compositor that draws frames itself (xdg-decoration: KDE, sway) still frames the window; one
// that does not (weston, GNOME) shows it bare. Until: SDL's libdecor path survives a
// window made again (not so in 2.26.5).
// SDL: 2.26 warps the pointer itself (to put it back after a fullscreen change), and on Wayland,
// which has no warps, emulates a warp while the cursor is hidden by locking the pointer; under
// GNOME's mutter showing the cursor again then destroys a relative pointer SDL does not have
// (a null Wayland object: SIGSEGV in ShowCursor at F1 and at the end of a fullscreen run).
// The program warps nothing, so the emulation is turned off (SDL_VIDEO_WAYLAND_EMULATE_MOUSE_WARP
// in the environment still wins): the cursor is hidden and shown as the compositor allows.
// Until: SDL's Wayland cursor survives its own warp emulation (not so in 2.26.5).
void PrepareWaylandVideo() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0", SDL_HINT_DEFAULT);
}

bool OnWayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && strcmp(driver, "wayland") == 0;
}

bool SdlScalesFullscreen() {
  static const bool scales = OnWayland() || ScreenIsXWayland(OwnXConnection());
  return scales;
}

namespace {

// The compositor's socket as libwayland finds it; empty when it cannot be named.
std::string WaylandSocketPath() {
  const char* name = getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') name = "wayland-0";
  if (*name == '/') return name;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return "";
  return std::string(runtime) + "/" + name;
}

}  // namespace

bool WaylandDisplayAnswers() {
  if (OnWayland()) return true;
  const std::string path = WaylandSocketPath();
  sockaddr_un address = {};
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool answers = descriptor >= 0 && connect(descriptor, reinterpret_cast<sockaddr*>(&address),
                                                  sizeof address) == 0;
  if (descriptor >= 0) close(descriptor);
  return answers;
}

void SayWaylandLimits(const char* programName) {
  if (!OnWayland() || SDL_GetHintBoolean(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, SDL_TRUE)) return;
  fprintf(stderr,
          "%s: on Wayland the window has a frame only where the compositor draws frames itself "
          "(SDL's own frames crash when a window is made again)\n",
          programName);
}
