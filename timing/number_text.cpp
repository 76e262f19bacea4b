// FormatSignificant: the first 18 decimal digits of the double are read exactly, as the integer
// part of mantissa x 2^e x 10^s on a small fixed-size big integer on the stack, rounded to 17
// significant digits, then to the caller's count, and laid out in fixed or exponential notation.
#include "timing/number_text.h"

#include <stdint.h>
#include <string.h>

namespace {

constexpr int kKeptDigits = 17;                // significant digits of the first rounding
constexpr int kTakenDigits = kKeptDigits + 1;  // exact digits it reads, the last one to round on
constexpr uint64_t kTenPower17 = 100000000000000000;
constexpr uint64_t kTenPower18 = 1000000000000000000;

// The big integers of the digit step stay below 2^1024 (the largest doubles) and below 2^850
// (m x 5^341 for the smallest): 32 limbs of 32 bits.
constexpr int kMaxLimbs = 32;

constexpr uint32_t kFivePower13 = 1220703125;  // the largest power of five in 32 bits
constexpr int kMaxFivePowerStep = 13;
constexpr uint32_t kTenPower9 = 1000000000;  // the largest power of ten in 32 bits
constexpr int kMaxTenPowerStep = 9;
constexpr int kHighDigits = kKeptDigits - kMaxTenPowerStep;  // of the 17, those above 10^9

constexpr int kMantissaBits = 52;         // stored fraction bits of a double
constexpr int kExponentBias = 1075;       // value = mantissa x 2^(biased exponent - kExponentBias)
constexpr uint32_t kExponentAll = 0x7FF;  // biased exponent of infinities and NaNs
constexpr uint64_t kFractionMask = (uint64_t{1} << kMantissaBits) - 1;
constexpr int kSignBit = 63;

struct BigUnsigned {
  uint32_t limb[kMaxLimbs];  // least significant first
  int count;                 // limbs in use, the top one not zero
};

// The value as 0.d1d2d3... x 10^exponent, d1 not zero unless the value is zero.
struct DecimalDigits {
  bool negative;                    // below zero (never for zero of either sign)
  int exponent;                     // decimal exponent E
  char digitText[kKeptDigits + 1];  // 1 to 17 digits, no zero at the end, zero-terminated
  int digitCount;                   // characters in digitText
};

// The digits of the second rounding. There are `count` + 1 of them after a carry out of the
// first digit, otherwise `count`; those past `stored` are all zeros and are not kept.
struct RoundedDigits {
  char digit[kKeptDigits];
  int stored;       // digits kept in `digit`
  int exponent;     // E', the exponent after the rounding
  int lastNonZero;  // index of the last digit that is not zero; -1 when all are zeros
};

uint32_t BiasedExponent(uint64_t bits) {
  return static_cast<uint32_t>(bits >> kMantissaBits) & kExponentAll;
}

void SetBig(BigUnsigned& big, uint64_t value) {
  big.limb[0] = static_cast<uint32_t>(value);
  big.limb[1] = static_cast<uint32_t>(value >> 32);
  big.count = big.limb[1] != 0 ? 2 : (big.limb[0] != 0 ? 1 : 0);
}

void MultiplySmall(BigUnsigned& big, uint32_t factor) {
  uint64_t carry = 0;
  for (int i = 0; i < big.count; ++i) {
    const uint64_t product = static_cast<uint64_t>(big.limb[i]) * factor + carry;
    big.limb[i] = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) big.limb[big.count++] = static_cast<uint32_t>(carry);
}

void MultiplyByPowerOfFive(BigUnsigned& big, int power) {
  for (; power >= kMaxFivePowerStep; power -= kMaxFivePowerStep) MultiplySmall(big, kFivePower13);
  uint32_t factor = 1;
  for (; power > 0; --power) factor *= 5;
  if (factor != 1) MultiplySmall(big, factor);
}

// The bits move within the low limbs first, then whole limbs move up; only the first step writes
// one limb past the top, while the integer is still short.
void ShiftLeft(BigUnsigned& big, int bits) {
  const int limbShift = bits / 32;
  const int bitShift = bits % 32;
  if (bitShift != 0) {
    big.limb[big.count] = 0;
    for (int i = big.count; i > 0; --i) {
      big.limb[i] = (big.limb[i] << bitShift) | (big.limb[i - 1] >> (32 - bitShift));
    }
    big.limb[0] <<= bitShift;
    if (big.limb[big.count] != 0) ++big.count;
  }
  if (limbShift != 0) {
    memmove(big.limb + limbShift, big.limb, big.count * sizeof(uint32_t));
    memset(big.limb, 0, limbShift * sizeof(uint32_t));
    big.count += limbShift;
  }
}

void DivideSmall(BigUnsigned& big, uint32_t divisor) {
  uint64_t remainder = 0;
  for (int i = big.count - 1; i >= 0; --i) {
    const uint64_t current = (remainder << 32) | big.limb[i];
    big.limb[i] = static_cast<uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  while (big.count > 0 && big.limb[big.count - 1] == 0) --big.count;
}

void DivideByPowerOfTen(BigUnsigned& big, int power) {
  for (; power >= kMaxTenPowerStep; power -= kMaxTenPowerStep) DivideSmall(big, kTenPower9);
  uint32_t divisor = 1;
  for (; power > 0; --power) divisor *= 10;
  if (divisor != 1) DivideSmall(big, divisor);
}

uint64_t LimbAt(const BigUnsigned& big, int index) {
  return index < big.count ? big.limb[index] : 0;
}

// The 64 bits of the big integer that start at bit `offset`.
uint64_t BitsFrom(const BigUnsigned& big, int offset) {
  const int first = offset / 32;
  const int shift = offset % 32;
  const uint64_t low = LimbAt(big, first) | (LimbAt(big, first + 1) << 32);
  if (shift == 0) return low;
  return (low >> shift) | (LimbAt(big, first + 2) << (64 - shift));
}

// Raises the last of `count` digits by one, carrying through nines. Returns false when the
// carry runs out of the first digit; the digits are then all zeros.
bool RaiseLastDigit(char* digit, int count) {
  for (int i = count - 1; i >= 0; --i) {
    if (digit[i] != '9') {
      ++digit[i];
      return true;
    }
    digit[i] = '0';
  }
  return false;
}

// Writes `value` as exactly `count` decimal digits, with leading zeros.
void WriteDigits(uint32_t value, char* out, int count) {
  for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

// Moves the mantissa's trailing zero bits into the exponent, so that the big integers stay small.
void DropTrailingZeroBits(uint64_t& mantissa, int& binaryExponent) {
  for (int step = 32; step > 0; step /= 2) {
    const uint64_t mask = (uint64_t{1} << step) - 1;
    if ((mantissa & mask) == 0) {
      mantissa >>= step;
      binaryExponent += step;
    }
  }
}

int BitLength(uint64_t value) {
  int length = 0;
  for (int step = 32; step > 0; step /= 2) {
    if (value >> step != 0) {
      value >>= step;
      length += step;
    }
  }
  return value != 0 ? length + 1 : length;
}

// floor(power x log10(2)), exact for |power| up to well past 1100.
int FloorLog10OfPowerOfTwo(int power) {
  constexpr int kLog10Of2Scaled = 78913;  // log10(2) x 2^18, rounded down
  constexpr int kScaleBits = 18;
  if (power >= 0) return (power * kLog10Of2Scaled) >> kScaleBits;
  return -((-power * kLog10Of2Scaled + (1 << kScaleBits) - 1) >> kScaleBits);
}

// floor(mantissa x 2^binaryExponent x 10^scale), exactly, for a scale that leaves it below 2^64.
uint64_t ScaledInteger(uint64_t mantissa, int binaryExponent, int scale) {
  BigUnsigned big;
  SetBig(big, mantissa);
  if (scale >= 0) {
    // x 10^scale is x 5^scale x 2^scale; the power of two becomes a shift.
    MultiplyByPowerOfFive(big, scale);
    const int shift = binaryExponent + scale;
    if (shift >= 0) {
      ShiftLeft(big, shift);
      return BitsFrom(big, 0);
    }
    return BitsFrom(big, -shift);
  }
  // Only values of 2^60 and more come here, so the binary exponent is positive.
  ShiftLeft(big, binaryExponent);
  DivideByPowerOfTen(big, -scale);
  return BitsFrom(big, 0);
}

// The digit step for a finite value. The first 18 digits are read as one integer: the value is
// scaled by a power of ten chosen from its bit length, which puts 18 or 19 digits before the point.
DecimalDigits ExactDigits(double value, uint64_t bits) {
  DecimalDigits result;
  result.negative = value < 0;
  const uint32_t biased = BiasedExponent(bits);
  const uint64_t fraction = bits & kFractionMask;
  if (biased == 0 && fraction == 0) {
    result.exponent = 0;
    memcpy(result.digitText, "0", 2);
    result.digitCount = 1;
    return result;
  }
  // Denormals have the exponent of the smallest normal and no hidden bit.
  uint64_t mantissa = biased != 0 ? fraction | (uint64_t{1} << kMantissaBits) : fraction;
  int binaryExponent = static_cast<int>(biased != 0 ? biased : 1) - kExponentBias;
  DropTrailingZeroBits(mantissa, binaryExponent);

  // 2^(b-1) <= |value| < 2^b, so E is this estimate or one more.
  const int bitTop = BitLength(mantissa) + binaryExponent;
  int exponent = FloorLog10OfPowerOfTwo(bitTop - 1) + 1;
  uint64_t leading = ScaledInteger(mantissa, binaryExponent, kTakenDigits - exponent);
  if (leading >= kTenPower18) {
    leading /= 10;
    ++exponent;
  }
  // Halves upward to 17 digits.
  const bool raise = leading % 10 >= 5;
  leading = leading / 10 + (raise ? 1 : 0);
  if (leading == kTenPower17) {
    leading /= 10;
    ++exponent;
  }
  result.exponent = exponent;
  // The 17 digits in two 32-bit halves, which divide faster than the whole.
  WriteDigits(static_cast<uint32_t>(leading / kTenPower9), result.digitText, kHighDigits);
  WriteDigits(static_cast<uint32_t>(leading % kTenPower9), result.digitText + kHighDigits,
              kMaxTenPowerStep);
  int count = kKeptDigits;
  while (count > 1 && result.digitText[count - 1] == '0') --count;
  result.digitText[count] = '\0';
  result.digitCount = count;
  return result;
}

// The second rounding, to `count` significant digits; positions past the 17th are zeros.
RoundedDigits RoundToCount(const DecimalDigits& digits, int count) {
  RoundedDigits result;
  result.exponent = digits.exponent;
  result.stored = count < kKeptDigits ? count : kKeptDigits;
  for (int i = 0; i < result.stored; ++i) {
    result.digit[i] = i < digits.digitCount ? digits.digitText[i] : '0';
  }
  if (digits.digitCount > count && digits.digitText[count] >= '5' &&
      !RaiseLastDigit(result.digit, count)) {
    result.digit[0] = '1';
    ++result.exponent;
  }
  result.lastNonZero = result.stored - 1;
  while (result.lastNonZero >= 0 && result.digit[result.lastNonZero] == '0') --result.lastNonZero;
  return result;
}

char DigitAt(const RoundedDigits& digits, int index) {
  return index < digits.stored ? digits.digit[index] : '0';
}

// Fixed notation with `fractionDigits` (F) after the point, its trailing zeros trimmed.
char* WriteFixed(const RoundedDigits& digits, int fractionDigits, char* out) {
  const int integerDigits = digits.exponent;
  if (integerDigits == 0) *out++ = '0';
  for (int i = 0; i < integerDigits; ++i) *out++ = DigitAt(digits, i);
  if (fractionDigits > 0) {
    *out++ = '.';
    for (int i = integerDigits; i <= digits.lastNonZero; ++i) *out++ = digits.digit[i];
  }
  return out;
}

// Exponential notation: d.ddd with its trailing zeros trimmed, then "e", a sign and three digits.
char* WriteExponential(const RoundedDigits& digits, int count, char* out) {
  *out++ = digits.digit[0];
  if (count > 1) {
    *out++ = '.';
    for (int i = 1; i <= digits.lastNonZero; ++i) *out++ = digits.digit[i];
  }
  int power = digits.exponent - 1;
  *out++ = 'e';
  *out++ = power < 0 ? '-' : '+';
  if (power < 0) power = -power;
  *out++ = static_cast<char>('0' + power / 100);
  *out++ = static_cast<char>('0' + power / 10 % 10);
  *out++ = static_cast<char>('0' + power % 10);
  return out;
}

// Infinities and NaNs: the marker shown whole, at most 7 characters. A NaN is never below zero,
// so it has no sign.
// Kept: an infinity is the marker "1#INF" in fixed notation with the exponent 1, so the point
// follows its first character: "1.#INF", the readout of a frame interval that read as zero.
char* WriteMarker(uint64_t bits, char* buffer) {
  const bool isNan = (bits & kFractionMask) != 0;
  const bool negative = (bits >> kSignBit) != 0;
  const char* marker = isNan ? "1.#QNAN" : (negative ? "-1.#INF" : "1.#INF");
  memcpy(buffer, marker, strlen(marker) + 1);
  return buffer;
}

}  // namespace

char* FormatSignificant(double value, int digits, char* buffer) {
  if (digits < 1) {
    buffer[0] = '\0';
    return buffer;
  }
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  if (BiasedExponent(bits) == kExponentAll) {
    return WriteMarker(bits, buffer);
  }
  const DecimalDigits exact = ExactDigits(value, bits);
  // The notation follows the 17-digit exponent and stays when the second rounding carries.
  const bool fixed = exact.exponent >= 0 && exact.exponent <= digits;
  const RoundedDigits rounded = RoundToCount(exact, digits);

  char* out = buffer;
  if (exact.negative) *out++ = '-';
  out = fixed ? WriteFixed(rounded, digits - exact.exponent, out)
              : WriteExponential(rounded, digits, out);
  *out = '\0';
  return buffer;
}
