/*
 * Builds the spaced-out title from two independent flags, so a reprinted credit note shows both.
 */
#include "printing/invoice_title.h"

namespace orv {

std::string invoiceTitle(bool credit_note_title, bool copy) {
  std::string title = credit_note_title ? "G U T S C H R I F T" : "R E C H N U N G";
  if (copy) title += "  -  Zweitschrift";
  return title;
}

}  // namespace orv
