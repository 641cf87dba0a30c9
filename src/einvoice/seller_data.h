#pragma once
// The seller's own data for e-invoices: C:\FK\ERECH.RDM, UTF-8 text with
// CR LF, one field a line. Code page 437 has no section sign, which the
// exemption text needs, hence UTF-8 here unlike the other data files.
#include <array>
#include <string>
#include <vector>

namespace orv {

inline constexpr const char* kSellerFile = "C:\\FK\\ERECH.RDM";
inline constexpr int kSellerFieldMax = 70;  // characters, not bytes

enum class SellerField {
  Name,
  Street,
  Postcode,
  City,
  Country,
  VatId,
  TaxNumber,
  Contact,
  Phone,
  Email,
  Iban,
  Bic,
  AccountHolder,
  ExemptionText
};
inline constexpr int kSellerFieldCount = 14;

struct SellerData {
  std::array<std::string, kSellerFieldCount> fields;  // UTF-8, in file order
  std::string& operator[](SellerField f) { return fields[static_cast<std::size_t>(f)]; }
  const std::string& operator[](SellerField f) const { return fields[static_cast<std::size_t>(f)]; }
};

// The fields of the file's bytes. Missing lines are empty fields; a line that
// is not UTF-8, holds control characters or is longer than a field may be
// counts as empty. Never fails, whatever the bytes.
SellerData parseSellerData(const std::string& bytes);
// The file's bytes for the fields: 14 lines, each ended by CR LF.
std::string formatSellerData(const SellerData& data);
// Reads C:\FK\ERECH.RDM; a missing or unreadable file gives empty fields.
SellerData readSellerData();
// Replaces C:\FK\ERECH.RDM whole (temporary name, flush, rename); Failure when that fails.
void writeSellerData(const SellerData& data);

// The German name of a field, as alerts and the editor show it.
std::string sellerFieldLabel(SellerField f);
// The country as used: an empty field is DE.
std::string sellerCountry(const SellerData& data);

// Field rules (the value as typed, UTF-8). An empty optional field passes.
bool validCountryCode(const std::string& s);  // two letters A-Z
bool validVatId(const std::string& s);        // a country's two letters (or EL), then 2 to 13 letters or digits
bool validIban(const std::string& s);         // ISO 13616: check digits by mod 97; blanks ignored
bool validEmail(const std::string& s);        // has an "@"
// The alert text (UTF-8) refusing a typed value for a field, "" when it is accepted.
std::string sellerFieldError(SellerField f, const std::string& value);

// What keeps an e-invoice from being written, as German lines joined by "|"
// (UTF-8, e.g. "USt-IdNr. oder Steuernummer fehlt"); "" when nothing does.
// At a VAT rate of 0 the exemption text is needed too.
std::string missingSellerData(const SellerData& data, int vat_percent);
// Reasons as the lines of an alert, joined by "|": at most four, the fourth
// "und weitere Angaben" where there are more.
std::string alertReasonLines(std::vector<std::string> lines);

}  // namespace orv
