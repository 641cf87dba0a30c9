/*
 * Splits a buyer's address line into country, postcode and city. postalPlace first takes off a
 * prefix that countryOfPrefix recognises, then leaves the rest to splitPostcodeCity, and last
 * moves the letters of a Dutch postcode from the city to the postcode. Text that fits no pattern
 * is kept in the city.
 */
#include "einvoice/postal_place.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace orv {
namespace {

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The officially assigned codes of ISO 3166-1 alpha-2: a fixed table,
// written out here as the program has no other use for a country list.
constexpr const char* kIsoCodes =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS BT BV BW BY BZ "
    "CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO "
    "FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE "
    "JM JO JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO "
    "MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW "
    "PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF TG TH TJ TK TL TM "
    "TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW";

// The distinguishing signs of vehicles that letters still used this way
// stand for where they differ from the ISO code.
constexpr struct {
  const char* sign;
  const char* iso;
} kVehicleSigns[] = {
    {"A", "AT"},   {"B", "BE"},   {"D", "DE"},   {"E", "ES"},   {"F", "FR"},   {"H", "HU"},   {"I", "IT"},
    {"J", "JP"},   {"L", "LU"},   {"M", "MT"},   {"N", "NO"},   {"P", "PT"},   {"S", "SE"},   {"V", "VA"},
    {"FL", "LI"},  {"FIN", "FI"}, {"IRL", "IE"}, {"SLO", "SI"}, {"EST", "EE"}, {"RUS", "RU"}, {"USA", "US"},
    {"AND", "AD"}, {"RSM", "SM"}, {"BIH", "BA"}, {"SRB", "RS"}, {"MNE", "ME"}, {"NMK", "MK"}, {"CDN", "CA"},
    {"AUS", "AU"}, {"GBZ", "GI"}, {"GBJ", "JE"}, {"GBG", "GG"}, {"GBM", "IM"},
};

}  // namespace

std::string countryOfPrefix(const std::string& prefix) {
  std::string p = prefix;
  for (char& c : p) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The empty test is needed because all_of holds for an empty string. Bytes of UTF-8 umlauts fail
  // isUpper, so such a prefix names no country.
  if (p.empty() || !std::all_of(p.begin(), p.end(), isUpper)) return "";
  for (const auto& v : kVehicleSigns)
    if (p == v.sign) return v.iso;
  // Exactly two letters can match only a whole code, since blanks separate the codes in the table;
  // without the size test a single letter would match inside one.
  if (p.size() == 2 && std::strstr(kIsoCodes, p.c_str())) return p;
  return "";
}

void splitPostcodeCity(const std::string& text, std::string& postcode, std::string& city) {
  // Working on a copy lets an output be the same string as `text`. Without leading digits the
  // postcode is empty and the whole text is the city.
  const std::string t = trimmed(text);
  std::size_t digits = 0;
  while (digits < t.size() && isDigit(t[digits])) ++digits;
  postcode = t.substr(0, digits);
  city = trimmed(t.substr(digits));
}

PostalPlace postalPlace(const std::string& text) {
  std::string t = trimmed(text);
  PostalPlace place{"DE", "", ""};
  const auto hyphen = t.find('-');
  // No known sign is longer than three letters, and the digit keeps hyphenated place names whole.
  // "A-1010 Wien" passes with the hyphen at 1; "Baden-Baden" does not.
  if (hyphen != std::string::npos && hyphen >= 1 && hyphen <= 3 && hyphen + 1 < t.size() && isDigit(t[hyphen + 1])) {
    const std::string country = countryOfPrefix(t.substr(0, hyphen));
    // An unknown prefix stays in the text, so "X-1234 Ort" gives DE, no postcode and the whole
    // text as city.
    if (!country.empty()) {
      place.country = country;
      t = t.substr(hyphen + 1);
    }
  }
  splitPostcodeCity(t, place.postcode, place.city);
  // A Dutch postcode goes on with a blank and two letters.
  const std::string& c = place.city;
  // "NL-1012 AB Amsterdam" arrives here as "1012" and "AB Amsterdam" and leaves as "1012 AB" and
  // "Amsterdam". The blank after the two letters keeps a city such as "DEN HAAG" from losing its
  // start.
  if (place.country == "NL" && place.postcode.size() == 4 && c.size() >= 2 && isUpper(c[0]) && isUpper(c[1]) &&
      (c.size() == 2 || c[2] == ' ')) {
    // `c` refers to place.city, so the letters must be copied before the next line overwrites it.
    place.postcode += " " + c.substr(0, 2);
    place.city = trimmed(c.substr(2));
  }
  return place;
}

}  // namespace orv
