#pragma once
// The prompts for one line's description text, quantity, unit and price,
// shared by position entry and the help mode's line editor: each screen asks
// them in its own rows, and a refused value is asked again the same way on both.
#include <string>

#include "services/text/cp437.h"

namespace orv {

struct LinePromptPlaces {
  int col;        // "BEZ " and "ANZAHL: " start here
  int text_row;   // "BEZ "
  int value_row;  // "ANZAHL: " and, at column 40, "EINHEIT NR: "
  int price_row;  // the price prompt, ending in column 65
  int hint_row;   // the unit hint at column 3, blanked once a unit is chosen
  Utf8Literal unit_hint;
};

struct PriceAnswer {
  double price = 0;
  std::string price_text;     // formatted with 2 decimals
  std::string quantity_text;  // the quantity, formatted so
  std::string amount_text;    // quantity times price, formatted so
};

// The description text, at most 30 characters.
std::string askLineText(const LinePromptPlaces& at);
// The quantity as typed; a value that would cover the text is refused, and
// with e-invoicing on one of more than two decimals.
std::string askLineQuantity(const LinePromptPlaces& at, const std::string& text);
// The unit's text for a unit number (or none).
std::string askLineUnit(const LinePromptPlaces& at);
// A price that would cover the text, quantity or unit, or make an amount the
// 9-character field cannot hold, is refused.
PriceAnswer askLinePrice(const LinePromptPlaces& at, const std::string& text, double quantity, const std::string& unit);

}  // namespace orv
