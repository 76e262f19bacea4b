// The renderer's user-visible texts: the font sheet's failure box, and the image reader's own
// boxes, one text per failure kind (DibFailureMessage in dib_file.h picks it; bmp2ppm prints it).
// Windows-1250 bytes, non-ASCII letters written as escapes; ShowMessageBox converts them.
#pragma once

#include "box/message_box.h"
#include "platform/win32.h"

constexpr const char* kFontSheetPath = "data/font.bmp";  // also the caption of its failure box
constexpr MessageText kFontSheetUnreadable = {"Chyba na\xE8\xEDtania obr\xE1zka.", kFontSheetPath,
                                              MB_OK | MB_ICONERROR};

constexpr const char* kReaderCaption = "Error";
constexpr UINT kReaderStyle = MB_OK;  // no icon
// The path fills the %s as an argument, never as part of the format.
// Kept: this text, unlike the others, ends with a line feed.
constexpr const char* kReaderCannotReadFormat = "Failed to open DIB file %s.\n";
constexpr const char* kReaderUnknownFormat = "Unknown DIB file format.";
constexpr const char* kReaderOutOfMemory = "Out of memory.";
constexpr const char* kReaderConversionError = "Image file conversion error.";
