#include "flow/customer_einvoice_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string_view>

#include "services/core/control.h"
#include "services/core/messages.h"
#include "services/dos/atomic_file.h"
#include "services/dos/drives.h"
#include "services/text/utf8_text.h"

namespace orv {
namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr int kFieldCount = 6;

// Damaged lines are named once in a run, however often the file is read
// (a restart keeps it, as the user has been told).
bool damage_said = false;

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ';')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool readNumber(const std::string& text, std::int64_t& number) {
  if (text.empty() || text.size() > 10) return false;
  std::int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > std::numeric_limits<std::int32_t>::max()) return false;
  number = n;
  return true;
}

// Calls `each(line, line_number)` for every line of the bytes (a BOM and the
// line ends taken off); the last line may lack its end.
template <typename Each>
void forEachLine(const std::string& bytes, Each each) {
  std::string_view rest(bytes);
  if (rest.substr(0, 3) == kBom) rest.remove_prefix(3);
  for (long n = 1; !rest.empty(); ++n) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line, n);
  }
}

// The file's bytes, at most one more than the file limit; "" for none.
std::string readFileBytes(bool& readable) {
  std::string bytes;
  readable = true;
  try {
    OpenedFile f = openDosPath(kCustomerEInvoicePath, O_RDONLY);
    if (!f.fd.valid() && errno != ENOENT) readable = false;
    if (f.fd.valid()) {
      char buf[65536];
      for (ssize_t n; bytes.size() <= kCustomerEInvoiceFileMax && (n = ::read(f.fd.get(), buf, sizeof buf)) != 0;) {
        if (n < 0) {
          if (errno == EINTR) continue;
          readable = false;
          break;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
      }
    }
  } catch (const Failure&) {
    readable = false;  // drive not ready, or not a file the drive layer opens
  }
  return bytes;
}

void sayDamage(const std::vector<long>& lines) {
  if (lines.empty() || damage_said) return;
  damage_said = true;
  std::string list;
  for (std::size_t i = 0; i < lines.size() && i < 5; ++i) list += (i ? ", " : "") + std::to_string(lines[i]);
  if (lines.size() > 5) list += " und weitere";
  writeToStderr({"orvantikus: ", kCustomerEInvoicePath, ": ", lines.size() == 1 ? "Zeile " : "Zeilen ", list,
                 " beschädigt, als leer gelesen\n"});
}

}  // namespace

bool parseCustomerEInvoiceLine(const std::string& line, std::int64_t& number, CustomerEInvoiceData& data) {
  if (line.size() > kCustomerEInvoiceLineMax || utf8Characters(line) < 0) return false;
  const std::vector<std::string> f = fieldsOf(line);
  if (f.size() != kFieldCount) return false;
  std::int64_t n = 0;
  if (!readNumber(f[0], n)) return false;
  CustomerEInvoiceData d;
  d.buyer_reference = f[1];
  d.email = f[2];
  const std::string format = upper(f[3]);
  if (format == "XRECHNUNG")
    d.format = EInvoiceFormat::XRechnung;
  else if (!format.empty() && format != "ZUGFERD")
    return false;
  if (!f[4].empty() && (f[4].size() != 2 || !isLetter(f[4][0]) || !isLetter(f[4][1]))) return false;
  d.country = upper(f[4]);
  d.vat_id = f[5];
  number = n;
  data = d;
  return true;
}

std::string customerEInvoiceLine(std::int64_t number, const CustomerEInvoiceData& d) {
  return std::to_string(number) + ";" + d.buyer_reference + ";" + d.email + ";" +
         (d.format == EInvoiceFormat::XRechnung ? "XRECHNUNG" : "ZUGFERD") + ";" + d.country + ";" + d.vat_id;
}

CustomerEInvoiceData customerEInvoiceDataIn(const std::string& bytes, std::int64_t number,
                                            std::vector<long>* damaged_lines) {
  CustomerEInvoiceData found;
  bool have = false;
  forEachLine(bytes, [&](std::string_view line, long n) {
    if (line.empty()) return;
    std::int64_t at = 0;
    CustomerEInvoiceData d;
    if (!parseCustomerEInvoiceLine(std::string(line), at, d)) {
      if (damaged_lines) damaged_lines->push_back(n);
      return;
    }
    if (at == number && !have) found = d, have = true;
  });
  return found;
}

std::string withCustomerEInvoiceData(const std::string& bytes, std::int64_t number, const CustomerEInvoiceData& data) {
  const bool remove = data == CustomerEInvoiceData{};
  std::string out;
  bool placed = remove;
  forEachLine(bytes, [&](std::string_view line, long) {
    if (line.empty()) return;
    std::int64_t at = 0;
    CustomerEInvoiceData d;
    if (parseCustomerEInvoiceLine(std::string(line), at, d) && at == number) {
      if (!placed) out += customerEInvoiceLine(number, data) + "\r\n";
      placed = true;
      return;
    }
    out.append(line).append("\r\n");
  });
  if (!placed) out += customerEInvoiceLine(number, data) + "\r\n";
  // A byte order mark stays, and a line beginning with one's bytes does not
  // become the file's start, where the mark is taken off before reading.
  if (bytes.compare(0, 3, kBom) == 0 || out.compare(0, 3, kBom) == 0) out.insert(0, kBom);
  return out;
}

CustomerEInvoiceData readCustomerEInvoiceData(std::int64_t number) {
  if (number < 1) return {};
  bool readable = true;
  const std::string bytes = readFileBytes(readable);
  std::vector<long> damaged;
  CustomerEInvoiceData data = customerEInvoiceDataIn(bytes.substr(0, kCustomerEInvoiceFileMax), number, &damaged);
  // A file cut at the limit ends in a line that was not read whole.
  if (bytes.size() > kCustomerEInvoiceFileMax && damaged.empty()) damaged.push_back(1);
  sayDamage(damaged);
  return data;
}

void writeCustomerEInvoiceData(std::int64_t number, const CustomerEInvoiceData& data) {
  if (number < 1) fail("no such customer number");
  bool readable = true;
  const std::string bytes = readFileBytes(readable);
  // What cannot be read whole is not replaced: its lines would be lost.
  if (!readable || bytes.size() > kCustomerEInvoiceFileMax) fail("customer e-invoice file not readable");
  const OpenedFile f = openDosPath(kCustomerEInvoicePath, O_RDONLY);  // the name on disk, whatever its case
  writeFileAtomicallyAt(f.dir_fd, f.name, withCustomerEInvoiceData(bytes, number, data));
}

}  // namespace orv
