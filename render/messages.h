// The renderer's user-visible texts: the font sheet's failure box, and the caption of the
// image reader's own boxes (the reader's texts are in dib_decoder.cpp, DibFailureMessage).
// Windows-1250 bytes, non-ASCII letters written as escapes; ShowMessageBox converts them.
#pragma once

#include "box/message_box.h"
#include "platform/win32.h"

constexpr const char* kFontSheetPath = "data/font.bmp";  // also the caption of its failure box
constexpr MessageText kFontSheetUnreadable = {"Chyba na\xE8\xEDtania obr\xE1zka.", kFontSheetPath,
                                              MB_OK | MB_ICONERROR};

constexpr const char* kReaderCaption = "Error";
constexpr UINT kReaderStyle = MB_OK;  // no icon
