#pragma once
// The tax adviser's booking batch: the register's documents of a period as a
// DATEV "Buchungsstapel" (EXTF, header version 700, category 21, format
// version 13), Windows-1252, ";" between fields, CR LF after each row.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "books/period.h"
#include "flow/invoice_register.h"
#include "services/dos/clock.h"

namespace orv {

// The platform.conf keys of the export.
struct DatevSettings {
  std::string berater, mandant;         // datev-berater, datev-mandant
  std::string kontenrahmen = "SKR03";   // datev-kontenrahmen: SKR03 or SKR04
  std::string wj_beginn = "01.01.";     // datev-wj-beginn: DD.MM.
  std::map<int, std::string> accounts;  // datev-konto-N: the revenue account of rate N
};

// The keys as platform.conf holds them ("key" -> "value"); unset keys keep
// their defaults.
DatevSettings datevSettingsFrom(const std::map<std::string, std::string>& values);
// Why the settings cannot make a batch, in German; "" when they can.
std::string datevSettingsProblem(const DatevSettings& settings);
// The revenue account of a rate: datev-konto-N, else the chart's own for 19, 7
// and 0 %; "" for a rate without one.
std::string revenueAccount(const DatevSettings& settings, int percent);

struct DatevBooking {
  std::int64_t amount = 0;  // cents, positive
  bool credit = false;      // H (a credit note, a cancellation, a negative amount), else S
  std::int64_t debtor = 10000;
  std::string revenue_account;
  int percent = 0;
  std::string date;    // DD.MM.YYYY
  std::string number;  // as printed
  std::string text;    // the customer's name (UTF-8)
};

struct DatevBatch {
  std::vector<DatevBooking> bookings;
  std::map<int, std::int64_t> sums;  // per rate: gross in cents, S positive and H negative
  std::string refusal;               // German; "" when the batch can be written
  int missing_rate = -1;             // refused for this rate's missing account
  bool nothing = false;              // refused as the period has nothing to book
};

// The bookings of the period: one per document and VAT rate; reprints are
// never booked. Refused (with the reason) for settings that cannot serve,
// a period across two fiscal years, a rate without an account, and, unless
// `empty_ok`, a period without documents.
DatevBatch datevBatch(const std::vector<IssuedInvoice>& issued, const BookPeriod& period, const DatevSettings& settings,
                      bool empty_ok);

// The file's bytes. `replaced` counts the characters Windows-1252 lacks,
// written as "?".
std::string datevFile(const DatevBatch& batch, const BookPeriod& period, const DatevSettings& settings,
                      const CivilTime& created, int& replaced);

// The column names of the booking rows, in DATEV's order (UTF-8).
const std::vector<std::string>& datevColumnNames();

// UTF-8 as Windows-1252; a character it lacks becomes "?" and is counted.
std::string windows1252(const std::string& utf8, int& replaced);

// "1 Buchung", "6 Buchungen".
std::string bookingsText(std::size_t n);

// "EXTF_Buchungsstapel_YYYYMMDD_YYYYMMDD.csv" for the period.
std::string datevFileName(const BookPeriod& period);

}  // namespace orv
