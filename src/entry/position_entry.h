#pragma once
// Position entry: the line items of an invoice or offer, stored one by one in
// the working file. The entry itself, positionEntry, is in flow/flow.h; it
// runs on the entry screen it finds and draws no screen of its own.

namespace orv {

// Keeps the three areas of the entry screen that continuing entry puts back:
// title bar with address and number boxes, last-entry display, status rows.
void saveEntrySnapshot();

}  // namespace orv
