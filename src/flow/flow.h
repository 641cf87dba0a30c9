#pragma once
// The entries of the document flows. Each passes control on with transferTo
// and never returns to its caller.
namespace orv {

void documentStart();    // entry/document_start.cpp: kind and mode set by the caller
void positionEntry();    // entry/position_entry.cpp
void helpMode();         // entry/help_mode.cpp
void letterTextEntry();  // entry/letter_entry.cpp

void printStart();       // printing/print_start.cpp: every page of every document
void documentHeader();   // printing/document_header.cpp
void positionList();     // printing/position_list.cpp
void printTotals();      // printing/totals.cpp: totals, payments, notes, then saving
void letterBody();       // dunning/letter_printing.cpp: reminder or free letter after the page top

}  // namespace orv
