// The DIB decoder: the bytes of a whole BMP file (or of a bare DIB) in, an ImageRGB out, or the
// reason it was refused. No I/O and no platform calls, and no texts: it includes neither the
// platform nor the message box. The file reader (dib_file.h), make_icon and the tests use it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "render/image_rgb.h"

// Why a file was refused; each kind has the one message text the user is shown (dib_file.h).
enum class DibFailure {
  kNone,
  kCannotRead,     // the file cannot be read as a whole (an empty one included)
  kUnknownFormat,  // the bitmap header is missing or neither 12 nor 40 bytes long
  kOutOfMemory,    // the pixel block is over kMaxDibPixelBytes, or an allocation failed
  kConversion,     // the pixel data cannot be converted to 24-bit colour
};

// Largest pixel block the decoder allocates, in bytes (a 9000 x 9000 sheet fits).
const uint64_t kMaxDibPixelBytes = uint64_t{256} << 20;

// Decodes size bytes into a newly allocated image whose record and pixel block are separate
// malloc blocks for the caller to free. On failure returns null and stores the reason in
// *failure; nothing remains allocated.
ImageRGB* DecodeDib(const uint8_t* bytes, size_t size, DibFailure* failure);
