/*
 * Turns issued documents into a DATEV booking file. Key values become settings, the settings are
 * checked, and the batch builder makes a booking for each tax rate of a document or gives a
 * refusal in words. The writer then puts out the header, the column names and a row for each
 * booking. Texts stay UTF-8 until they are written, when characters unknown to Windows-1252 become
 * "?" and are counted. The writer checks nothing again: it needs a batch without refusal and the
 * same period and settings the batch was built with.
 */
#include "books/datev_export.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "services/text/cp437.h"

namespace orv {
namespace {

// DATEV's column names of the booking rows, format version 13 (125 columns).
constexpr const char* kColumnRow =
    "Umsatz (ohne Soll/Haben-Kz);Soll/Haben-Kennzeichen;WKZ Umsatz;Kurs;Basis-Umsatz;WKZ Basis-Umsatz;Konto;"
    "Gegenkonto (ohne BU-Schlüssel);BU-Schlüssel;Belegdatum;Belegfeld 1;Belegfeld 2;Skonto;Buchungstext;"
    "Postensperre;Diverse Adressnummer;Geschäftspartnerbank;Sachverhalt;Zinssperre;Beleglink;"
    "Beleginfo - Art 1;Beleginfo - Inhalt 1;Beleginfo - Art 2;Beleginfo - Inhalt 2;Beleginfo - Art 3;"
    "Beleginfo - Inhalt 3;Beleginfo - Art 4;Beleginfo - Inhalt 4;Beleginfo - Art 5;Beleginfo - Inhalt 5;"
    "Beleginfo - Art 6;Beleginfo - Inhalt 6;Beleginfo - Art 7;Beleginfo - Inhalt 7;Beleginfo - Art 8;"
    "Beleginfo - Inhalt 8;KOST1 - Kostenstelle;KOST2 - Kostenstelle;Kost-Menge;EU-Land u. UStID (Bestimmung);"
    "EU-Steuersatz (Bestimmung);Abw. Versteuerungsart;Sachverhalt L+L;Funktionsergänzung L+L;"
    "BU 49 Hauptfunktionstyp;BU 49 Hauptfunktionsnummer;BU 49 Funktionsergänzung;"
    "Zusatzinformation - Art 1;Zusatzinformation- Inhalt 1;Zusatzinformation - Art 2;Zusatzinformation- Inhalt 2;"
    "Zusatzinformation - Art 3;Zusatzinformation- Inhalt 3;Zusatzinformation - Art 4;Zusatzinformation- Inhalt 4;"
    "Zusatzinformation - Art 5;Zusatzinformation- Inhalt 5;Zusatzinformation - Art 6;Zusatzinformation- Inhalt 6;"
    "Zusatzinformation - Art 7;Zusatzinformation- Inhalt 7;Zusatzinformation - Art 8;Zusatzinformation- Inhalt 8;"
    "Zusatzinformation - Art 9;Zusatzinformation- Inhalt 9;Zusatzinformation - Art 10;"
    "Zusatzinformation- Inhalt 10;Zusatzinformation - Art 11;Zusatzinformation- Inhalt 11;"
    "Zusatzinformation - Art 12;Zusatzinformation- Inhalt 12;Zusatzinformation - Art 13;"
    "Zusatzinformation- Inhalt 13;Zusatzinformation - Art 14;Zusatzinformation- Inhalt 14;"
    "Zusatzinformation - Art 15;Zusatzinformation- Inhalt 15;Zusatzinformation - Art 16;"
    "Zusatzinformation- Inhalt 16;Zusatzinformation - Art 17;Zusatzinformation- Inhalt 17;"
    "Zusatzinformation - Art 18;Zusatzinformation- Inhalt 18;Zusatzinformation - Art 19;"
    "Zusatzinformation- Inhalt 19;Zusatzinformation - Art 20;Zusatzinformation- Inhalt 20;Stück;Gewicht;"
    "Zahlweise;Forderungsart;Veranlagungsjahr;Zugeordnete Fälligkeit;Skontotyp;Auftragsnummer;Buchungstyp;"
    "USt-Schlüssel (Anzahlungen);EU-Land (Anzahlungen);Sachverhalt L+L (Anzahlungen);"
    "EU-Steuersatz (Anzahlungen);Erlöskonto (Anzahlungen);Herkunft-Kz;Buchungs GUID;KOST-Datum;"
    "SEPA-Mandatsreferenz;Skontosperre;Gesellschaftername;Beteiligtennummer;Identifikationsnummer;"
    "Zeichnernummer;Postensperre bis;Bezeichnung SoBil-Sachverhalt;Kennzeichen SoBil-Buchung;Festschreibung;"
    "Leistungsdatum;Datum Zuord. Steuerperiode;Fälligkeit;Generalumkehr (GU);Steuersatz;Land;"
    "Abrechnungsreferenz;BVV-Position;EU-Land u. UStID (Ursprung);EU-Steuersatz (Ursprung);Abw. Skontokonto";

// Windows-1252's bytes 80h to 9Fh (0 where it has none).
constexpr char16_t kHighBlock[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Limits in characters for the booking text and the document number.
constexpr std::size_t kTextMax = 60, kNumberMax = 36;

// An empty text is no number. Signs, blanks and decimal marks are refused as well.
bool digitsOnly(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// At most nine digits reach strtol, and 999999999 fits even a long of 32 bits.
bool numberIn(const std::string& s, long low, long high) {
  if (!digitsOnly(s) || s.size() > 9) return false;
  const long v = std::strtol(s.c_str(), nullptr, 10);
  return v >= low && v <= high;
}

// The fiscal year's start day and month; false when it is no day of a year.
bool fiscalStart(const std::string& text, int& day, int& month) {
  int n = 0;
  day = month = 0;
  // %n stores how many characters were read and does not count as a field, so 2 means that day and
  // month were both found.
  if (std::sscanf(text.c_str(), "%2d.%2d%n", &day, &month, &n) != 2) return false;
  const std::string rest = text.substr(static_cast<std::size_t>(n));
  // "01.01." leaves "." and passes; "01.01.2024" leaves ".2024" and is refused. 2001 is not a leap
  // year, so 29.02. is refused, as it is missing from most years.
  return (rest.empty() || rest == ".") && validDate(2001, month, day);
}

// Cents of zero or more with a decimal comma.
void appendCents(std::string& out, std::int64_t cents) {
  // 123456 cents become "1234,56" and 5 cents become "0,05". A negative amount would give
  // characters that are not digits, so callers pass the amount without its sign.
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, cents / 100).ptr;
  out.append(buf, end);
  out += ',';
  out += static_cast<char>('0' + cents % 100 / 10);
  out += static_cast<char>('0' + cents % 10);
}

// The UTF-8 character at s[i] as its Windows-1252 byte, "?" (counted) where
// it has none; advances i.
char windows1252Byte(const std::string& s, std::size_t& i, int& replaced) {
  // ASCII is the same in both encodings and is one byte long; for the rest decodeUtf8 moves i past
  // the character.
  if (static_cast<unsigned char>(s[i]) < 0x80) return s[i++];
  const char32_t c = decodeUtf8(s, i);
  // From A0h to FFh the byte equals the code point. The characters of 80h to 9Fh need the table:
  // the euro sign, 20ACh, is its entry 0 and becomes 80h.
  if (c >= 0xA0 && c <= 0xFF) return static_cast<char>(c);
  for (int k = 0; k < 32; ++k)
    if (kHighBlock[k] && kHighBlock[k] == c) return static_cast<char>(0x80 + k);
  ++replaced;
  return '?';
}

// A text field: quoted, an inner quote doubled, line breaks as blanks, cut to
// `max` characters.
void appendQuoted(std::string& out, const std::string& utf8, std::size_t max, int& replaced) {
  out += '"';
  // n counts characters read, so a doubled quote uses up one place and the written field can be
  // longer than max.
  for (std::size_t i = 0, n = 0; i < utf8.size() && n < max; ++n) {
    const char c = windows1252Byte(utf8, i, replaced);
    if (c == '"') out += '"';
    out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  }
  out += '"';
}

// The form without dots that the header and the file name use: 31 January 2024 gives "20240131".
std::string compactDate(std::int64_t days) {
  int y = 0, m = 0, d = 0;
  civilOfDays(days, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

std::string shortDate(std::int64_t days) {
  const std::string t = bookDateText(days);
  // Leaves out the century: "31.01.2024" gives "31.01." and "24".
  return t.substr(0, 6) + t.substr(8, 2);
}

}  // namespace

// Split once, on the first call, and kept. The names are UTF-8, as in the row they come from.
const std::vector<std::string>& datevColumnNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    std::string row = kColumnRow;
    for (std::size_t at = 0;;) {
      const std::size_t end = row.find(';', at);
      // The last name has no semicolon after it, so it is stored before the loop ends.
      v.push_back(row.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return v;
  }();
  return names;
}

// Adds to replaced and does not clear it, so one counter can run over several texts; the caller
// starts it at 0.
std::string windows1252(const std::string& utf8, int& replaced) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out += windows1252Byte(utf8, i, replaced);
  return out;
}

DatevSettings datevSettingsFrom(const std::map<std::string, std::string>& values) {
  DatevSettings s;
  // A missing or empty key leaves the default of DatevSettings standing.
  auto take = [&](const char* key, std::string& into) {
    if (auto it = values.find(key); it != values.end() && !it->second.empty()) into = it->second;
  };
  take("datev-berater", s.berater);
  take("datev-mandant", s.mandant);
  take("datev-kontenrahmen", s.kontenrahmen);
  take("datev-wj-beginn", s.wj_beginn);
  // Lets "skr04" in the file pass the check for "SKR04".
  for (char& c : s.kontenrahmen) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  constexpr std::string_view kAccountKey = "datev-konto-";
  for (const auto& [key, value] : values) {
    if (key.compare(0, kAccountKey.size(), kAccountKey) != 0) continue;
    const std::string rate = key.substr(kAccountKey.size());
    // The end of the key is the rate, so "datev-konto-16" fills accounts[16]; an ending that is
    // not a number from 0 to 99 is passed over. "07" and "7" mean the same rate, and "7" wins
    // because it comes later in the map.
    if (numberIn(rate, 0, 99)) s.accounts[std::atoi(rate.c_str())] = value;
  }
  return s;
}

// Gives the first problem found as a text for the user, or "" when there is none. The checks for
// an empty value come first so that a missing key gets its own message.
std::string datevSettingsProblem(const DatevSettings& s) {
  if (s.berater.empty()) return "Die Beraternummer fehlt (datev-berater in platform.conf).";
  if (!numberIn(s.berater, 1001, 9999999))
    return "Die Beraternummer \"" + s.berater + "\" ist keine Zahl von 1001 bis 9999999 (datev-berater).";
  if (s.mandant.empty()) return "Die Mandantennummer fehlt (datev-mandant in platform.conf).";
  if (!numberIn(s.mandant, 1, 99999))
    return "Die Mandantennummer \"" + s.mandant + "\" ist keine Zahl von 1 bis 99999 (datev-mandant).";
  if (s.kontenrahmen != "SKR03" && s.kontenrahmen != "SKR04")
    return "Der Kontenrahmen \"" + s.kontenrahmen + "\" ist weder SKR03 noch SKR04 (datev-kontenrahmen).";
  int day = 0, month = 0;
  if (!fiscalStart(s.wj_beginn, day, month))
    return "Der Beginn des Wirtschaftsjahres \"" + s.wj_beginn + "\" ist kein Tag TT.MM. (datev-wj-beginn).";
  // Accounts are taken over unchecked when the settings are read, so an empty or misspelt one is
  // caught here.
  for (const auto& [rate, account] : s.accounts)
    if (!(digitsOnly(account) && account.size() == 4))
      return "Das Erlöskonto \"" + account + "\" für " + std::to_string(rate) +
             " % hat nicht vier Ziffern (datev-konto-" + std::to_string(rate) + ").";
  return "";
}

std::string revenueAccount(const DatevSettings& s, int percent) {
  // An account from platform.conf comes before the built-in ones, so it can also replace those for
  // 19, 7 and 0 %.
  if (auto it = s.accounts.find(percent); it != s.accounts.end()) return it->second;
  const bool skr04 = s.kontenrahmen == "SKR04";
  switch (percent) {
    case 19: return skr04 ? "4400" : "8400";
    case 7: return skr04 ? "4300" : "8300";
    case 0: return skr04 ? "4185" : "8195";
    // "" tells datevBatch that the user has to name an account for this rate.
    default: return "";
  }
}

DatevBatch datevBatch(const std::vector<IssuedInvoice>& issued, const BookPeriod& period, const DatevSettings& settings,
                      bool empty_ok) {
  DatevBatch batch;
  // The settings are checked first; after that fiscalStart cannot fail and its result need not be
  // tested.
  if (batch.refusal = datevSettingsProblem(settings); !batch.refusal.empty()) return batch;
  int day = 0, month = 0, y = 0, m = 0, d = 0;
  fiscalStart(settings.wj_beginn, day, month);
  civilOfDays(period.first, y, m, d);
  // Finds the year in which the fiscal year began. With a start on 01.07., a period from
  // 15.03.2024 belongs to the year begun in 2023.
  if (m < month || (m == month && d < day)) --y;
  // The first day of the next fiscal year is already too late, as the file names a single fiscal
  // year in its header.
  if (period.last >= daysFromCivil(y + 1, month, day))
    return batch.refusal = "Der Zeitraum " + period.from_text + " bis " + period.to_text +
                           " reicht über ein Wirtschaftsjahr hinaus (Beginn " + settings.wj_beginn + ").",
           batch;
  for (const IssuedInvoice& doc : issued) {
    // A copy repeats a document that has its own entry, and would book it twice.
    if (doc.copy || !inPeriod(period, doc.date)) continue;
    // A document without tax lines is treated as one line at 0 % with its whole net amount, so
    // that it goes through the same loop.
    const IssuedVat untaxed{0, doc.net, doc.vat_total};
    const IssuedVat* first = doc.vat.empty() ? &untaxed : doc.vat.data();
    for (const IssuedVat* rate_at = first; rate_at != first + std::max<std::size_t>(doc.vat.size(), 1); ++rate_at) {
      const IssuedVat& rate = *rate_at;
      DatevBooking b;
      const std::int64_t gross = rate.net + rate.vat;
      // The amount is written without a sign; the credit flag below carries the direction.
      b.amount = gross < 0 ? -gross : gross;
      // Invoices and credit notes as printed (a credit note's amounts are
      // negative, an overpaid invoice's are not); a cancellation always takes off.
      b.credit = doc.kind == IssuedKind::Cancellation || gross < 0;
      // Customer 42 gets account 10042. Documents without a customer number share 10000.
      b.debtor = 10000 + (doc.customer_number > 0 ? doc.customer_number : 0);
      b.percent = rate.percent;
      b.revenue_account = revenueAccount(settings, rate.percent);
      // Stops at the first rate without an account and names it, so the caller can ask and try
      // again. Bookings made up to then stay in the batch, so refusal has to be looked at before
      // they are used.
      if (b.revenue_account.empty())
        return batch.missing_rate = rate.percent,
               batch.refusal = "Für den Steuersatz " + std::to_string(rate.percent) + " % (" + doc.number +
                               ") ist kein Erlöskonto eingetragen: datev-konto-" + std::to_string(rate.percent) +
                               " = KONTO in platform.conf.",
               batch;
      b.date = doc.date;
      b.number = doc.number;
      b.text = doc.name;
      // DATEV takes no booking of nothing.
      if (b.amount == 0) continue;
      // Credits are taken off, so an invoice over 119,00 and its cancellation leave 0 for their
      // rate.
      batch.sums[b.percent] += b.credit ? -b.amount : b.amount;
      batch.bookings.push_back(std::move(b));
    }
  }
  if (batch.bookings.empty() && !empty_ok)
    batch.nothing = true, batch.refusal = "Im Zeitraum " + period.from_text + " bis " + period.to_text +
                                          " gibt es keine Rechnungen zu buchen.";
  return batch;
}

std::string bookingsText(std::size_t n) { return std::to_string(n) + (n == 1 ? " Buchung" : " Buchungen"); }

// The name depends on the period alone, as in "EXTF_Buchungsstapel_20240101_20240331.csv", so a
// second export of the same period meets the first file.
std::string datevFileName(const BookPeriod& period) {
  return "EXTF_Buchungsstapel_" + compactDate(period.first) + "_" + compactDate(period.last) + ".csv";
}

std::string datevFile(const DatevBatch& batch, const BookPeriod& period, const DatevSettings& settings,
                      const CivilTime& created, int& replaced) {
  int day = 0, month = 0, y = 0, m = 0, d = 0;
  fiscalStart(settings.wj_beginn, day, month);
  civilOfDays(period.first, y, m, d);
  // The same step as in datevBatch; the two have to agree, or the header names another fiscal year
  // than the one checked.
  if (m < month || (m == month && d < day)) --y;
  char stamp[40], fiscal[16];
  // Date and time down to the millisecond in 17 digits; the clock gives seconds, so the last three
  // are zeros.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d000", created.year, created.month, created.day,
                created.hour, created.minute, created.second);
  std::snprintf(fiscal, sizeof fiscal, "%04d%02d%02d", y, month, day);
  std::string out;
  // A rough size to save regrowth; a longer file still fits.
  out.reserve(1200 + batch.bookings.size() * 220);
  // The header's 31 fields: format, creation, origin, adviser and client,
  // fiscal year, account length, period, name, booking type 1 (financial
  // accounting), purpose 0, not locked, currency, chart of accounts.
  out += "\"EXTF\";700;21;\"Buchungsstapel\";13;";
  out += stamp;
  // The 4 after the fiscal year is the account length and goes with the four digits that
  // datevSettingsProblem demands.
  out += ";;\"RE\";\"ORVANTIKUS PC\";;" + settings.berater + ";" + settings.mandant + ";" + fiscal + ";4;" +
         compactDate(period.first) + ";" + compactDate(period.last) + ";";
  // "Rechnungen 01.01.24-31.03.24" has 28 characters and stays within the 30; dates with full
  // years would not.
  appendQuoted(out, "Rechnungen " + shortDate(period.first) + "-" + shortDate(period.last), 30, replaced);
  out += ";;1;0;0;\"EUR\";;;;;\"";
  out += settings.kontenrahmen == "SKR04" ? "04" : "03";
  out += "\";;;;\r\n";
  // The count shown to the user is about the texts of the bookings, so the column names get a
  // counter of their own.
  int ignored = 0;
  out += windows1252(kColumnRow, ignored);
  out += "\r\n";
  // Fields 15 to 125 of a row are empty: 111 separators after the text.
  static const std::string kRowTail(111, ';');
  for (const DatevBooking& b : batch.bookings) {
    appendCents(out, b.amount);
    // H is credit and S is debit. The five semicolons after it pass over four empty fields, so the
    // customer's account lands in field 7.
    out += b.credit ? ";\"H\";;;;;" : ";\"S\";;;;;";
    out += std::to_string(b.debtor);
    out += ';';
    out += b.revenue_account;
    // Leaves field 9, the tax key, empty.
    out += ";;";
    // Day and month without dots: "05.03.2024" gives "0503". The year follows from the header.
    out.append(b.date, 0, 2);
    out.append(b.date, 3, 2);
    out += ';';
    appendQuoted(out, b.number, kNumberMax, replaced);
    // Passes over fields 12 and 13, so the text lands in field 14.
    out += ";;;";
    appendQuoted(out, b.text, kTextMax, replaced);
    out += kRowTail;
    out += "\r\n";
  }
  return out;
}

}  // namespace orv
