#pragma once
// The address manager (main-menu key D; addressManager() is declared with the
// other menu functions): changes, adds, shows and prints the stored addresses,
// and takes over an address typed in a document.

namespace orv {

// Back to start-up values (restart).
void resetCustomerSubsystem();

}  // namespace orv
