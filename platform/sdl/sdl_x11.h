// Linux backend: what the backend asks of X itself, below SDL: destroying an SDL window with
// the colormap SDL made for it, and whether a window manager runs.
#pragma once

#include <SDL.h>

// Destroys the SDL window and frees the colormap SDL made for it.
void DestroySdlWindow(SDL_Window* sdlWindow);
// True when a window manager runs on the default screen of the display SDL opens (DISPLAY): its
// check window is there and names itself. Also true when that cannot be told.
bool WindowManagerRunning();
