// ReadDibShowingFailure: the open file decoded through dib_file, and a failure shown to the
// user in a message box owned by the focused window, with the text the failure has.
#include "render/dib_reader.h"

#include "box/message_box.h"
#include "platform/win32.h"
#include "render/dib_file.h"
#include "render/messages.h"

ImageRGB* ReadDibShowingFailure(FILE* file, const char* path) {
  DibFailure failure = DibFailure::kNone;
  ImageRGB* image = DecodeOpenDibFile(file, &failure);
  if (!image) {
    const std::string text = DibFailureMessage(failure, path);
    ShowMessageBox(GetFocus(), text.c_str(), kReaderCaption, kReaderStyle);
  }
  return image;
}
