// Number text: a double written with a given count of significant digits, by the program's own
// rules (fixed notation from 0.1 up to below 10^digits, exponential outside it, trailing zeros
// of the fraction trimmed back to the point). The same text on every platform and in every locale.
#pragma once

// Writes `value` with `digits` (at least 1) significant digits into `buffer`, which must hold
// digits + 8 bytes, and returns `buffer`. Infinities read "1.#INF" and "-1.#INF", NaNs "1.#QNAN".
// A digit count below 1 gives the empty text.
char* FormatSignificant(double value, int digits, char* buffer);
