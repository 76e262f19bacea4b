// Reading a DIB file from disk: the one check that the path names a regular file, the open,
// the whole file into memory, then the decoder. Shows nothing: the program's reader
// (dib_reader.h) and bmp2ppm report a failure each in its own way.
#pragma once

#include <stdio.h>

#include "render/dib_decoder.h"

// Largest file read, in bytes: room for the largest pixel block at 32 bits per pixel.
const uint64_t kMaxDibFileBytes = kMaxDibPixelBytes / 3 * 4 + (uint64_t{1} << 20);

// Opens the file at path for binary reading. Null when the path is null, names no regular file
// (a folder, a FIFO, a socket, a device: checked before the open, and again on the file opened,
// by an open that never waits on a FIFO) or cannot be opened.
FILE* OpenDibFile(const char* path);

// Reads the open file to its end and decodes it. Returns the image, or null with the reason in
// *failure: kCannotRead when it cannot be read or is empty, kOutOfMemory when it is larger than
// kMaxDibFileBytes or memory runs out, else the decoder's reason. The caller closes the file.
ImageRGB* DecodeOpenDibFile(FILE* file, DibFailure* failure);

// OpenDibFile and DecodeOpenDibFile in one: kCannotRead when the file cannot be opened.
ImageRGB* DecodeDibFile(const char* path, DibFailure* failure);
