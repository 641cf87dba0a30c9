#pragma once
// The end of every printed document: the dunning entry of an invoice, the
// question whether to keep the document, and the save dialog that keeps it as
// C:\FK\A_name.RDX or C:\FK\R_name.RDX. Each ends in the main menu.
#include <string>

namespace orv {

// Invoices only: one dunning entry with the amount due, then the end-of-print question.
void dunningHandOff();
// " NEIN " goes to the main menu, SPEICHERN to the save dialog.
void endOfPrintQuestion();
void saveDialog();

// A save name: letters and digits only, at most 6 (empty allowed), so that
// prefix, name and ".RDX" stay a valid short file name.
bool validSaveName(const std::string& upper_name);
std::string savedDocumentPath(const std::string& prefix, const std::string& upper_name);

}  // namespace orv
