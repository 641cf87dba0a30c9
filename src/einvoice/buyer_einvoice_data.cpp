/*
 * Checks the e-invoice fields typed for a customer and copies the stored ones into an invoice.
 * Typing goes through buyerFieldError, which picks the rule for the field and answers with the
 * refusal text or "". When an invoice is made, applyBuyerEInvoiceData fills it and hands on the
 * gaps found by missingXRechnungData, which tests the stored reference and e-mail again. Nothing
 * is kept between calls.
 */
#include "einvoice/buyer_einvoice_data.h"

#include "einvoice/invoice_builder.h"
#include "flow/document.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"
#include "services/text/utf8_text.h"

namespace orv {
namespace {

// Plain ASCII tests, so the bytes of a UTF-8 umlaut count as neither digit nor letter, whatever
// the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Changes a to z only; the bytes of multi-byte characters stay as they are, so UTF-8 text is not
// damaged.
std::string upper(std::string s) {
  for (char& c : s) c = upper(c);
  return s;
}

std::string withoutBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

// The parts of a text between its separators.
std::vector<std::string> partsOf(const std::string& s, char separator = '-') {
  // Starting with one part means the result is never empty: "" gives one empty part, "12--62"
  // gives "12", "" and "62".
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

bool allDigits(const std::string& s) {
  for (char c : s)
    if (!isDigit(c)) return false;
  // An empty text fails, so leitwegShape refuses an ID whose first or last part is missing.
  return !s.empty();
}

bool lettersOrDigits(const std::string& s) {
  for (char c : s)
    if (!isDigit(c) && !isLetter(c)) return false;
  return !s.empty();
}

// The parts of a Leitweg-ID in their lengths, whatever its check digits.
bool leitwegShape(const std::string& s) {
  const std::vector<std::string> parts = partsOf(s);
  if (parts.size() < 2 || parts.size() > 3) return false;
  const std::string& coarse = parts.front();
  const std::string& check = parts.back();
  if (!allDigits(coarse) || coarse.size() < 2 || coarse.size() > 12) return false;
  if (!allDigits(check) || check.size() != 2) return false;
  // parts[1] is the fine address only when there are three parts; with two it is the check digits,
  // already tested above.
  return parts.size() == 2 || (lettersOrDigits(parts[1]) && parts[1].size() <= 30);
}

// The customer's country as used: an empty one is DE.
std::string countryOf(const CustomerEInvoiceData& buyer) { return buyer.country.empty() ? "DE" : upper(buyer.country); }

}  // namespace

std::string buyerFieldLabel(BuyerField f) {
  // Indexed by the enum's value, so the order here must follow BuyerField.
  static const char* const kLabels[kBuyerFieldCount] = {"Leitweg-ID / Referenz", "E-Mail", "Format", "Land",
                                                        "USt-IdNr."};
  return kLabels[static_cast<int>(f)];
}

bool validLeitwegId(const std::string& s) {
  // The shape goes first because the loop below takes whatever is neither digit nor "-" for a
  // letter.
  if (!leitwegShape(s)) return false;
  // Taking the remainder at each character keeps the value small enough for an int at the full
  // length. "12-62" runs 1, 12, 126 % 97 = 29, 292 % 97 = 1 and is valid. A letter moves the
  // number up two places, since its value has two digits.
  int rest = 0;
  for (char c : s) {
    if (isDigit(c))
      rest = (rest * 10 + (c - '0')) % 97;
    else if (c != '-')
      rest = (rest * 100 + (upper(c) - 'A' + 10)) % 97;
  }
  return rest == 1;
}

bool looksLikeLeitwegId(const std::string& s) {
  // The shortest ID, "12-62", has five characters; the size test also keeps the index size() - 3
  // in range.
  if (s.size() < 5 || !isDigit(s[0]) || s[s.size() - 3] != '-' || !isDigit(s[s.size() - 2]) || !isDigit(s.back()))
    return false;
  std::size_t i = 0;
  while (i < s.size() && isDigit(s[i])) ++i;
  if (i >= s.size() || s[i] != '-') return false;
  for (char c : s)
    if (c != '-' && !isDigit(c) && !isLetter(c)) return false;
  return true;
}

bool readEInvoiceFormat(const std::string& typed, EInvoiceFormat& format) {
  const std::string t = upper(withoutBlanks(typed));
  if (t.empty() || t == "Z" || t == "ZUGFERD") {
    format = EInvoiceFormat::Zugferd;
    return true;
  }
  if (t == "X" || t == "XRECHNUNG") {
    format = EInvoiceFormat::XRechnung;
    return true;
  }
  return false;
}

std::string eInvoiceFormatName(EInvoiceFormat format) {
  return format == EInvoiceFormat::XRechnung ? "XRechnung" : "ZUGFeRD";
}

std::string buyerFieldError(BuyerField f, const std::string& value, const std::string& country) {
  const std::string label = buyerFieldLabel(f);
  // Counts characters instead of bytes, so an umlaut counts once towards the limit. The message
  // below spells out 70 and has to change together with kSellerFieldMax.
  const long length = utf8Characters(value);
  if (length < 0) return label + ": unzulässige Zeichen";
  if (length > kSellerFieldMax) return label + ": höchstens 70 Zeichen";
  // The file's fields are separated by it.
  if (value.find(';') != std::string::npos) return label + ": ohne Semikolon";
  // Each field may be left empty; what XRechnung needs beyond that is asked by
  // missingXRechnungData.
  if (value.empty()) return "";
  switch (f) {
    case BuyerField::Reference:
      // A reference of another kind passes unchecked. "12-63" is refused for its check digits
      // (remainder 2), "1-A-62" for its form, as its first part has one digit.
      if (!looksLikeLeitwegId(value) || validLeitwegId(value)) return "";
      return leitwegShape(value) ? "Leitweg-ID: Prüfziffer stimmt nicht" : "Leitweg-ID: Form ungültig";
    case BuyerField::Email: return validEmail(value) ? "" : label + ": ohne @";
    case BuyerField::Format: {
      EInvoiceFormat format;
      return readEInvoiceFormat(value, format) ? "" : label + ": Z (ZUGFeRD) oder X (XRechnung)";
    }
    case BuyerField::Country: return validCountryCode(value) ? "" : label + ": zwei Buchstaben (z.B. AT)";
    case BuyerField::VatId: {
      const std::string c = country.empty() ? "DE" : upper(country);
      const std::string prefix = c == "GR" ? "EL" : c;  // Greece's VAT IDs begin with EL
      // Blanks and small letters are forgiven: "de 123456789" is tested as "DE123456789".
      // applyBuyerEInvoiceData normalises the same way, so the invoice carries the form tested
      // here.
      const std::string id = upper(withoutBlanks(value));
      if (!validVatId(id)) return label + ": zwei Buchstaben und 2 bis 13 Zeichen";
      return id.substr(0, 2) == prefix ? "" : label + ": beginnt mit " + prefix;
    }
  }
  return "";
}

std::vector<std::string> missingXRechnungData(const CustomerEInvoiceData& buyer, const SellerData& seller,
                                              const EInvoiceAddress& buyer_address) {
  std::vector<std::string> lines;
  if (buyer.format != EInvoiceFormat::XRechnung) return lines;
  // A value the address manager would refuse (a file edited by hand) is as good as missing.
  if (buyer.buyer_reference.empty())
    lines.push_back("Leitweg-ID fehlt");
  else if (looksLikeLeitwegId(buyer.buyer_reference) && !validLeitwegId(buyer.buyer_reference))
    lines.push_back("Leitweg-ID ungültig");
  if (buyer.email.empty())
    lines.push_back("E-Mail des Kunden fehlt");
  else if (!validEmail(buyer.email))
    lines.push_back("E-Mail des Kunden ungültig");
  // The address is the invoice's own, not part of the customer's e-invoice data.
  if (buyer_address.postcode.empty()) lines.push_back("PLZ des Kunden fehlt");
  if (buyer_address.city.empty()) lines.push_back("Ort des Kunden fehlt");
  for (SellerField f : {SellerField::Contact, SellerField::Phone, SellerField::Email, SellerField::Iban})
    if (seller[f].empty()) lines.push_back(sellerFieldLabel(f) + " fehlt");
  return lines;
}

std::vector<std::string> applyBuyerEInvoiceData(EInvoice& inv, const CustomerEInvoiceData& buyer,
                                                const SellerData& seller) {
  inv.buyer_reference = buyer.buyer_reference;
  inv.buyer.email = buyer.email;
  inv.buyer.vat_id = upper(withoutBlanks(buyer.vat_id));
  // Without a country of its own the customer keeps the one already in the invoice.
  if (!buyer.country.empty()) inv.buyer.address.country = countryOf(buyer);
  if (buyer.format == EInvoiceFormat::XRechnung) inv.guideline = EInvoiceGuideline::XRechnung;
  // Gaps are only reported: the invoice has been filled by now either way.
  return missingXRechnungData(buyer, seller, inv.buyer.address);
}

}  // namespace orv
