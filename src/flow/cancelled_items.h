#pragma once
// The open items of cancelled invoices: an invoice the register holds a
// cancellation of has no open item in the dunning file, so no reminder lists
// it. The cancellation removes its own; a start removes any that a program
// ended between the register and the dunning file left behind.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// The dunning slots (up to the slot counter) of the invoice printed with this
// number ("95-00042"): its date's year and its number.
std::vector<std::int32_t> openItemSlots(const std::string& printed_number);
// Frees every slot of an invoice that a cancellation in the register cancels;
// gives how many. Nothing is read beyond the register when it holds none.
int dropCancelledOpenItems();

}  // namespace orv
