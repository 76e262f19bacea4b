// FormatSignificant: the texts of chosen values and digit counts, the markers of values that are
// not finite, the buffer bound, and a cross-check over pseudo-random doubles against a slow
// reference that works on decimal limbs and strings.
#include "timing/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Format(double value, int digits) {
  std::vector<char> buffer(digits + 8);
  return FormatSignificant(value, digits, buffer.data());
}

std::string Describe(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (bits 0x%016llx)", value,
                static_cast<unsigned long long>(bits));
  return text;
}

struct Example {
  double value;
  int digits;
  const char* text;
};

TEST(NumberTextTest, GivesTheTextOfEachExample) {
  const Example examples[] = {
      // Three digits, the readout's count.
      {0.0, 3, "0."},
      {-0.0, 3, "0."},
      {0.05, 3, "5.e-002"},
      {0.0625, 3, "6.25e-002"},
      {0.09995f, 3, "1.e-001"},  // just above 0.09995: the carry raises the exponent
      {0.1, 3, "0.1"},
      {0.123, 3, "0.123"},
      {0.1235, 3, "0.124"},  // 0.12349999999999999867 is 0.1235 at 17 digits
      {0.5, 3, "0.5"},
      {0.5625, 3, "0.563"},
      {0.9996, 3, "1."},
      {1.0, 3, "1."},
      {1.125, 3, "1.13"},
      {10.0, 3, "10."},
      {59.94f, 3, "59.9"},
      {60.0, 3, "60."},
      {62.25, 3, "62.3"},
      {99.95, 3, "100."},   // the double is just above 99.95
      {99.95f, 3, "99.9"},  // the float is just below it
      {100.0, 3, "100"},
      {999.4f, 3, "999"},
      {999.5, 3, "1000"},
      {1000.0, 3, "1.e+003"},
      {1024.0, 3, "1.02e+003"},
      {1234.5, 3, "1.23e+003"},
      {12345.0, 3, "1.23e+004"},
      {-2.5, 3, "-2.5"},
      {0.00001, 3, "1.e-005"},
      {1e300, 3, "1.e+300"},
      {5e-324, 3, "4.94e-324"},
      {DBL_MIN, 3, "2.23e-308"},
      {DBL_MAX, 3, "1.8e+308"},
      {-DBL_MAX, 3, "-1.8e+308"},
      // One digit: no point in exponential notation, nor in fixed notation without a fraction.
      {0.0, 1, "0."},
      {62.25, 1, "6e+001"},
      {1.0, 1, "1"},
      {0.5, 1, "0.5"},
      {0.96, 1, "1."},
      {9.5, 1, "10"},
      {0.05, 1, "5e-002"},
      {0.096, 1, "1e-001"},
      {5e-324, 1, "5e-324"},
      // Two digits.
      {99.5, 2, "100"},
      {12.5, 2, "13"},
      {1.25, 2, "1.3"},
      {0.0625, 2, "6.3e-002"},
      {0.0996, 2, "1.e-001"},
      {-123.0, 2, "-1.2e+002"},
      // Seventeen digits: the first rounding shows.
      {0.1, 17, "0.10000000000000001"},
      {1.0 / 3.0, 17, "0.33333333333333331"},
      {DBL_MAX, 17, "1.7976931348623157e+308"},
      {5e-324, 17, "4.9406564584124654e-324"},
      {-DBL_MIN, 17, "-2.2250738585072014e-308"},
      {1e17, 17, "1.e+017"},
      {12345678901234567.0, 17, "12345678901234568"},
      // Twenty digits: positions past the 17th are zeros.
      {0.5, 20, "0.5"},
      {0.1, 20, "0.10000000000000001"},
      {1e300, 20, "1.0000000000000001e+300"},
      {1e19, 20, "10000000000000000000"},
      {123456789012345678.0, 20, "123456789012345680."},
      {DBL_MAX, 20, "1.7976931348623157e+308"},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(Describe(example.value) + ", digits " + std::to_string(example.digits));
    EXPECT_EQ(example.text, Format(example.value, example.digits));
  }
}

TEST(NumberTextTest, ShowsMarkersWholeForValuesThatAreNotFinite) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int digits : {1, 2, 3, 17, 20}) {
    SCOPED_TRACE("digits " + std::to_string(digits));
    EXPECT_EQ("1.#INF", Format(infinity, digits));
    EXPECT_EQ("-1.#INF", Format(-infinity, digits));
    EXPECT_EQ("1.#QNAN", Format(nan, digits));
    EXPECT_EQ("1.#QNAN", Format(-nan, digits));
  }
}

TEST(NumberTextTest, WritesNothingPastTheTextBound) {
  const double values[] = {-DBL_MIN,
                           -DBL_MAX,
                           -5e-324,
                           -0.09995f,
                           -999.5,
                           -123456789012345678.0,
                           1e300,
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  constexpr char kSentinel = '\x5A';
  for (int digits : {1, 2, 3, 16, 17, 18, 20, 40}) {
    for (double value : values) {
      SCOPED_TRACE(Describe(value) + ", digits " + std::to_string(digits));
      std::vector<char> buffer(digits + 64, kSentinel);
      FormatSignificant(value, digits, buffer.data());
      const size_t bound = digits + 8;
      const size_t length = std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin();
      EXPECT_LE(length, bound - 1);
      size_t firstTouched = buffer.size();
      for (size_t i = bound; i < buffer.size(); ++i) {
        if (buffer[i] != kSentinel) {
          firstTouched = i;
          break;
        }
      }
      EXPECT_EQ(buffer.size(), firstTouched) << "a byte past the " << bound << " allowed";
    }
  }
}

TEST(NumberTextTest, GivesTheEmptyTextForDigitCountsBelowOne) {
  for (int digits : {0, -1, -100}) {
    SCOPED_TRACE("digits " + std::to_string(digits));
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    FormatSignificant(62.25, digits, buffer);
    EXPECT_EQ(std::string(1, '\0') + "xxxxxxx", std::string(buffer, sizeof buffer));
  }
}

// The reference: the exact decimal digits of the double on limbs of nine decimal digits, built
// from frexp's mantissa by repeated multiplication, then the rules on std::string.
struct ReferenceDigits {
  bool negative;
  int exponent;
  std::string digitText;
};

constexpr uint32_t kDecimalLimb = 1000000000;

// A decimal integer in limbs of nine digits, least significant first; room for the 806 digits
// of 2^53 x 5^1126, the largest product below.
struct DecimalInteger {
  uint32_t limb[90];
  int count;
};

void MultiplyDecimal(DecimalInteger& number, uint32_t factor) {
  uint64_t carry = 0;
  for (int i = 0; i < number.count; ++i) {
    const uint64_t product = static_cast<uint64_t>(number.limb[i]) * factor + carry;
    carry = product / kDecimalLimb;
    number.limb[i] = static_cast<uint32_t>(product - carry * kDecimalLimb);
  }
  for (; carry != 0; carry /= kDecimalLimb) {
    number.limb[number.count++] = static_cast<uint32_t>(carry % kDecimalLimb);
  }
}

void MultiplyDecimalByPower(DecimalInteger& number, uint32_t base, int power) {
  // base^chunk stays below 2^31, so limb x factor + carry fits in 64 bits.
  const int chunk = base == 2 ? 30 : 13;
  while (power > 0) {
    const int step = power < chunk ? power : chunk;
    uint32_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= base;
    MultiplyDecimal(number, factor);
    power -= step;
  }
}

ReferenceDigits ReferenceDigitStep(double value) {
  if (value == 0) return {false, 0, "0"};
  int binaryExponent;
  const double fraction = std::frexp(std::fabs(value), &binaryExponent);
  const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  const int power = binaryExponent - 53;  // |value| = mantissa x 2^power

  // The mantissa is below 2^53 < 10^18: two limbs.
  DecimalInteger number{};
  number.limb[0] = static_cast<uint32_t>(mantissa % kDecimalLimb);
  number.limb[1] = static_cast<uint32_t>(mantissa / kDecimalLimb);
  number.count = number.limb[1] != 0 ? 2 : 1;
  int decimalShift = 0;
  if (power >= 0) {
    MultiplyDecimalByPower(number, 2, power);
  } else {
    MultiplyDecimalByPower(number, 5, -power);  // m / 2^k = m x 5^k / 10^k
    decimalShift = power;
  }
  // The leading 27 digits are those of the top three limbs.
  std::string leading = std::to_string(number.limb[number.count - 1]);
  const int totalDigits = static_cast<int>(leading.size()) + 9 * (number.count - 1);
  for (int i = number.count - 2; i >= 0 && i >= number.count - 3; --i) {
    const std::string part = std::to_string(number.limb[i]);
    leading += std::string(9 - part.size(), '0') + part;
  }
  int exponent = totalDigits + decimalShift;

  // First 18 digits as one integer, rounded half up to 17.
  leading.resize(18, '0');
  uint64_t seventeen = (std::stoull(leading) + 5) / 10;
  if (seventeen == 100000000000000000ull) {
    seventeen /= 10;
    ++exponent;
  }
  std::string digitText = std::to_string(seventeen);
  digitText.erase(digitText.find_last_not_of('0') + 1);
  return {value < 0, exponent, digitText};
}

std::string ReferenceText(const ReferenceDigits& exact, int digits) {
  const int e = exact.exponent;
  const bool fixed = 0 <= e && e <= digits;
  std::string rounded = exact.digitText.substr(0, digits);
  rounded.resize(digits, '0');
  int roundedExponent = e;
  if (static_cast<int>(exact.digitText.size()) > digits && exact.digitText[digits] >= '5') {
    const std::string raised = std::to_string(std::stoull(rounded) + 1);
    if (raised.size() > rounded.size()) ++roundedExponent;
    rounded = raised;
  }
  std::string text = exact.negative ? "-" : "";
  if (fixed) {
    const int fraction = digits - e;
    text += roundedExponent == 0 ? "0" : rounded.substr(0, roundedExponent);
    if (fraction > 0) text += "." + rounded.substr(roundedExponent);
    if (fraction > 0) text.erase(std::max(text.find_last_not_of('0') + 1, text.find('.') + 1));
  } else {
    std::string mantissa = rounded.substr(0, 1);
    if (digits > 1) {
      mantissa += "." + rounded.substr(1, digits - 1);
      mantissa.erase(std::max(mantissa.find_last_not_of('0') + 1, mantissa.find('.') + 1));
    }
    const int power = roundedExponent - 1;
    const std::string magnitude = std::to_string(power < 0 ? -power : power);
    text += mantissa + "e" + (power < 0 ? "-" : "+") + std::string(3 - magnitude.size(), '0') +
            magnitude;
  }
  return text;
}

// The cross-check's inputs, from a fixed seed: doubles of any bit pattern, frame rates (floats
// from 0 to 100,000, uniform in value and in bit pattern), and short decimals scaled by powers
// of ten, which land on and near the rounding boundaries.
std::vector<double> CrossCheckValues() {
  std::mt19937_64 random(20261222);
  std::vector<double> values;
  const float maxRate = 100000.0f;
  uint32_t maxRateBits;
  std::memcpy(&maxRateBits, &maxRate, sizeof maxRateBits);
  while (values.size() < 80000) {
    const uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  for (int i = 0; i < 60000; ++i) {
    values.push_back(static_cast<float>(random() >> 40) / 16777216.0f * maxRate);
  }
  for (int i = 0; i < 60000; ++i) {
    const uint32_t bits = static_cast<uint32_t>(random() % (maxRateBits + 1ull));
    float rate;
    std::memcpy(&rate, &bits, sizeof rate);
    values.push_back(rate);
  }
  for (int i = 0; i < 60000; ++i) {
    const double digits = static_cast<double>(random() % 100000);
    const int power = static_cast<int>(random() % 41) - 20;
    values.push_back((i % 2 ? -digits : digits) * std::pow(10.0, power));
  }
  return values;
}

TEST(NumberTextTest, MatchesAnIndependentReference) {
  const std::vector<double> values = CrossCheckValues();
  constexpr int kMaxDigits = 20;
  constexpr int kLongDigits[] = {45, 400};
  std::vector<char> buffer(kLongDigits[1] + 8);
  int mismatches = 0;
  auto check = [&](double value, const ReferenceDigits& exact, int digits) {
    const std::string expected = ReferenceText(exact, digits);
    const std::string actual = FormatSignificant(value, digits, buffer.data());
    if (expected != actual && ++mismatches <= 10) {
      ADD_FAILURE() << Describe(value) << ", digits " << digits << "\n  expected: " << expected
                    << "\n    actual: " << actual;
    }
  };
  for (size_t i = 0; i < values.size(); ++i) {
    const ReferenceDigits exact = ReferenceDigitStep(values[i]);
    check(values[i], exact, 3);
    check(values[i], exact, 1 + static_cast<int>(i % kMaxDigits));
    if (i % 97 == 0) check(values[i], exact, kLongDigits[i % 2]);
  }
  EXPECT_EQ(0, mismatches);
}

}  // namespace
