// The program's BMP reader: an open DIB file decoded into a newly allocated ImageRGB, or null
// after it has told the user why in a message box of its own; its caller tells only that the
// image could not be loaded.
#pragma once

#include <stdio.h>

#include "render/image_rgb.h"

// Reads and decodes the open file, which path names. On failure shows one box (caption "Error",
// MB_OK, owned by the window with the keyboard focus) with the failure's text and returns null.
// The caller closes the file.
ImageRGB* ReadDibShowingFailure(FILE* file, const char* path);
