// DibFailureMessage: the reader's text for each failure kind, from render/messages.h. Apart from
// the file reading, so that a tool that decodes bytes it read itself (make_icon, built for the
// build machine in a cross build) takes the texts without the file calls, which need a backend.
#include <stdio.h>

#include "render/dib_file.h"
#include "render/messages.h"

std::string DibFailureMessage(DibFailure failure, const char* path) {
  switch (failure) {
    case DibFailure::kNone:
      return std::string();
    case DibFailure::kCannotRead: {
      const char* const shownPath = path ? path : "";
      const int length = snprintf(nullptr, 0, kReaderCannotReadFormat, shownPath);
      if (length < 0) return std::string();
      std::string text(static_cast<size_t>(length), '\0');
      snprintf(&text[0], text.size() + 1, kReaderCannotReadFormat, shownPath);
      return text;
    }
    case DibFailure::kUnknownFormat:
      return kReaderUnknownFormat;
    case DibFailure::kOutOfMemory:
      return kReaderOutOfMemory;
    case DibFailure::kConversion:
      break;
  }
  return kReaderConversionError;
}
