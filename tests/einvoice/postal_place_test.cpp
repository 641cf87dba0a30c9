/*
 * Pins how a typed address line is split into country, postcode and town, and which country a
 * prefix stands for. A line whose prefix or postcode does not fit comes back whole as the town,
 * with DE as its country. The prefix lookup has its own table, where an empty result means no
 * country.
 */
#include "einvoice/postal_place.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The postcode can take in letters after the digits: "NL-1012 AB Amsterdam" gives "1012 AB".
// Without a prefix the country stays DE, even for "8045 Zürich".
TEST(PostalPlace, ACountryPrefixSetsTheCountryAndLeavesThePostcode) {
  const struct {
    const char* text;
    PostalPlace place;
  } cases[] = {
      {"CH-8001 Zürich", {"CH", "8001", "Zürich"}},
      {"D-10623 Berlin", {"DE", "10623", "Berlin"}},
      {"A-1010 Wien", {"AT", "1010", "Wien"}},
      {"a-1010 Wien", {"AT", "1010", "Wien"}},
      {"NL-1012 AB Amsterdam", {"NL", "1012 AB", "Amsterdam"}},
      {"NL-1012 Amsterdam", {"NL", "1012", "Amsterdam"}},
      {"FL-9490 Vaduz", {"LI", "9490", "Vaduz"}},
      {"IRL-12345 Dublin", {"IE", "12345", "Dublin"}},
      {"DK-1050 København", {"DK", "1050", "København"}},
      {"F-75001 Paris", {"FR", "75001", "Paris"}},
      {"  PL-00-950 Warszawa ", {"PL", "00", "-950 Warszawa"}},
      {"80331 München", {"DE", "80331", "München"}},
      {"8045 Zürich", {"DE", "8045", "Zürich"}},
      {"Hintertupfingen", {"DE", "", "Hintertupfingen"}},
      {"XY-1234 Nirgendwo", {"DE", "", "XY-1234 Nirgendwo"}},  // no such country
      {"CH-Zürich", {"DE", "", "CH-Zürich"}},                  // no postcode after it
      {"Klein-Umstadt 3", {"DE", "", "Klein-Umstadt 3"}},
      {"", {"DE", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(postalPlace(c.text), c.place) << c.text;
}

// ISO codes and vehicle signs both count, in either letter case; "DEU" is neither and gives "".
TEST(PostalPlace, PrefixesOfIsoCodesAndVehicleSigns) {
  const std::pair<const char*, const char*> cases[] = {
      {"CH", "CH"},  {"ch", "CH"}, {"D", "DE"}, {"S", "SE"}, {"SLO", "SI"}, {"GB", "GB"},
      {"USA", "US"}, {"ZZ", ""},   {"X", ""},   {"", ""},    {"DEU", ""},   {"1", ""},
  };
  for (const auto& [prefix, country] : cases) EXPECT_EQ(countryOfPrefix(prefix), country) << prefix;
}

}  // namespace
}  // namespace orv
