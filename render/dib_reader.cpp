// The program's BMP reader: the file decoded through dib_file, and a failure shown to the user
// in a message box owned by the focused window, as the platform's own DIB loader does.
#include "render/dib_reader.h"

#include "box/message_box.h"
#include "platform/win32.h"
#include "render/dib_file.h"
#include "render/messages.h"

ImageRGB* ReadDibFile(const char* path) {
  DibFailure failure = DibFailure::kNone;
  ImageRGB* image = DecodeDibFile(path, &failure);
  if (!image) {
    const std::string text = DibFailureMessage(failure, path);
    ShowMessageBox(GetFocus(), text.c_str(), kReaderCaption, kReaderStyle);
  }
  return image;
}
