#pragma once
// The currency every amount is shown and printed in, a start-up choice like the
// printer. Stored files always keep amounts with a decimal point, whatever the
// choice, so switching converts nothing.
#include <string>

namespace orv {

enum class Currency { DM, EUR };

// Set once at start-up; lasts through restarts of the program.
void setCurrency(Currency c);
Currency currency();
// "DM" or "EUR" as given on the command line or in the platform settings.
bool parseCurrency(const std::string& text, Currency& out);

// "DM" or "EUR".
std::string currencyLabel();
// The label in three columns, right-aligned: "EUR" takes the blank before " DM",
// so that what follows keeps its column.
std::string currencyField();
// The name of the hundredth: "Pfennige" or "Cent".
std::string smallUnitName();

// An amount text in the stored point form as shown or printed: with a decimal
// comma in EUR, the same width. Only amount texts come here, never dates.
std::string shownAmount(const std::string& stored);

}  // namespace orv
