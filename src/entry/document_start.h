#pragma once
// The document start: entry screen, customer, document number, then on to the
// next step of the flow. The entry itself, documentStart, is in flow/flow.h.
#include <string>

#include "flow/numbering_file.h"  // kNumberingFile

namespace orv {

// The name search never looks at customer 1000 or later.
inline constexpr int kNameSearchLimit = 999;

// A customer's 28-character name field matches when the search text occurs in
// it byte for byte (case counts, the field's blanks too); "" matches nothing.
bool nameMatches(const std::string& name_field, const std::string& search);

// The entry screen's title bar text, by document kind.
std::string entryTitleBar();
// The entry screen's boxes and line in colour pair (15,0); the input box ends at
// `input_box_bottom` (the document start draws it lower than continued entry).
void drawEntryBoxes(int input_box_bottom);

}  // namespace orv
