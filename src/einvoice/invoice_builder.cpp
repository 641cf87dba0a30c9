/*
 * Turns the stored data of an invoice into the structured e-invoice in two steps. issuedInvoiceOf
 * converts the code page 437 texts to UTF-8 and adds up the totals; buildEInvoice then forms
 * lines, dates, parties and terms from that IssuedInvoice. Gaps do not stop the build: their
 * German descriptions gather in a list that ends up in the result's missing text, next to an
 * invoice filled as far as possible. Money is held in cents and quantities in hundredths, so a
 * quantity of 100 means one.
 */
#include "einvoice/invoice_builder.h"

#include <cstdio>

#include "einvoice/buyer_einvoice_data.h"
#include "einvoice/invoice_dates.h"
#include "einvoice/postal_place.h"
#include "einvoice/printed_amounts.h"
#include "flow/description_layout.h"
#include "flow/invoice_register.h"
#include "services/dos/clock.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

std::string trimmed(const std::string& s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string rightTrimmed(std::string s) {
  // For an empty or blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
  // is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A text as the reader sees it: the glyphs of code page 437 (those of the
// bytes below 20h too), so no control character reaches the XML.
std::string readable(const std::string& cp437) { return trimmed(cp437ToUtf8(cp437)); }

// Blank lines are dropped, and the line feed goes between lines only, so the joined text neither
// begins nor ends with one.
void addLine(std::string& joined, const std::string& line) {
  if (line.empty()) return;
  if (!joined.empty()) joined += "\n";
  joined += line;
}

// Any Gregorian date (the clock's own check keeps to the years it can set).
bool realDate(int y, int m, int d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be checked before it serves as an index into kDays below.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool readDate(const std::string& text, EInvoiceDate& out) {
  int d = 0, m = 0, y = 0;
  // The length test demands leading zeros and a four-digit year: "1.2.2027" fails. "31.02.2027"
  // passes sscanf, but realDate refuses it. On failure out keeps its old value.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%2d.%2d.%4d", &d, &m, &y) != 3 || !realDate(y, m, d))
    return false;
  out = {y, m, d};
  return true;
}

EInvoiceAddress addressOf(const std::string& street, const std::string& plz_ort) {
  EInvoiceAddress a;
  a.street = trimmed(street);
  const PostalPlace place = postalPlace(plz_ort);
  a.postcode = place.postcode;
  a.city = place.city;
  a.country = place.country;
  return a;
}

std::string withoutBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

// Changes ASCII letters only, so the bytes of a UTF-8 umlaut stay intact whatever the locale.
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

std::string paymentTerms(const IssuedInvoice& issued) {
  // Without a note there are no terms at all, not even the discount line.
  if (issued.note.empty()) return "";
  std::string terms;
  for (const auto& line : issued.note) terms += line + "\n";
  if (issued.discount_percent == 0) return terms;
  // Last, and ended by a line feed, as receivers read the discount.
  return terms + discountTermsLine(issued.discount_days, issued.discount_percent) + "\n";
}

// What the seller owes the buyer: the amounts positive as the norm wants
// them (each line's sign turned with them), no transfer to the seller.
void creditNoteOf(EInvoice& inv) {
  inv.type_code = "381";
  for (EInvoiceLine& l : inv.lines) {
    // The price is positive already, so quantity and amount turn together and still agree: -200 at
    // 1500 with -3000 becomes 200 at 1500 with 3000. A line that ran against the credit turns
    // negative.
    l.quantity = -l.quantity;
    l.amount = -l.amount;
  }
  inv.net = -inv.net;
  inv.vat = -inv.vat;
  inv.gross = -inv.gross;
  inv.due = -inv.due;
  inv.prepaid = -inv.prepaid;
  inv.seller.iban.clear();
  inv.seller.bic.clear();
  inv.seller.account_holder.clear();
}

// The original's amounts, positive as issued, as owed to the buyer: type
// 381 naming the invoice it corrects, no transfer to the seller.
void cancellationOf(EInvoice& inv, const IssuedInvoice& src, const EInvoiceDate& cancelled_date) {
  inv.type_code = "381";
  inv.preceding_number = trimmed(src.cancels);
  inv.preceding_date = cancelled_date;
  if (!src.reason.empty()) inv.notes.push_back("Grund: " + src.reason);
  inv.seller.iban.clear();
  inv.seller.bic.clear();
  inv.seller.account_holder.clear();
}

}  // namespace

bool lineDate(const std::string& field, int reference_year, EInvoiceDate& out) {
  const std::string text = trimmed(field);
  int d = 0, m = 0, y = 0;
  char rest = 0;
  if (text.size() == 8) {
    // The trailing %c catches leftovers: "1.2.2027" also has 8 characters, but its year stops at
    // "20" and the next digit makes the count 4, not 3.
    if (std::sscanf(text.c_str(), "%2d.%2d.%2d%c", &d, &m, &y, &rest) != 3) return false;
    // The two digits take the century of the reference year, and more than 20 years ahead falls
    // back by 100. With 2027, "47" gives 2047 and "48" gives 1948.
    y += reference_year - reference_year % 100;
    if (y > reference_year + 20) y -= 100;
  } else if (text.size() != 10 || std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &d, &m, &y, &rest) != 3) {
    return false;
  }
  // sscanf also accepts blanks and signs before a number, so "01. 2.2027" gets this far; the fixed
  // dots and the character set refuse it. Both lengths let through above make the two indexes
  // valid.
  if (text[2] != '.' || text[5] != '.' || text.find_first_not_of("0123456789.") != std::string::npos ||
      !realDate(y, m, d))
    return false;
  out = {y, m, d};
  return true;
}

EInvoiceDate addDays(const EInvoiceDate& date, int days) {
  // Days since 1970-01-01 back to a civil date (proleptic Gregorian).
  std::int64_t z = daysFromCivil(date.year, date.month, date.day) + days + 719468;
  // Division truncates toward zero, so a negative count is shifted first to make the 400-year era
  // round down. That keeps doe within 0 to 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March, which puts the leap day at the end of the year. 11 February is
  // day 347: mp = 1737 / 153 = 11, the day 347 - 337 + 1 = 11, the month 11 - 9 = 2, and the year
  // goes up by one because January and February belong to the next.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

// The percentage is whole, so the decimals are fixed: 14 days and 2 percent give
// "#SKONTO#TAGE=14#PROZENT=2.00#".
std::string discountTermsLine(int days, int percent) {
  return "#SKONTO#TAGE=" + std::to_string(days) + "#PROZENT=" + std::to_string(percent) + ".00#";
}

IssuedInvoice issuedInvoiceOf(const InvoiceSource& src) {
  IssuedInvoice r;
  r.number = readable(src.number);
  r.date = src.date;
  r.copy = src.copy;
  // Anything below 1 becomes 0, for which buildEInvoice leaves out the buyer's id.
  r.customer_number = src.customer_number >= 1 ? toInt32(src.customer_number) : 0;
  r.name = rightTrimmed(cp437ToUtf8(src.name));
  r.street = rightTrimmed(cp437ToUtf8(src.street));
  r.plz_ort = rightTrimmed(cp437ToUtf8(src.plz_ort));
  r.lines = issuedLines(src.records);
  // Net, gross and the amount due as the totals add and print them.
  double net = 0;
  for (const LineRecord& rec : src.records)
    if (rec.position != kDeletionMark && rec.position != kEndMarker) net += parseNumber(rec.amount);
  const double gross = net + src.vat;
  double amount_due = gross;
  for (std::size_t i = 0; i < src.partial_payments.size(); ++i) {
    const double paid = src.partial_payments[i];
    amount_due -= paid;
    // There may be fewer dates than payments; a payment without one gets an empty date.
    r.payments.push_back({i < src.payment_dates.size() ? cp437ToUtf8(src.payment_dates[i]) : "", amountCents(paid)});
  }
  r.net = amountCents(net);
  // Each total is rounded from its own unrounded sum, not added up from cents that were rounded
  // before.
  r.vat_total = amountCents(src.vat);
  r.gross = amountCents(gross);
  r.due = amountCents(amount_due);
  r.vat.push_back({src.vat_percent, r.net, r.vat_total});
  // The amount left after the payments decides; exactly zero does not make a credit note.
  if (r.due < 0) r.kind = IssuedKind::CreditNote;
  if (src.note.printed) {
    for (const auto& line : src.note.lines) r.note.push_back(cp437ToUtf8(line));
    r.discount_percent = src.note.percent;
    r.discount_days = src.note.days;
    r.thirty_day_line = src.note.thirty_day_line;
  }
  return r;
}

EInvoiceBuild buildEInvoice(const IssuedInvoice& src, const SellerData& seller, std::int32_t dunning_delay_days,
                            const CustomerEInvoiceData& buyer) {
  EInvoiceBuild out;
  EInvoice& inv = out.invoice;
  std::vector<std::string> missing;
  inv.number = trimmed(src.number);
  if (inv.number.empty()) missing.push_back("Rechnungsnummer fehlt");
  if (!readDate(src.date, inv.issue_date)) {
    missing.push_back("Rechnungsdatum ungültig");
    // A stand-by date, so that the delivery and due dates below still start from a real day; the
    // entry in missing marks the invoice as incomplete.
    inv.issue_date = {1970, 1, 1};
  }

  std::string notes;
  for (const IssuedLine& l : src.lines) {
    const std::string text = trimmed(l.text);
    // A row with neither price nor amount is plain text: it continues the description of the line
    // before it, or goes to the notes when no line has come yet.
    if (!l.priced && l.amount == 0) {
      addLine(inv.lines.empty() ? notes : inv.lines.back().description, text);
      continue;
    }
    EInvoiceLine line;
    // Counts the lines kept, so text rows leave no gaps in the numbering.
    line.id = static_cast<int>(inv.lines.size()) + 1;
    line.name = text;
    if (line.name.empty()) line.name = "Position " + std::to_string(line.id);
    line.amount = l.amount;
    // An amount without quantity and price: one of it, so the totals still agree.
    std::int64_t quantity = l.priced ? l.quantity : 100, price = l.priced ? l.price : l.amount;
    line.unit_code = unitCode(l.priced ? l.unit : "");
    // Compared before both are made positive, because with an amount of 0 only these signs tell
    // the direction. Quantity -200 at price 1500 stays -200; if both are negative and the amount
    // is positive, the quantity becomes 200.
    const bool signs_differ = (quantity < 0) != (price < 0);
    if (quantity < 0) quantity = -quantity;
    if (price < 0) price = -price;
    // The price stays positive; a credit shows in the quantity.
    const bool negative = l.amount < 0 || (l.amount == 0 && signs_differ);
    line.quantity = negative ? -quantity : quantity;
    line.net_price = price;
    inv.lines.push_back(line);
  }
  // A cancellation delivers nothing of its own: its lines' dates read as the original's.
  const bool cancellation = src.kind == IssuedKind::Cancellation;
  EInvoiceDate cancelled_date;
  if (cancellation && !readDate(src.cancels_date, cancelled_date)) missing.push_back("Datum der Rechnung ungültig");
  if (cancellation && trimmed(src.cancels).empty()) missing.push_back("stornierte Rechnung fehlt");
  const DeliveryDates delivery = deliveryDates(src.lines, cancellation ? cancelled_date : inv.issue_date);
  inv.delivery_date = delivery.last;
  inv.has_period = delivery.period();
  inv.period_start = delivery.first;
  if (!notes.empty()) inv.notes.push_back(notes);
  if (inv.lines.empty()) missing.push_back("keine Position mit Menge und Preis");

  inv.net = src.net;
  inv.vat = src.vat_total;
  inv.gross = src.gross;
  inv.due = src.due;
  inv.has_prepaid = !src.payments.empty();
  // Taken as a difference, not as the sum of the payments, so gross less prepaid equals the amount
  // due to the cent even where single payments were rounded.
  inv.prepaid = inv.has_prepaid ? inv.gross - inv.due : 0;
  // An invoice without a VAT entry counts as 0 percent, and so gets category E and the seller's
  // exemption text.
  const int vat_percent = src.vat.empty() ? 0 : src.vat.front().percent;
  inv.vat_percent = vat_percent;
  inv.vat_category = vat_percent == 0 ? "E" : "S";
  if (vat_percent == 0) inv.exemption_reason = seller[SellerField::ExemptionText];

  // Payment terms and due date.
  inv.payment_terms = paymentTerms(src);
  inv.due_date = paymentDueDate(inv.issue_date, noteChoiceOf(src), dunning_delay_days);

  // The parties.
  inv.seller = sellerOf(seller);
  if (src.customer_number >= 1) inv.buyer.id = std::to_string(src.customer_number);
  inv.buyer.name = trimmed(src.name);
  inv.buyer.address = addressOf(src.street, src.plz_ort);
  for (auto& line : applyBuyerEInvoiceData(inv, buyer, seller)) missing.push_back(line);
  if (inv.buyer.name.empty()) missing.push_back("Name des Kunden fehlt");

  if (auto why = amountsNotAsPrinted(inv, src.net / 100.0, src.vat_total / 100.0, src.gross / 100.0, src.due / 100.0);
      !why.empty())
    missing.push_back(why);

  // This has to follow the comparison above, which sets the invoice against the amounts of src
  // with their signs as issued: a due of -5000 must still be -5000 there and becomes 5000 only
  // here.
  if (src.kind == IssuedKind::CreditNote) creditNoteOf(inv);
  if (cancellation) cancellationOf(inv, src, cancelled_date);

  std::string seller_missing = missingSellerData(seller, vat_percent);
  // The bar goes in front of every entry but the first; what the seller's data lacks is added
  // last.
  for (const auto& line : missing) out.missing += (out.missing.empty() ? "" : "|") + line;
  if (!seller_missing.empty()) out.missing += (out.missing.empty() ? "" : "|") + seller_missing;
  return out;
}

// Goes through the IssuedInvoice, so both overloads share the same checks and line rules.
EInvoiceBuild buildEInvoice(const InvoiceSource& source) {
  return buildEInvoice(issuedInvoiceOf(source), source.seller, source.dunning_delay_days, source.buyer_data);
}

}  // namespace orv
