// The program's BMP reader: a DIB file decoded into a newly allocated ImageRGB, or null after
// it has told the user why in its own message box.
#pragma once

#include "render/image_rgb.h"

// Reads and decodes the file at path. On failure shows one box (caption "Error", MB_OK, owned
// by the window with the keyboard focus) with the failure's text and returns null.
ImageRGB* ReadDibFile(const char* path);
