// Placeholder until the digit generator lands.
#include "timing/number_text.h"

char* FormatSignificant(double, int, char* buffer) {
  buffer[0] = '\0';
  return buffer;
}
