#pragma once
// A received e-invoice in the terms of EN 16931's semantic model: every
// business term the invoice carries, under the model's own identifiers
// ("BT-1", "BT-131"), as written in the XML (dates as YYYY-MM-DD). The
// document's terms come in the model's order, with the groups that repeat on
// their own. Read by the e-invoice module (reader_module.h), checked by
// einvoice_checks.h. Header only: the module shares it without linking the
// program.
#include <string>
#include <vector>

namespace orv {

struct BusinessTerm {
  std::string id;     // "BT-1"
  std::string value;  // trimmed; "" is never stored
};

using Terms = std::vector<BusinessTerm>;

// The first value of term `id`, "" when absent.
inline const std::string& termValue(const Terms& terms, const std::string& id) {
  static const std::string none;
  for (const auto& t : terms)
    if (t.id == id) return t.value;
  return none;
}
inline bool hasTerm(const Terms& terms, const std::string& id) {
  for (const auto& t : terms)
    if (t.id == id) return true;
  return false;
}

enum class InvoiceSyntax { Cii, UblInvoice, UblCreditNote };

struct ReceivedInvoice {
  InvoiceSyntax syntax = InvoiceSyntax::Cii;
  Terms document;                 // everything outside the four groups below
  std::vector<Terms> lines;       // BG-25, with their period, allowances, price, item
  std::vector<Terms> vat;         // BG-23
  std::vector<Terms> allowances;  // BG-20
  std::vector<Terms> charges;     // BG-21
  // Dates and codes the reader could not take as they stand: "BT-2" and the
  // text as written (the term itself then holds the text unchanged).
  std::vector<BusinessTerm> unreadable;
};

}  // namespace orv
