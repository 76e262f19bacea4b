// View and fixed render state of the render window's OpenGL context.
// ResizeView follows the client size; InitRenderState runs once per opening.
#pragma once

// Viewport and 45-degree perspective projection for a client area of width x height pixels;
// leaves the model-view matrix current and reset.
void ResizeView(int width, int height);

// Loads the font texture, then sets the fixed state every frame relies on; false (and nothing
// set) when the font sheet could not be loaded.
bool InitRenderState();
