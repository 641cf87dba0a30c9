#include "einvoice/invoice_builder.h"

#include <cstdio>

#include "einvoice/invoice_dates.h"
#include "flow/description_layout.h"
#include "services/clock.h"
#include "services/cp437.h"
#include "services/number_text.h"
#include "services/text_rules.h"

namespace orv {
namespace {

std::string trimmed(const std::string& s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A text as the reader sees it: the glyphs of code page 437 (those of the
// bytes below 20h too), so no control character reaches the XML.
std::string readable(const std::string& cp437) { return trimmed(cp437ToUtf8(cp437)); }

// Hundredths of a printed two-decimal value ("-1234.56").
std::int64_t hundredths(const std::string& text) {
  std::int64_t whole = 0, cents = 0;
  bool negative = false, point = false;
  int decimals = 0;
  for (char c : text) {
    if (c == '-')
      negative = true;
    else if (c == '.')
      point = true;
    else if (c >= '0' && c <= '9') {
      if (!point)
        whole = whole * 10 + (c - '0');
      else if (decimals < 2)
        cents = cents * 10 + (c - '0'), ++decimals;
    }
  }
  for (; decimals < 2; ++decimals) cents *= 10;
  std::int64_t v = whole * 100 + cents;
  return negative ? -v : v;
}

// The printed form of an amount, in hundredths, so the XML holds what the paper shows.
std::int64_t printedCents(double v) { return hundredths(formatAmount(v, 2)); }

// The value whose last character stands at position `end` of the description
// (positions from 1), and where it starts.
std::string valueEndingAt(const std::string& d, int end, int& start) {
  int i = end;
  while (i >= 1 && i <= static_cast<int>(d.size()) && d[static_cast<std::size_t>(i - 1)] != ' ') --i;
  start = i + 1;
  return start > end ? "" : d.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
}

bool isNumberText(const std::string& s) {
  bool found = false;
  parseNumber(s, found);
  return found && s.find_first_not_of("-0123456789.") == std::string::npos;
}

struct ParsedLine {
  bool priced = false;
  std::string text;  // code page 437, untrimmed
  std::string quantity, unit, price;
};

ParsedLine parseDescription(const std::string& description) {
  std::string d = padRight(description, kDescriptionLen);
  ParsedLine p;
  int quantity_start = 0, price_start = 0;
  p.quantity = valueEndingAt(d, kQuantityEnd, quantity_start);
  p.price = valueEndingAt(d, kPriceEnd, price_start);
  p.priced = isNumberText(p.quantity) && isNumberText(p.price);
  if (!p.priced) {
    p.text = d;
    return p;
  }
  // A long price may cover the columns of an empty unit.
  p.unit = price_start > kUnitStart + 2 ? midText(d, kUnitStart, 3) : "   ";
  p.text = leftText(d, std::min(kMaxDescriptionText, quantity_start - 1));
  return p;
}

void addLine(std::string& joined, const std::string& line) {
  if (line.empty()) return;
  if (!joined.empty()) joined += "\n";
  joined += line;
}

// Any Gregorian date (the clock's own check keeps to the years it can set).
bool realDate(int y, int m, int d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool readDate(const std::string& text, EInvoiceDate& out) {
  int d = 0, m = 0, y = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%2d.%2d.%4d", &d, &m, &y) != 3 || !realDate(y, m, d))
    return false;
  out = {y, m, d};
  return true;
}

EInvoiceAddress addressOf(const std::string& street, const std::string& plz_ort) {
  EInvoiceAddress a;
  a.street = readable(street);
  splitPostcodeCity(readable(plz_ort), a.postcode, a.city);
  a.country = "DE";
  return a;
}

std::string withoutBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

EInvoiceSeller sellerOf(const SellerData& s) {
  EInvoiceSeller out;
  out.name = s[SellerField::Name];
  out.address = {s[SellerField::Street], s[SellerField::Postcode], s[SellerField::City], sellerCountry(s)};
  out.vat_id = upper(s[SellerField::VatId]);
  out.tax_number = s[SellerField::TaxNumber];
  out.contact = s[SellerField::Contact];
  out.phone = s[SellerField::Phone];
  out.email = s[SellerField::Email];
  out.iban = upper(withoutBlanks(s[SellerField::Iban]));
  out.bic = upper(withoutBlanks(s[SellerField::Bic]));
  out.account_holder = s[SellerField::AccountHolder];
  return out;
}

std::string paymentTerms(const PaymentNoteChoice& note) {
  if (!note.printed) return "";
  std::string terms;
  for (const auto& line : note.lines) terms += cp437ToUtf8(line) + "\n";
  if (note.percent == 0) return terms;
  // Last, and ended by a line feed, as receivers read the discount.
  return terms + discountTermsLine(note.days, note.percent) + "\n";
}

}  // namespace

bool lineDate(const std::string& field, int reference_year, EInvoiceDate& out) {
  const std::string text = trimmed(field);
  int d = 0, m = 0, y = 0;
  char rest = 0;
  if (text.size() == 8) {
    if (std::sscanf(text.c_str(), "%2d.%2d.%2d%c", &d, &m, &y, &rest) != 3) return false;
    y += reference_year - reference_year % 100;
    if (y > reference_year + 20) y -= 100;
  } else if (text.size() != 10 || std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &d, &m, &y, &rest) != 3) {
    return false;
  }
  if (text[2] != '.' || text[5] != '.' || text.find_first_not_of("0123456789.") != std::string::npos ||
      !realDate(y, m, d))
    return false;
  out = {y, m, d};
  return true;
}

EInvoiceDate addDays(const EInvoiceDate& date, int days) {
  // Days since 1970-01-01 back to a civil date (proleptic Gregorian).
  std::int64_t z = daysFromCivil(date.year, date.month, date.day) + days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

void splitPostcodeCity(const std::string& text, std::string& postcode, std::string& city) {
  const std::string t = trimmed(text);
  std::size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  postcode = t.substr(0, digits);
  city = trimmed(t.substr(digits));
}

std::string unitCode(const std::string& unit_text) {
  static const struct {
    const char* text;
    const char* code;
  } kCodes[] = {{"Stk", "H87"}, {"lfm", "MTR"}, {"qm.", "MTK"}, {"qbm", "MTQ"}, {"mtr", "MTR"}, {"Std", "HUR"}};
  for (const auto& c : kCodes)
    if (unit_text == c.text) return c.code;
  return "C62";
}

std::string discountTermsLine(int days, int percent) {
  return "#SKONTO#TAGE=" + std::to_string(days) + "#PROZENT=" + std::to_string(percent) + ".00#";
}

EInvoiceBuild buildEInvoice(const InvoiceSource& src) {
  EInvoiceBuild out;
  EInvoice& inv = out.invoice;
  std::vector<std::string> missing;
  inv.number = readable(src.number);
  if (inv.number.empty()) missing.push_back("Rechnungsnummer fehlt");
  if (!readDate(src.date, inv.issue_date)) {
    missing.push_back("Rechnungsdatum ungültig");
    inv.issue_date = {1970, 1, 1};
  }

  // The lines, and the net amount added up as the position list adds it.
  double net = 0;
  std::string notes;
  for (const LineRecord& rec : src.records) {
    if (rec.position == kDeletionMark) continue;
    const double amount = parseNumber(rec.amount);
    net += amount;
    ParsedLine p = parseDescription(rec.description);
    const std::int64_t cents = printedCents(amount);
    if (!p.priced && cents != 0) {
      // An amount without quantity and price: one of it, so the totals still agree.
      p.priced = true;
      p.quantity = "1.00";
      p.price = formatAmount(amount < 0 ? -amount : amount, 2);
      p.unit.clear();
    }
    if (!p.priced) {
      addLine(inv.lines.empty() ? notes : inv.lines.back().description, readable(p.text));
      continue;
    }
    EInvoiceLine line;
    line.id = static_cast<int>(inv.lines.size()) + 1;
    line.name = readable(p.text);
    if (line.name.empty()) line.name = "Position " + std::to_string(line.id);
    line.unit_code = unitCode(p.unit);
    line.amount = cents;
    std::int64_t quantity = hundredths(p.quantity), price = hundredths(p.price);
    if (quantity < 0) quantity = -quantity;
    if (price < 0) price = -price;
    // The price stays positive; a credit shows in the quantity.
    const bool negative = cents < 0 || (cents == 0 && (hundredths(p.quantity) < 0) != (hundredths(p.price) < 0));
    line.quantity = negative ? -quantity : quantity;
    line.net_price = price;
    inv.lines.push_back(line);
  }
  const DeliveryDates delivery = deliveryDates(src.records, inv.issue_date);
  inv.delivery_date = delivery.last;
  inv.has_period = delivery.period();
  inv.period_start = delivery.first;
  if (!notes.empty()) inv.notes.push_back(notes);
  if (inv.lines.empty()) missing.push_back("keine Position mit Menge und Preis");

  // Totals as printed: net and VAT, less the partial payments.
  const double vat = src.vat;
  const double gross = net + vat;
  double amount_due = gross;
  for (double paid : src.partial_payments) amount_due -= paid;
  inv.net = printedCents(net);
  inv.vat = printedCents(vat);
  inv.gross = printedCents(gross);
  inv.due = printedCents(amount_due);
  inv.has_prepaid = !src.partial_payments.empty();
  inv.prepaid = inv.has_prepaid ? inv.gross - inv.due : 0;
  inv.vat_percent = src.vat_percent;
  inv.vat_category = src.vat_percent == 0 ? "E" : "S";
  if (src.vat_percent == 0) inv.exemption_reason = src.seller[SellerField::ExemptionText];

  // Payment terms and due date.
  inv.payment_terms = paymentTerms(src.note);
  inv.due_date = paymentDueDate(inv.issue_date, src.note, src.dunning_delay_days);

  // The parties.
  inv.seller = sellerOf(src.seller);
  if (src.customer_number >= 1) inv.buyer.id = integerText(toInt32(src.customer_number));
  inv.buyer.name = readable(src.name);
  inv.buyer.address = addressOf(src.street, src.plz_ort);
  if (inv.buyer.name.empty()) missing.push_back("Name des Kunden fehlt");

  std::string seller_missing = missingSellerData(src.seller, src.vat_percent);
  for (const auto& line : missing) out.missing += (out.missing.empty() ? "" : "|") + line;
  if (!seller_missing.empty()) out.missing += (out.missing.empty() ? "" : "|") + seller_missing;
  return out;
}

std::vector<LineRecord> documentRecords(const std::string& dos_path) {
  std::vector<LineRecord> records;
  for (std::int32_t n = 1;; ++n) {
    LineRecord rec = readLineRecord(dos_path, n);
    if (rec.position == kEndMarker) return records;
    records.push_back(std::move(rec));
  }
}

}  // namespace orv
