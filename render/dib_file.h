// Reading a DIB file from disk: the whole file into memory, then through the decoder. Shows
// nothing; the reader (dib_reader.h) and bmp2ppm report the failure each in its own way.
#pragma once

#include "render/dib_decoder.h"

// Largest file read, in bytes: room for the largest pixel block at 32 bits per pixel.
const uint64_t kMaxDibFileBytes = kMaxDibPixelBytes / 3 * 4 + (uint64_t{1} << 20);

// Reads the file at path (binary) and decodes it. Returns the image, or null with the reason
// in *failure: kCannotRead when the path is not a regular file (checked before it is opened,
// so that a FIFO never blocks), cannot be opened or read, or is empty; kOutOfMemory
// when it is larger than kMaxDibFileBytes or memory runs out, else the decoder's reason.
ImageRGB* DecodeDibFile(const char* path, DibFailure* failure);
