#include "services/text/text_rules.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orv {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Code page 437 lower-case letters with an upper-case partner in the set.
unsigned char upperOf(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    case 0x91: return 0x92;  // æ
    case 0xA4: return 0xA5;  // ñ
    default: return c;
  }
}

// Keeps a decimal exponent of absurd length from overflowing; any value this
// far out is beyond the double range anyway.
constexpr std::int64_t kExponentCap = 1'000'000;

// Any number text, however many digits it has.
// The exponent after a number's digits at i (E, e, D or d, a sign, digits);
// 0 where none follows. An exponent letter without digits is not part of the number.
std::int64_t exponentAt(const std::string& s, std::size_t i) {
  const std::size_t n = s.size();
  std::int64_t exponent = 0;
  if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    bool exp_negative = false;
    if (j < n && (s[j] == '+' || s[j] == '-')) exp_negative = s[j++] == '-';
    if (j < n && isDigit(s[j])) {
      while (j < n && isDigit(s[j])) {
        if (exponent < kExponentCap) exponent = exponent * 10 + (s[j] - '0');
        ++j;
      }
      if (exp_negative) exponent = -exponent;
    }
  }
  return exponent;
}

double parseLongNumber(const std::string& s, bool& found) {
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  // Mantissa digits are collected without the point; the point only shifts
  // the exponent.
  std::string digits;
  std::int64_t shift = 0;
  while (i < n && isDigit(s[i])) digits.push_back(s[i++]);
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) {
      digits.push_back(s[i++]);
      --shift;
    }
  }
  found = !digits.empty();
  if (!found) return 0.0;

  const std::int64_t exponent = exponentAt(s, i);

  const double zero = negative ? -0.0 : 0.0;
  const auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) return zero;
  digits.erase(0, first);

  // The value is 0.<digits> x 10^magnitude.
  const std::int64_t scale = exponent + shift;
  const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + scale;
  const double largest = std::numeric_limits<double>::max();
  if (magnitude > 310) return negative ? -largest : largest;
  if (magnitude < -330) return zero;

  // from_chars reads the C form whatever the process locale says.
  const std::string slice = digits + "e" + std::to_string(scale);
  double value = 0.0;
  const auto result = std::from_chars(slice.data(), slice.data() + slice.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    value = magnitude > 0 ? largest : 0.0;
  } else if (std::isinf(value)) {
    value = largest;
  }
  return negative ? -value : value;
}

}  // namespace

std::string upperCase(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(upperOf(static_cast<unsigned char>(c)));
  return out;
}

double fractionPart(double x) {
  double whole;
  return std::modf(x, &whole);
}

double parseNumber(const std::string& s) {
  bool found;
  return parseNumber(s, found);
}

double parseNumber(const std::string& s, bool& found) {
  // The usual short number without building strings; the same steps as the
  // long form, which takes over for a mantissa of more digits.
  constexpr std::size_t kShort = 40;
  char digits[kShort + 24];
  std::size_t count = 0;
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::int64_t shift = 0;
  while (i < n && isDigit(s[i])) {
    if (count == kShort) return parseLongNumber(s, found);
    digits[count++] = s[i++];
  }
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) {
      if (count == kShort) return parseLongNumber(s, found);
      digits[count++] = s[i++];
      --shift;
    }
  }
  found = count > 0;
  if (!found) return 0.0;

  const std::int64_t exponent = exponentAt(s, i);

  const double zero = negative ? -0.0 : 0.0;
  std::size_t first = 0;
  while (first < count && digits[first] == '0') ++first;
  if (first == count) return zero;

  const std::int64_t scale = exponent + shift;
  const std::int64_t magnitude = static_cast<std::int64_t>(count - first) + scale;
  const double largest = std::numeric_limits<double>::max();
  if (magnitude > 310) return negative ? -largest : largest;
  if (magnitude < -330) return zero;

  // Up to 15 digits are exact in a double, and so is 10^k up to k = 22: one
  // multiplication or division rounds once, to the correctly rounded value
  // that the conversion below gives.
  if (count - first <= 15 && scale >= -22 && scale <= 22) {
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::int64_t whole = 0;
    for (std::size_t k = first; k < count; ++k) whole = whole * 10 + (digits[k] - '0');
    const auto m = static_cast<double>(whole);
    const double value = scale >= 0 ? m * kTens[scale] : m / kTens[-scale];
    return negative ? -value : value;
  }
  char* end = digits + count;
  *end++ = 'e';
  end = std::to_chars(end, digits + sizeof digits, scale).ptr;
  double value = 0.0;
  const auto result = std::from_chars(digits + first, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    value = magnitude > 0 ? largest : 0.0;
  } else if (std::isinf(value)) {
    value = largest;
  }
  return negative ? -value : value;
}

std::string leftText(const std::string& s, int n) {
  if (n <= 0) return "";
  return s.substr(0, static_cast<std::size_t>(n));
}

std::string rightText(const std::string& s, int n) {
  if (n <= 0) return "";
  const auto count = static_cast<std::size_t>(n);
  return count >= s.size() ? s : s.substr(s.size() - count);
}

std::string midText(const std::string& s, int start1, int n) {
  if (start1 < 1) start1 = 1;
  const auto pos = static_cast<std::size_t>(start1 - 1);
  if (n == 0 || pos >= s.size()) return "";
  return n < 0 ? s.substr(pos) : s.substr(pos, static_cast<std::size_t>(n));
}

void replaceMid(std::string& target, int start1, const std::string& src, int n) {
  if (start1 < 1) start1 = 1;
  const auto pos = static_cast<std::size_t>(start1 - 1);
  if (pos >= target.size()) return;
  std::size_t count = src.size();
  if (n >= 0 && static_cast<std::size_t>(n) < count) count = static_cast<std::size_t>(n);
  if (count > target.size() - pos) count = target.size() - pos;
  target.replace(pos, count, src, 0, count);
}

std::string repeatChar(int n, char c) { return n <= 0 ? std::string() : std::string(static_cast<std::size_t>(n), c); }

int findText(const std::string& hay, const std::string& needle, int start1) {
  if (hay.empty() || needle.empty()) return 0;
  if (start1 < 1) start1 = 1;
  const auto at = hay.find(needle, static_cast<std::size_t>(start1 - 1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string padRight(const std::string& s, int width) {
  if (width <= 0) return "";
  std::string out = s.substr(0, static_cast<std::size_t>(width));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string padLeft(const std::string& s, int width) {
  if (width <= 0) return "";
  const auto w = static_cast<std::size_t>(width);
  if (s.size() >= w) return s.substr(0, w);
  return std::string(w - s.size(), ' ') + s;
}

std::int32_t toInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace orv
