// Number text: a double written with a given count of significant digits, by the program's own
// rules (fixed notation from 10^0 up to 10^digits, exponential outside it, trailing zeros of the
// fraction trimmed back to the point). The same text on every platform and in every locale.
#pragma once

// Writes `value` with `digits` (at least 1) significant digits into `buffer`, which must hold
// digits + 8 bytes, and returns `buffer`.
char* FormatSignificant(double value, int digits, char* buffer);
