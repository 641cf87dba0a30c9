#pragma once
// The title line of a printed invoice.
#include <string>

namespace orv {

// "R E C H N U N G", or "G U T S C H R I F T" where the user titled an
// invoice of a negative total so; the reprint of an issued invoice adds
// "Zweitschrift". Both only happen with e-invoicing on.
std::string invoiceTitle(bool credit_note_title, bool copy);

}  // namespace orv
