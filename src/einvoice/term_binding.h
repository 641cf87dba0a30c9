#pragma once
// Where each business term of EN 16931 stands in the two syntaxes (the
// norm's syntax bindings for UN/CEFACT CII D16B and UBL 2.1), as tables of
// paths the reader walks. A path is a list of steps "prefix:Name" separated
// by "/"; a step may name alternatives ("cbc:InvoicedQuantity|cbc:CreditedQuantity"),
// go up (".."), start at the root element ("/" first) or end at an attribute
// ("@unitCode"). A step may carry one condition in brackets: "[PATH]" (PATH
// exists), "[PATH=V]" (a value of PATH is V; "V1|V2" for either), "[PATH!=V]"
// (a value of PATH differs from V), each of them negated by a leading "!".
// "A || B": the values of A, or where A has none those of B.
#include <cstddef>
#include <span>

namespace orv {

// How the values a path finds become the term's value.
enum class TermValue {
  Text,            // each value a term of its own
  Date,            // each a date, written YYYY-MM-DD
  JoinedDates,     // all dates in one term, separated by ";"
  DistinctDates,   // the same, each date once
  JoinedText,      // all values in one term, separated by ";"
  DocumentAmount,  // an amount whose currencyID is the invoice currency (BT-5)
  TaxAmount,       // an amount whose currencyID is the VAT accounting currency (BT-6)
};

// Where the terms of a group go: into the surrounding terms, or a repeating
// group of the invoice value of its own.
enum class TermTarget { Here, Lines, Vat, Allowances, Charges };

// The groups that are laid out by a rule of their own rather than by paths.
enum class TermSpecial {
  None,
  PaymentMeans,  // BG-16: one group per payment means code; first, then all members
  UblNotes,      // BG-1 in UBL: a three-letter note before a note is its subject code
};

struct TermRule {
  const char* id;
  const char* path;
  TermValue value = TermValue::Text;
  std::span<const TermRule> children = {};  // non-empty: a group, path selects its nodes
  TermTarget target = TermTarget::Here;
  TermSpecial special = TermSpecial::None;
  bool first_only = false;  // inside BG-16: read from the group's first payment means only
};

struct Syntax {
  const char* root_name;  // local name of the root element
  const char* root_ns;
  std::span<const TermRule> rules;
};

struct NamespacePrefix {
  const char* prefix;
  const char* uri;
};

std::span<const NamespacePrefix> termNamespaces();
const Syntax& ciiSyntax();
const Syntax& ublInvoiceSyntax();
const Syntax& ublCreditNoteSyntax();

}  // namespace orv
