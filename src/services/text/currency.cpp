/*
 * Holds one program-wide currency, DM until setCurrency changes it, and derives labels, unit name
 * and decimal sign from it at each call; parseCurrency only translates text and leaves that choice
 * alone.
 */
#include "services/text/currency.h"

namespace orv {
namespace {

Currency chosen = Currency::DM;

}  // namespace

void setCurrency(Currency c) { chosen = c; }
Currency currency() { return chosen; }

bool parseCurrency(const std::string& text, Currency& out) {
  // Exact, case-sensitive match; any other text leaves `out` untouched.
  if (text == "DM") return out = Currency::DM, true;
  if (text == "EUR") return out = Currency::EUR, true;
  return false;
}

std::string currencyLabel() { return chosen == Currency::EUR ? "EUR" : "DM"; }
std::string currencyField() { return chosen == Currency::EUR ? "EUR" : " DM"; }
std::string smallUnitName() { return chosen == Currency::EUR ? "Cent" : "Pfennige"; }

std::string shownAmount(const std::string& stored) {
  if (chosen == Currency::DM) return stored;
  std::string text = stored;
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

}  // namespace orv
