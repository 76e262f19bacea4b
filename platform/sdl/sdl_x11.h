// Linux backend: what the backend asks of X itself, below SDL: destroying an SDL window with
// the colormap SDL made for it, and whether a window manager runs on the window's screen.
#pragma once

#include <SDL.h>

// Destroys the SDL window and frees the colormap SDL made for it.
void DestroySdlWindow(SDL_Window* sdlWindow);
// True when a window manager runs on the SDL window's screen, or when that cannot be told.
bool WindowManagerRunning(SDL_Window* sdlWindow);
