#include "services/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace orv {
namespace {

// Significant digits of a non-zero finite magnitude as 0.d1d2... x 10^exp10,
// rounded to 15 digits by the 16th digit alone and without trailing zeros.
struct Digits {
  std::string digits;
  int exp10 = 0;
};

Digits fifteenDigits(double magnitude) {
  char buf[40];
  // A correctly rounded 17-digit conversion, d.dddddddddddddddde+XX, the same
  // text as printf's "%.16e" without its multi-precision arithmetic.
  const auto end = std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific, 16).ptr;
  *end = '\0';
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  Digits d;
  d.digits.reserve(17);
  d.digits.push_back(text[0]);
  d.digits.append(text.substr(2, 16));
  d.exp10 = std::atoi(buf + text.find('e') + 1) + 1;

  const bool round_up = d.digits[15] >= '5';
  d.digits.resize(15);
  if (round_up) {
    int i = 14;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits = "1";
      ++d.exp10;
    }
  }
  const auto last = d.digits.find_last_not_of('0');
  d.digits.resize(last == std::string::npos ? 1 : last + 1);
  return d;
}

std::string plainText(const Digits& d) {
  const int len = static_cast<int>(d.digits.size());
  if (d.exp10 >= 1) {
    if (len <= d.exp10) return d.digits + std::string(d.exp10 - len, '0');
    return d.digits.substr(0, d.exp10) + "." + d.digits.substr(d.exp10);
  }
  return "0." + std::string(-d.exp10, '0') + d.digits;
}

std::string exponentText(const Digits& d) {
  std::string out(1, d.digits[0]);
  out += '.';
  out += d.digits.size() > 1 ? d.digits.substr(1) : "0";
  const int e = d.exp10 - 1;
  char buf[16];
  std::snprintf(buf, sizeof buf, "E%c%03d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  return out + buf;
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

}  // namespace

std::string numberText(double v) {
  if (v == 0.0 || !std::isfinite(v)) return "0";
  const Digits d = fifteenDigits(std::fabs(v));
  std::string text = (d.exp10 >= -5 && d.exp10 <= 12) ? plainText(d) : exponentText(d);
  return v < 0 ? "-" + text : text;
}

std::string integerText(std::int32_t v) { return std::to_string(v); }

std::string formatAmount(double v, std::int32_t decimals) {
  if (decimals < 0) decimals = 0;
  if (v < 0) return "-" + formatAmount(-v, decimals);
  const double guarded = v + std::pow(10.0, -(decimals + 1.0));
  if (std::isfinite(guarded) && guarded >= 1e12) return hugeAmount(guarded, decimals);

  const std::string text = numberText(guarded);
  const auto point = text.find('.');
  if (point == std::string::npos) return text + "." + std::string(decimals, '0');
  std::string out = text.substr(0, point + 1);
  std::string fraction = text.substr(point + 1, static_cast<std::size_t>(decimals));
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  return out + fraction;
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
