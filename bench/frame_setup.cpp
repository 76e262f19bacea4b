// Offscreen set-up shared by the frame benchmarks, in the order the render window uses.
#include "bench/frame_setup.h"

#include "app/window_proc.h"  // kKeyCount: the table DrawFrame is handed
#include "platform/win32.h"
#include "render/frame.h"
#include "render/glyphs.h"
#include "render/view.h"
#include "tests/support/glyph_sheet.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scripted_clock.h"

namespace {

const int kWidth = 800, kHeight = 600;
const int kSheetSide = 256;  // pixels, the size of the demo's sheet
// Counter ticks per reading: frames read the counter three to five times, so this makes a
// frame last 15 to 25 ms and ends an averaging window every few dozen frames.
const int64_t kTicksPerReading = 50000;
const uint8_t kNoKeysDown[kKeyCount] = {};

}  // namespace

bool OpenBenchFrame() {
  if (!OpenOffscreenGL(kWidth, kHeight)) return false;
  ResizeView(kWidth, kHeight);
  ResetScriptedClock();
  scriptedClock.counterStep = kTicksPerReading;
  // The sheet is read from the scratch folder while it stands.
  ScratchFolder folder;
  return folder.ok() && WriteFontSheetFile(kSheetSide) && BeginFrames();
}

void CloseBenchFrame() {
  DeleteGlyphLists();
  CloseOffscreenGL();
}

void ClearFrame() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void DrawBenchFrame() { DrawFrame(kNoKeysDown); }
