#pragma once
// "PLZ und Ort" as a buyer's address line reads: a country prefix before the
// postcode ("CH-8001 Zürich", "A-1010 Wien", "D-10623 Berlin"), the postcode
// and the city. The customer's own country, where one is kept, wins over it.
#include <string>

namespace orv {

struct PostalPlace {
  std::string country;  // ISO 3166 two letters; "DE" without a prefix
  std::string postcode, city;
  bool operator==(const PostalPlace&) const = default;
};

// The country a prefix stands for: an ISO 3166 code ("CH", "NL") or an old
// vehicle code ("A", "D", "FL", "IRL"), in either case; "" for none.
std::string countryOfPrefix(const std::string& prefix);

// "PLZ und Ort" without a prefix: the leading digits are the postcode, the
// rest the city.
void splitPostcodeCity(const std::string& text, std::string& postcode, std::string& city);

// `text` is UTF-8. A prefix counts only with a hyphen and a digit after it;
// the postcode is the leading digits (for NL also the two letters after a
// blank, "1012 AB"), the rest the city.
PostalPlace postalPlace(const std::string& text);

}  // namespace orv
