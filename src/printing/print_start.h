#pragma once
// The start of every printed page: the offer or order-confirmation question,
// the state of a new document, the letterhead question, the printer check and
// the page top with letterhead and address. printStart itself is a flow entry
// (flow/flow.h).
#include <array>
#include <string>

namespace orv {

// The printer probe with its one retry after the not-ready alert; then the page top.
void printerCheck();
// Letterhead (or blank lines) and address block on paper and screen; then the
// document header, or the letter body for letters and reminders.
void pageTop();

// The four letterhead lines, 71 characters wide when the fields have their
// stored widths 20, 20, 20, 30 and 20.
std::array<std::string, 4> letterheadLines(const std::array<std::string, 5>& fields);
// The print job's name: the kind without its trailing blanks and, for
// invoices and offers, the number as printed ("Angebot 95-00007"); order
// confirmations are "Auftragsbestätigung 95-00007", reminders carry their
// invoice's number ("Mahnung 0042").
std::string printJobTitle();

}  // namespace orv
