#pragma once
// A customer's e-invoice data, kept beside the customer file in
// C:\FK\KERECH.RDM (UTF-8, CR LF, one line per customer that has any:
// number;buyer reference;e-mail;format;country;VAT ID). A missing file or
// line means empty fields; a damaged line counts as empty.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

inline constexpr const char* kCustomerEInvoicePath = "C:\\FK\\KERECH.RDM";
inline constexpr std::size_t kCustomerEInvoiceLineMax = 1024;             // bytes, without the line end
inline constexpr std::size_t kCustomerEInvoiceFileMax = 4 * 1024 * 1024;  // a larger file is not rewritten

enum class EInvoiceFormat { Zugferd, XRechnung };

struct CustomerEInvoiceData {
  std::string buyer_reference;  // BT-10: Leitweg-ID or the buyer's reference
  std::string email;            // BT-49, scheme EM
  EInvoiceFormat format = EInvoiceFormat::Zugferd;
  std::string country;  // ISO 3166 two letters, "" for DE
  std::string vat_id;   // BT-48
  bool operator==(const CustomerEInvoiceData&) const = default;
};

// The data of customer `number` (all empty for none, 0 or unreadable). The
// first read in a run that meets damaged lines names them on standard error.
CustomerEInvoiceData readCustomerEInvoiceData(std::int64_t number);

// Sets the data of customer `number` (all empty removes its line); the file
// is rewritten through a temporary file and a rename. Every other line stays
// as it was, a damaged one too. Failure when the file cannot be rewritten.
void writeCustomerEInvoiceData(std::int64_t number, const CustomerEInvoiceData& data);

// The pure rules of the file, open for tests.
// One line without its end; false (and nothing set) for a damaged one: not
// six fields, a field that is not UTF-8 or holds a control character, a bad
// number, format or country, longer than kCustomerEInvoiceLineMax.
bool parseCustomerEInvoiceLine(const std::string& line, std::int64_t& number, CustomerEInvoiceData& data);
// The line for the data, without its end.
std::string customerEInvoiceLine(std::int64_t number, const CustomerEInvoiceData& data);
// The data of `number` in the file's bytes; the numbers (from 1) of its damaged lines.
CustomerEInvoiceData customerEInvoiceDataIn(const std::string& bytes, std::int64_t number,
                                            std::vector<long>* damaged_lines = nullptr);
// The file's bytes with the data of `number` set (in place of its first line,
// or added at the end) and its other lines of that number taken out.
std::string withCustomerEInvoiceData(const std::string& bytes, std::int64_t number, const CustomerEInvoiceData& data);

}  // namespace orv
