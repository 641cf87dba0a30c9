#pragma once
// The register of issued invoices: every printed invoice, credit note and
// cancellation as one value, built from the typed line records at the totals
// (never from printed text). With e-invoicing on it is appended to the
// register file in C:\FK\ and fsynced before the print job ends; the
// e-invoice, a cancellation and the tax adviser's export read it from there.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow/working_file.h"

namespace orv {

inline constexpr const char* kRegisterPath = "C:\\FK\\REGISTER.RDM";

enum class IssuedKind { Invoice, CreditNote, Cancellation };

// One line record of the document (deleted ones left out), in order.
struct IssuedLine {
  std::string date;           // the line's date field as typed (UTF-8, trimmed)
  std::string text;           // the line's text as typed (UTF-8, trailing blanks cut)
  bool priced = false;        // a line with quantity and price (else text only)
  std::int64_t quantity = 0;  // hundredths, as typed (two decimals at most)
  std::string unit;           // the unit text as stored ("Stk", "qm.", ... or "")
  std::int64_t price = 0;     // cents, as typed
  std::int64_t amount = 0;    // cents: the line amount as printed
  bool operator==(const IssuedLine&) const = default;
};

struct IssuedPayment {
  std::string text;         // the payment's date text as printed (UTF-8)
  std::int64_t amount = 0;  // cents
  bool operator==(const IssuedPayment&) const = default;
};

struct IssuedVat {
  int percent = 0;
  std::int64_t net = 0, vat = 0;  // cents
  bool operator==(const IssuedVat&) const = default;
};

struct IssuedInvoice {
  std::string number;  // as printed ("27-00042")
  std::string date;    // DD.MM.YYYY, the program's date at printing
  IssuedKind kind = IssuedKind::Invoice;
  bool copy = false;                  // a reprint of an issued invoice ("Zweitschrift")
  bool credit_note_title = false;     // the page was titled "Gutschrift"
  std::int64_t customer_number = 0;   // 0 for a typed address
  std::string name, street, plz_ort;  // UTF-8
  std::vector<IssuedLine> lines;
  std::vector<IssuedVat> vat;                      // one entry per rate (the program uses one rate per document)
  std::int64_t net = 0, vat_total = 0, gross = 0;  // cents
  std::vector<IssuedPayment> payments;
  std::vector<std::string> note;                // the payment note's printed lines (UTF-8), none for no note
  int discount_percent = 0, discount_days = 0;  // the note's Skonto, 0 for none
  bool thirty_day_line = false;                 // the note adds "...innerhalb von 30 Tagen ohne Abzug"
  std::int64_t due = 0;                         // cents: gross less payments (negative for a credit note)
  std::string einvoice_file;                    // the e-invoice's file name ("" for none)
  std::string einvoice_sha256;                  // hex
  std::string cancels;                          // for a cancellation: the number it cancels
  std::string cancels_date;                     // and that invoice's date (DD.MM.YYYY)
  std::string reason;                           // for a cancellation: the reason typed ("" none)
  bool operator==(const IssuedInvoice&) const = default;
};

// Every whole record of the register, in the order written (a torn last
// record, as a kill may leave, is not read). Missing file: none.
std::vector<IssuedInvoice> readRegister();

// The issued original (not a copy) of this number as printed, if any.
std::optional<IssuedInvoice> findIssued(const std::string& number);

// The number of the cancellation that cancels this number ("" for none).
std::string cancelledBy(const std::string& number);

// Appends one record and fsyncs it (and the folder where the file was made);
// a torn record left by an earlier kill is cut off first. Throws Failure
// when the record cannot be written whole.
void appendToRegister(const IssuedInvoice& issued);

// An invoice or offer number as printed: the date's year, then the number
// ("95-00042" for 42 on 14.07.1995).
std::string documentNumberText(const std::string& date, std::int32_t number);
// The highest invoice number the register holds an original of that prints
// with this date's year (0 for none).
std::int32_t highestIssuedNumber(const std::string& date);

// The lines of a document as its line records hold them: each record up to
// the end marker but the deleted ones, read through the one description layout.
std::vector<IssuedLine> issuedLines(const std::vector<LineRecord>& records);

// The record as the register file holds it, and back: UTF-8 lines of fields
// separated by tabs (a tab, line feed, carriage return or backslash inside a
// value written \t \n \r \\), from "Beleg" to "Ende" with the SHA-256 of
// the lines before it. Open for tests.
std::string registerRecord(const IssuedInvoice& issued);
// Every whole record of the text, and the length of what they take: a torn
// or damaged record is passed over, and what follows the last whole one is
// not counted.
std::vector<IssuedInvoice> registerRecords(const std::string& text, std::size_t* whole_length = nullptr);

}  // namespace orv
