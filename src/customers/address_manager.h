#pragma once
// The address manager (main-menu key D; addressManager() is declared with the
// other menu functions): changes, adds, shows and prints the stored addresses,
// and takes over an address typed in a document.
#include <cstdint>
#include <string>

namespace orv {

struct AddressManagerState {
  std::int32_t address_count = 0;              // read afresh for every main screen
  std::int32_t customer_number = 0;            // the one being changed, stored, shown or printed
  std::string anrede, name, strasse, plz_ort;  // the entry texts, as typed
  int label_empty_lines = 1;                   // between two printed labels, 1 to 5
};
AddressManagerState& addressManagerState();

// Back to start-up values (restart).
void resetCustomerSubsystem();

}  // namespace orv
