// The floor of the switch benchmark (bench/switch_latency.sh): a plain SDL program that draws the
// program's frame (same_frame.h) and does what an F1 switch must, and no more.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

#include "bench/same_frame.h"

namespace {

constexpr int kWidth = 800;   // pixels, the demo's client area
constexpr int kHeight = 600;  // pixels
// Where the demo's decorated window puts its client area: its frame's left and top.
constexpr int kClientX = 8;
constexpr int kClientY = 31;

struct Anchor {
  SDL_Window* window;
  SDL_GLContext context;
  bool fullscreen;
  bool sdlFullscreen;  // fullscreen through SDL's fullscreen state
};

void SetDemoGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

// A decorated 800 x 600 window, or a borderless one covering the display (with --sdl-fullscreen
// SDL's fullscreen state instead).
SDL_Window* MakeWindow(const Anchor& a) {
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (!a.fullscreen) {
    return SDL_CreateWindow("switch_anchor", kClientX, kClientY, kWidth, kHeight, flags);
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return nullptr;
  const Uint32 cover = a.sdlFullscreen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_BORDERLESS;
  return SDL_CreateWindow("switch_anchor", 0, 0, mode.w, mode.h, flags | cover);
}

bool Open(Anchor* a) {
  a->window = MakeWindow(*a);
  if (a->window == nullptr) return false;
  a->context = SDL_GL_CreateContext(a->window);
  if (a->context == nullptr) return false;
  SDL_GL_SetSwapInterval(0);
  SDL_ShowCursor(a->fullscreen ? SDL_DISABLE : SDL_ENABLE);
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(a->window, &width, &height);
  return OpenSameFrame(width, height);
}

void Close(Anchor* a) {
  CloseSameFrame();
  SDL_GL_DeleteContext(a->context);
  SDL_DestroyWindow(a->window);
}

// Drains the queue; false once the program should end. Sets *switchNow on a fresh F1.
bool TakeEvents(bool* switchNow) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) return false;
    if (event.type != SDL_KEYDOWN || event.key.repeat) continue;
    if (event.key.keysym.sym == SDLK_ESCAPE) return false;
    if (event.key.keysym.sym == SDLK_F1) *switchNow = true;
  }
  return true;
}

bool HasArgument(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

}  // namespace

// Draws the frame as fast as it can; F1 deletes its lists, context and window and makes them
// again in the other mode; Escape ends it. --fullscreen starts in fullscreen.
int main(int argc, char** argv) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "switch_anchor: SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  if (!SheetReadable()) {
    SDL_Quit();
    return 1;
  }
  SetDemoGlAttributes();
  static Anchor a;
  a.fullscreen = HasArgument(argc, argv, "--fullscreen");
  a.sdlFullscreen = HasArgument(argc, argv, "--sdl-fullscreen");
  bool opened = Open(&a);
  bool running = opened;
  while (running) {
    bool switchNow = false;
    running = TakeEvents(&switchNow);
    DrawSameFrame();
    SDL_GL_SwapWindow(a.window);
    if (!running || !switchNow) continue;
    Close(&a);
    a.fullscreen = !a.fullscreen;
    running = opened = Open(&a);
  }
  if (!opened) std::fprintf(stderr, "switch_anchor: no window: %s\n", SDL_GetError());
  if (opened) Close(&a);
  SDL_Quit();
  return opened ? 0 : 1;
}
