#include "services/text/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv {
namespace {

// Significant digits of a non-zero finite magnitude as 0.d1d2... x 10^exp10,
// rounded to 15 digits by the 16th digit alone and without trailing zeros.
// Built in place: amounts are formatted per key and per listed line.
struct Digits {
  char digits[17];
  int len = 0;
  int exp10 = 0;
};

using Wide = unsigned __int128;

constexpr std::array<Wide, 23> kTensWide = [] {
  std::array<Wide, 23> t{};
  Wide p = 1;
  for (auto& x : t) x = p, p *= 10;
  return t;
}();

// The 17 significant digits of a magnitude of the usual sizes, correctly
// rounded (ties to even) as the conversion below gives them: its exact value
// m * 2^e scaled by a power of ten in 128-bit integers. False outside them.
bool seventeenDigits(double magnitude, std::uint64_t& digits, int& exponent) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52) & 0x7FF;
  if (biased == 0 || biased == 0x7FF) return false;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // magnitude = m / 2^shift
  if (shift <= 0 || shift >= 120) return false;
  // floor(log10(2) * binary exponent), or one less than the decimal exponent.
  int e10 = ((biased - 1023) * 78913) >> 18;
  for (int attempt = 0; attempt < 2; ++attempt, ++e10) {
    const int scale = 16 - e10;
    if (scale < 0 || scale > 22) return false;
    const Wide n = Wide{m} * kTensWide[static_cast<std::size_t>(scale)];
    Wide q = n >> shift;
    if (q >= kTensWide[17]) continue;
    if (q < kTensWide[16]) return false;
    const Wide rest = n & ((Wide{1} << shift) - 1), half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
    if (q == kTensWide[17]) {
      q = kTensWide[16];
      ++e10;
    }
    digits = static_cast<std::uint64_t>(q);
    exponent = e10;
    return true;
  }
  return false;
}

// The same digits by the library conversion, for any magnitude.
void sciDigits(double magnitude, Digits& d) {
  char buf[40];
  // A correctly rounded 17-digit conversion, d.dddddddddddddddde+XX, the same
  // text as printf's "%.16e" without its multi-precision arithmetic.
  const char* end = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 16).ptr;
  d.digits[0] = buf[0];
  std::memcpy(d.digits + 1, buf + 2, 16);
  // The exponent after "e": a sign and two or three digits.
  const char* e = buf + 19;
  int exp = 0;
  for (const char* q = e + 1; q < end; ++q) exp = exp * 10 + (*q - '0');
  d.exp10 = (*e == '-' ? -exp : exp) + 1;
}

// Rounded to 15 digits by the 16th alone, without trailing zeros.
void roundToFifteen(Digits& d) {
  d.len = 15;
  if (d.digits[15] >= '5') {
    int i = 14;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits[0] = '1';
      d.len = 1;
      ++d.exp10;
    }
  }
  while (d.len > 1 && d.digits[d.len - 1] == '0') --d.len;
}

Digits fifteenDigits(double magnitude) {
  Digits d;
  std::uint64_t q = 0;
  int e10 = 0;
  if (seventeenDigits(magnitude, q, e10)) {
    for (int k = 16; k >= 0; --k, q /= 10) d.digits[k] = static_cast<char>('0' + q % 10);
    d.exp10 = e10 + 1;
  } else {
    sciDigits(magnitude, d);
  }
  roundToFifteen(d);
  return d;
}

// The number text into out (at least 48 bytes); gives its length.
std::size_t numberTextInto(double v, char* out) {
  if (v == 0.0 || !std::isfinite(v)) {
    out[0] = '0';
    return 1;
  }
  const Digits d = fifteenDigits(std::fabs(v));
  char* p = out;
  if (v < 0) *p++ = '-';
  if (d.exp10 >= -5 && d.exp10 <= 12) {
    if (d.exp10 >= 1) {
      if (d.len <= d.exp10) {
        std::memcpy(p, d.digits, static_cast<std::size_t>(d.len));
        p += d.len;
        std::memset(p, '0', static_cast<std::size_t>(d.exp10 - d.len));
        p += d.exp10 - d.len;
      } else {
        std::memcpy(p, d.digits, static_cast<std::size_t>(d.exp10));
        p += d.exp10;
        *p++ = '.';
        std::memcpy(p, d.digits + d.exp10, static_cast<std::size_t>(d.len - d.exp10));
        p += d.len - d.exp10;
      }
    } else {
      *p++ = '0';
      *p++ = '.';
      std::memset(p, '0', static_cast<std::size_t>(-d.exp10));
      p += -d.exp10;
      std::memcpy(p, d.digits, static_cast<std::size_t>(d.len));
      p += d.len;
    }
  } else {
    *p++ = d.digits[0];
    *p++ = '.';
    if (d.len > 1) {
      std::memcpy(p, d.digits + 1, static_cast<std::size_t>(d.len - 1));
      p += d.len - 1;
    } else {
      *p++ = '0';
    }
    const int e = d.exp10 - 1;
    p += std::snprintf(p, 16, "E%c%03d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  }
  return static_cast<std::size_t>(p - out);
}

// From 10^12 on the number text turns to exponent notation, which makes no
// amount. Such amounts are written in plain fixed notation instead, cut (not
// rounded) after `decimals` decimals, so that they stay readable. A double of
// this size has at most 13 binary-exact decimals, so printing 16 and cutting
// gives the true truncation.
std::string hugeAmount(double guarded, int decimals) {
  const int precision = decimals > 16 ? decimals : 16;
  // At most 309 integer digits, the point and the decimals.
  std::string text(320 + static_cast<std::size_t>(precision), '\0');
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), guarded, std::chars_format::fixed, precision);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  const auto point = text.find('.');
  return text.substr(0, point + 1 + static_cast<std::size_t>(decimals));
}

// The guard 10^-(decimals+1) of the usual decimals, from pow itself, so that
// every amount comes out as with pow.
constexpr int kGuards = 24;
const std::array<double, kGuards>& guards() {
  static const std::array<double, kGuards> g = [] {
    std::array<double, kGuards> a{};
    for (int k = 0; k < kGuards; ++k) a[static_cast<std::size_t>(k)] = std::pow(10.0, -(k + 1.0));
    return a;
  }();
  return g;
}

}  // namespace

std::string numberText(double v) {
  char buf[48];
  return std::string(buf, numberTextInto(v, buf));
}

std::string integerText(std::int32_t v) { return std::to_string(v); }

std::string formatAmount(double v, std::int32_t decimals) {
  if (decimals < 0) decimals = 0;
  if (v < 0) return "-" + formatAmount(-v, decimals);
  const double guarded =
      v + (decimals < kGuards ? guards()[static_cast<std::size_t>(decimals)] : std::pow(10.0, -(decimals + 1.0)));
  if (std::isfinite(guarded) && guarded >= 1e12) return hugeAmount(guarded, decimals);

  char text[48];
  const std::size_t len = numberTextInto(guarded, text);
  const auto* point = static_cast<const char*>(std::memchr(text, '.', len));
  const auto n = static_cast<std::size_t>(decimals);
  std::string out;
  if (!point) {
    out.reserve(len + 1 + n);
    out.append(text, len);
    out += '.';
    out.append(n, '0');
    return out;
  }
  const auto whole = static_cast<std::size_t>(point - text) + 1;
  const std::size_t fraction = std::min(len - whole, n);
  out.reserve(whole + n);
  out.append(text, whole + fraction);
  out.append(n - fraction, '0');
  return out;
}

std::string amountColumn(const std::string& amount_text) {
  constexpr std::size_t kWidth = 9;
  if (amount_text.size() >= kWidth) return amount_text;
  return std::string(kWidth - amount_text.size(), ' ') + amount_text;
}

std::string fourDigitPrefix(double v) {
  if (v < 10) return "000";
  if (v < 100) return "00";
  if (v < 1000) return "0";
  return "";
}

std::int64_t amountCents(double v) {
  std::int64_t cents = 0;
  // Beyond 10^12 the text has an exponent: no amount the program keeps is that large.
  if (!twoDecimalCents(formatAmount(v, 2), cents)) return 0;
  return cents;
}

bool twoDecimalCents(const std::string& text, std::int64_t& cents) {
  std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
  const std::size_t digits = text.size() - i;
  if (digits < 4 || digits > 17 || text[text.size() - 3] != '.') return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (i == text.size() - 3) continue;
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  cents = text[0] == '-' ? -v : v;
  return true;
}

std::string centsText(std::int64_t cents) {
  const std::uint64_t m = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  std::string frac = std::to_string(m % 100);
  if (frac.size() < 2) frac.insert(0, "0");
  return (cents < 0 ? "-" : "") + std::to_string(m / 100) + "." + frac;
}

double roundTo(double v, std::int32_t places) {
  if (!std::isfinite(v)) return v;
  const double scale = std::pow(10.0, places < 0 ? -places : places);
  if (!std::isfinite(scale)) return places < 0 ? std::copysign(0.0, v) : v;
  const double scaled = places < 0 ? v / scale : v * scale;
  if (!std::isfinite(scaled)) return v;

  // Ties go to the even neighbour whatever the floating-point rounding mode;
  // magnitude minus its floor is exact, so the tie test is exact too.
  const double magnitude = std::fabs(scaled);
  double whole = std::floor(magnitude);
  const double rest = magnitude - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  const double rounded = std::copysign(whole, scaled);
  return places < 0 ? rounded * scale : rounded / scale;
}

}  // namespace orv
