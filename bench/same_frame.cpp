// The benchmark frame (what it is for: same_frame.h): the program's render set-up and frame,
// called in the order the render window and the main loop call them.
#include "bench/same_frame.h"

#include <stdio.h>

#include "app/window_proc.h"  // kKeyCount: the table DrawFrame is handed
#include "render/dib_file.h"
#include "render/frame.h"
#include "render/glyphs.h"
#include "render/messages.h"
#include "render/view.h"

namespace {

const uint8_t kNoKeysDown[kKeyCount] = {};

}  // namespace

bool SheetReadable() {
  DibFailure failure = DibFailure::kNone;
  ImageRGB* image = DecodeDibFile(kFontSheetPath, &failure);
  if (!image) {
    fputs(DibFailureMessage(failure, kFontSheetPath).c_str(), stderr);
    return false;
  }
  FreeImageRGB(image);
  return true;
}

bool OpenSameFrame(int width, int height) {
  ResizeView(width, height);
  return BeginFrames();
}

void CloseSameFrame() { DeleteGlyphLists(); }

void DrawSameFrame() { DrawFrame(kNoKeysDown); }
