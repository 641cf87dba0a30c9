/*
 * Builds register records in memory, amounts in cents, without touching a drive. Tests either hand
 * the list to the export directly or append it to a register file first. Of the nine records six
 * are to be booked for March; the documents of 28 February and 1 April lie just outside at either
 * end.
 */
#pragma once
// Register values for the books' tests: documents of March 2025 at 19, 7 and
// 0 %, a credit note, an invoice cancelled by a cancellation, a reprint.
#include <string>
#include <vector>

#include "flow/invoice_register.h"

namespace orv::test {

inline IssuedInvoice issued(const std::string& number, const std::string& date, IssuedKind kind, std::int64_t customer,
                            const std::string& name, int percent, std::int64_t net) {
  IssuedInvoice r;
  r.number = number;
  r.date = date;
  r.kind = kind;
  r.customer_number = customer;
  r.name = name;
  // Rounds half a cent away from zero. Integer division cuts towards zero, so the 50 must carry
  // the sign of the amount: -10000 at 19 % gives -190050 / 100 = -1900.
  const std::int64_t vat = (net * percent + (net >= 0 ? 50 : -50)) / 100;
  r.vat = {{percent, net, vat}};
  r.net = net;
  r.vat_total = vat;
  r.gross = net + vat;
  r.due = r.gross;
  return r;
}

inline std::vector<IssuedInvoice> marchRegister() {
  std::vector<IssuedInvoice> v;
  v.push_back(issued("25-00001", "28.02.2025", IssuedKind::Invoice, 3, "Vormonat GmbH", 19, 50000));
  v.push_back(issued("25-00002", "03.03.2025", IssuedKind::Invoice, 7, "Bäckerei Müller", 19, 100000));
  v.push_back(issued("25-00003", "05.03.2025", IssuedKind::Invoice, 0, "Zeitung Süd", 7, 20000));
  v.push_back(issued("25-00004", "10.03.2025", IssuedKind::Invoice, 12, "Verein für Ärzte e.V.", 0, 30000));
  IssuedInvoice copy = v[1];
  copy.copy = true;
  v.push_back(copy);
  v.push_back(issued("25-00005", "14.03.2025", IssuedKind::CreditNote, 7, "Bäckerei Müller", 19, -10000));
  v.push_back(issued("25-00006", "20.03.2025", IssuedKind::Invoice, 9, "Storno AG", 19, 40000));
  // Stored with positive amounts, unlike the credit note.
  IssuedInvoice cancel = issued("25-00007", "21.03.2025", IssuedKind::Cancellation, 9, "Storno AG", 19, 40000);
  cancel.cancels = "25-00006";
  cancel.cancels_date = "20.03.2025";
  v.push_back(cancel);
  v.push_back(issued("25-00008", "01.04.2025", IssuedKind::Invoice, 3, "Folgemonat KG", 19, 70000));
  return v;
}

}  // namespace orv::test
