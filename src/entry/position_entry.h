#pragma once
// Position entry: the line items of an invoice or offer, stored one by one in
// the working file. The entry itself, positionEntry, is in entry/flow.h; it
// runs on the entry screen it finds and draws no screen of its own.

namespace orv {

// The refusals of typed values, shared with the line editor. Each shows its
// alert; the caller then asks for the value again.
void alertTextTooLong();      // description of more than 30 characters
void alertQuantityTooLong();  // would cover the description text
void alertPriceTooLong();     // would cover the text, the quantity or the unit
void alertAmountTooLarge();   // amount text longer than the 9-character field

// Keeps the three areas of the entry screen that continuing entry puts back:
// title bar with address and number boxes, last-entry display, status rows.
void saveEntrySnapshot();

}  // namespace orv
