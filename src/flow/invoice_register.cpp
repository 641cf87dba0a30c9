/*
 * Turns issued invoices into blocks of tab-separated text lines, each sealed by a hash of its own
 * bytes, and reads them back from one append-only file. registerRecord builds a block through
 * RecordWriter; registerRecords finds the blocks, checks the hash and hands the lines to
 * parseRecord, so the two sides must agree on keys and field order. The lookups hold no state:
 * each call reads the whole file again. appendToRegister cuts an unfinished tail before it writes.
 */
#include "flow/invoice_register.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>

#include "flow/description_layout.h"
#include "services/core/control.h"
#include "services/dos/atomic_file.h"
#include "services/dos/drives.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"
#include "services/text/sha256.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr const char* kFormat = "1";
// These two words frame a record. No value can pass for one, because a value follows a tab and its
// line feeds are escaped, so it never begins a line.
constexpr const char* kFirstKey = "Beleg";
constexpr const char* kLastKey = "Ende";

// ---- writing ----

std::string escaped(const std::string& v) {
  // The backslash is escaped as well, so that a typed backslash followed by t comes back as those
  // two characters and not as a tab.
  std::string out;
  out.reserve(v.size());
  for (char c : v) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Builds the record line by line: key closes the line before it and starts the next, and the other
// calls add one tab and one value each. So key("MwSt").number(19) gives MwSt, a tab and 19.
class RecordWriter {
 public:
  RecordWriter& field(const std::string& v) {
    line_ += "\t" + escaped(v);
    return *this;
  }
  RecordWriter& cents(std::int64_t v) { return field(centsText(v)); }
  RecordWriter& number(std::int64_t v) { return field(std::to_string(v)); }
  RecordWriter& flag(bool v) { return field(v ? "1" : "0"); }
  RecordWriter& key(const char* k) {
    end();
    line_ = k;
    return *this;
  }
  // Closes the last line first, so that the hash covers every line with its line feed. The reader
  // hashes the same bytes, from the first key up to the start of the closing line.
  std::string finish() {
    end();
    return text_ + kLastKey + "\t" + sha256Hex(text_) + "\n";
  }

 private:
  // An empty line adds nothing, so the first key call leaves no blank line at the head of the
  // record.
  void end() {
    if (!line_.empty()) text_ += line_ + "\n";
    line_.clear();
  }
  std::string text_, line_;
};

// These words must match those in kindOf. A kind added without a case here would be written as
// "Rechnung".
const char* kindWord(IssuedKind k) {
  switch (k) {
    case IssuedKind::CreditNote: return "Gutschrift";
    case IssuedKind::Cancellation: return "Storno";
    default: return "Rechnung";
  }
}

// ---- reading ----

std::string unescaped(const std::string& v) {
  std::string out;
  out.reserve(v.size());
  // A backslash at the very end stays as it is, and one before any other character than t, n or r
  // gives that character, which is how a doubled backslash becomes single again.
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    const char c = v[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// Splits before unescaping, so that an escaped tab inside a value does not divide it. Empty fields
// are kept, and the result has at least one entry, so f[0] exists even for an empty line.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    out.push_back(unescaped(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

// Thrown by the field readers and caught in registerRecords, where it drops the one record and
// lets the reading go on.
struct Damaged {};

// The whole text must be the number: "", "12x" and a value beyond 64 bits all count as damage.
std::int64_t integerOf(const std::string& s) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) throw Damaged{};
  return v;
}

std::int64_t centsOf(const std::string& s) {
  std::int64_t v = 0;
  if (!twoDecimalCents(s, v)) throw Damaged{};
  return v;
}

bool flagOf(const std::string& s) {
  if (s != "0" && s != "1") throw Damaged{};
  return s == "1";
}

// The bounds keep the narrowing to int free of loss.
int smallOf(const std::string& s) {
  const std::int64_t v = integerOf(s);
  if (v < -100000 || v > 100000) throw Damaged{};
  return static_cast<int>(v);
}

// The fields of one line after its key; exactly `n` of them.
const std::vector<std::string>& expect(const std::vector<std::string>& f, std::size_t n) {
  // One more than n, because f[0] is the key; the first value is therefore [1].
  if (f.size() != n + 1) throw Damaged{};
  return f;
}

// Has no default, unlike kindWord: an unknown word rejects the record instead of passing it off as
// an invoice.
IssuedKind kindOf(const std::string& s) {
  if (s == "Rechnung") return IssuedKind::Invoice;
  if (s == "Gutschrift") return IssuedKind::CreditNote;
  if (s == "Storno") return IssuedKind::Cancellation;
  throw Damaged{};
}

// One record's lines between "Beleg" and "Ende" (both excluded); unknown keys
// are passed over, so that a later program's records still read.
IssuedInvoice parseRecord(const std::vector<std::string>& lines) {
  // A key that is absent leaves the member's start value, which is what registerRecord relies on
  // when it omits an optional line. Repeated keys such as "Zeile" or "Hinweis" add entries in file
  // order.
  IssuedInvoice r;
  for (const std::string& line : lines) {
    const auto f = fieldsOf(line);
    const std::string& k = f[0];
    if (k == "Nummer")
      r.number = expect(f, 1)[1];
    else if (k == "Datum")
      r.date = expect(f, 1)[1];
    else if (k == "Art")
      r.kind = kindOf(expect(f, 1)[1]);
    else if (k == "Zweitschrift")
      r.copy = flagOf(expect(f, 1)[1]);
    else if (k == "Titel")
      r.credit_note_title = expect(f, 1)[1] == "Gutschrift";
    else if (k == "Kunde")
      r.customer_number = integerOf(expect(f, 1)[1]);
    else if (k == "Name")
      r.name = expect(f, 1)[1];
    else if (k == "Strasse")
      r.street = expect(f, 1)[1];
    else if (k == "PlzOrt")
      r.plz_ort = expect(f, 1)[1];
    else if (k == "Zeile") {
      // The order is that of the writer and also of the members of IssuedLine, since the braces
      // fill them by position.
      expect(f, 7);
      r.lines.push_back({f[1], f[2], flagOf(f[3]), centsOf(f[4]), f[5], centsOf(f[6]), centsOf(f[7])});
    } else if (k == "MwSt") {
      expect(f, 3);
      r.vat.push_back({smallOf(f[1]), centsOf(f[2]), centsOf(f[3])});
    } else if (k == "Netto")
      r.net = centsOf(expect(f, 1)[1]);
    else if (k == "MwStBetrag")
      r.vat_total = centsOf(expect(f, 1)[1]);
    else if (k == "Brutto")
      r.gross = centsOf(expect(f, 1)[1]);
    else if (k == "Zahlung") {
      expect(f, 2);
      r.payments.push_back({f[1], centsOf(f[2])});
    } else if (k == "Hinweis")
      r.note.push_back(expect(f, 1)[1]);
    else if (k == "Skonto") {
      expect(f, 3);
      r.discount_percent = smallOf(f[1]);
      r.discount_days = smallOf(f[2]);
      r.thirty_day_line = flagOf(f[3]);
    } else if (k == "Faellig")
      r.due = centsOf(expect(f, 1)[1]);
    else if (k == "EDatei")
      r.einvoice_file = expect(f, 1)[1];
    else if (k == "ESha256")
      r.einvoice_sha256 = expect(f, 1)[1];
    else if (k == "Storniert") {
      expect(f, 2);
      r.cancels = f[1];
      r.cancels_date = f[2];
    } else if (k == "Grund")
      r.reason = expect(f, 1)[1];
  }
  return r;
}

// ---- the file ----

std::string readAll(int fd) {
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("register unreadable");
    if (n == 0) return text;
    text.append(buf, static_cast<std::size_t>(n));
  }
}

std::string rightTrimmed(std::string s) {
  // For blanks only, the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? "" : rightTrimmed(s.substr(b));
}

// Where the last whole record ends: after the last complete line of its key
// "Ende" (as registerRecords counts it, without reading the records).
std::size_t wholeLength(const std::string& text) {
  // Searches backwards from the end, so only the tail is looked at as a rule. The hash is not
  // checked: a damaged but finished record counts as whole and stays in the file.
  const std::string key = std::string(kLastKey) + "\t";
  for (std::size_t end = text.size(); end > 0;) {
    const auto at = text.rfind(key, end - 1);
    if (at == std::string::npos) return 0;
    const auto nl = text.find('\n', at);
    // The key must begin a line and the line must be finished. A field ending in "Ende" is
    // followed by a tab too, and a write cut off within the hash has no line feed; both send the
    // search further back.
    if ((at == 0 || text[at - 1] == '\n') && nl != std::string::npos) return nl + 1;
    if (at == 0) return 0;
    end = at;
  }
  return 0;
}

}  // namespace

std::string registerRecord(const IssuedInvoice& r) {
  RecordWriter w;
  w.key(kFirstKey).field(kFormat);
  w.key("Nummer").field(r.number);
  w.key("Datum").field(r.date);
  w.key("Art").field(kindWord(r.kind));
  w.key("Zweitschrift").flag(r.copy);
  // Optional lines are written only when set; their absence reads back as false or empty, so the
  // record survives the round trip.
  if (r.credit_note_title) w.key("Titel").field("Gutschrift");
  w.key("Kunde").number(r.customer_number);
  w.key("Name").field(r.name);
  w.key("Strasse").field(r.street);
  w.key("PlzOrt").field(r.plz_ort);
  for (const IssuedLine& l : r.lines)
    w.key("Zeile")
        .field(l.date)
        .field(l.text)
        .flag(l.priced)
        .cents(l.quantity)
        .field(l.unit)
        .cents(l.price)
        .cents(l.amount);
  for (const IssuedVat& v : r.vat) w.key("MwSt").number(v.percent).cents(v.net).cents(v.vat);
  w.key("Netto").cents(r.net);
  w.key("MwStBetrag").cents(r.vat_total);
  w.key("Brutto").cents(r.gross);
  for (const IssuedPayment& p : r.payments) w.key("Zahlung").field(p.text).cents(p.amount);
  for (const std::string& n : r.note) w.key("Hinweis").field(n);
  w.key("Skonto").number(r.discount_percent).number(r.discount_days).flag(r.thirty_day_line);
  w.key("Faellig").cents(r.due);
  if (!r.einvoice_file.empty()) w.key("EDatei").field(r.einvoice_file);
  if (!r.einvoice_sha256.empty()) w.key("ESha256").field(r.einvoice_sha256);
  if (!r.cancels.empty()) w.key("Storniert").field(r.cancels).field(r.cancels_date);
  if (!r.reason.empty()) w.key("Grund").field(r.reason);
  return w.finish();
}

std::vector<IssuedInvoice> registerRecords(const std::string& text, std::size_t* whole_length) {
  std::vector<IssuedInvoice> out;
  std::size_t record_start = std::string::npos, whole = 0;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const auto nl = text.find('\n', at);
    if (nl == std::string::npos) break;  // a line without its end: torn
    const std::string line = text.substr(at, nl - at);
    const std::size_t line_start = at;
    at = nl + 1;
    const std::string key = line.substr(0, line.find('\t'));
    if (key == kFirstKey) {
      // A new first key before the closing one starts afresh, so the lines of an unfinished record
      // never mix with the next.
      record_start = line_start;
      lines.clear();
      continue;
    }
    if (key != kLastKey) {
      lines.push_back(line);
      continue;
    }
    // Moved on before the hash check, so that a finished record with a wrong hash still counts in
    // the length, as in wholeLength.
    whole = at;
    if (record_start == std::string::npos) continue;
    const std::string body = text.substr(record_start, line_start - record_start);
    const bool sound = line == std::string(kLastKey) + "\t" + sha256Hex(body);
    record_start = std::string::npos;
    if (!sound) continue;
    // The hash can be right and a value still unreadable here, such as an unknown kind word. Only
    // that record is left out.
    try {
      out.push_back(parseRecord(lines));
    } catch (const Damaged&) {
    }
  }
  if (whole_length) *whole_length = whole;
  return out;
}

std::vector<IssuedInvoice> readRegister() {
  const OpenedFile file = openDataFile(kRegisterPath, O_RDONLY | O_CLOEXEC);
  if (!file.fd.valid()) {
    // Only a missing file means an empty register. Any other error stops the caller, as issued
    // numbers would otherwise seem never to have been used.
    if (errno == ENOENT) return {};
    fail("register unreadable");
  }
  return registerRecords(readAll(file.fd.get()));
}

std::optional<IssuedInvoice> findIssued(const std::string& number) {
  // A copy bears the number of its original, so it must be passed over; the first match in file
  // order is given.
  for (auto& r : readRegister())
    if (r.number == number && !r.copy) return r;
  return std::nullopt;
}

std::string cancelledBy(const std::string& number) {
  for (auto& r : readRegister())
    if (r.kind == IssuedKind::Cancellation && r.cancels == number) return r.number;
  return "";
}

void appendToRegister(const IssuedInvoice& issued) {
  const std::string record = registerRecord(issued);
  // Opens without creating first, and creates only after ENOENT and with O_EXCL, so that created
  // is true just when this call made the file.
  OpenedFile file = openDosPath(kRegisterPath, O_RDWR | O_APPEND | O_CLOEXEC);
  bool created = false;
  if (!file.fd.valid()) {
    if (errno != ENOENT) fail("register not writable");
    closeOpened(file);
    file = openDosPath(kRegisterPath, O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC);
    if (!file.fd.valid()) fail("register not writable");
    created = true;
  }
  const int fd = file.fd.get();
  // What a kill left of a record after the last whole one goes first, so
  // that the new record follows a whole one.
  const std::string text = readAll(fd);
  const std::size_t whole = wholeLength(text);
  // No seek is needed after the cut: O_APPEND puts the next write at the new end.
  if (whole < text.size() && ::ftruncate(fd, static_cast<off_t>(whole)) != 0) fail("register not writable");
  if (!writeAll(fd, record)) {
    // A partly written record is taken off again. The cleanup calls may change errno, so the cause
    // of the failed write is kept and restored before fail.
    const int why = errno;
    if (::ftruncate(fd, static_cast<off_t>(whole)) == 0) ::fsync(fd);
    errno = why;
    fail("register not written");
  }
  if (::fsync(fd) != 0) fail("register not written");
  // A new file's name lives in its folder, so without syncing that too a power cut could lose the
  // file although its contents were synced.
  if (created && (file.dir_fd < 0 || ::fsync(file.dir_fd) != 0)) fail("register folder not written");
}

std::string documentNumberText(const std::string& date, std::int32_t number) {
  // For 42 in 1995 the parts are "95", "-0", "00" and "42", together "95-00042".
  return rightText(date, 2) + "-0" + fourDigitPrefix(static_cast<double>(number)) + integerText(number);
}

std::int32_t highestIssuedNumber(const std::string& date) {
  std::int32_t highest = 0;
  const std::string year = rightText(date, 2) + "-";
  for (const IssuedInvoice& r : readRegister()) {
    // Only copies and other years are skipped; credit notes and cancellations count, as they take
    // numbers from the same row.
    if (r.copy || r.number.compare(0, year.size(), year) != 0) continue;
    std::int64_t n = 0;
    const char* digits = r.number.data() + year.size();
    auto [end, ec] = std::from_chars(digits, r.number.data() + r.number.size(), n);
    if (ec != std::errc() || end != r.number.data() + r.number.size() || n <= highest || n > INT32_MAX) continue;
    // The number must print back to the same text: "95-00042" gives 42 and counts, "95-42" gives
    // 42 too but does not.
    if (documentNumberText(date, static_cast<std::int32_t>(n)) == r.number) highest = static_cast<std::int32_t>(n);
  }
  return highest;
}

std::vector<IssuedLine> issuedLines(const std::vector<LineRecord>& records) {
  std::vector<IssuedLine> lines;
  for (const LineRecord& rec : records) {
    // Nothing after the end marker is read. Deleted records leave no gap, so an index in the
    // result need not be the record's index.
    if (rec.position == kEndMarker) break;
    if (rec.position == kDeletionMark) continue;
    IssuedLine l;
    l.date = trimmed(cp437ToUtf8(rec.position));
    // The amount as the position list prints and adds it.
    l.amount = amountCents(parseNumber(rec.amount));
    const DescribedLine d = readDescription(rec.description, l.amount);
    // Only trailing blanks go, so an indented text keeps its indent, whereas the date is trimmed
    // on both sides.
    l.text = rightTrimmed(cp437ToUtf8(d.text));
    l.priced = d.priced;
    l.quantity = d.quantity;
    l.unit = rightTrimmed(cp437ToUtf8(d.unit));
    l.price = d.price;
    lines.push_back(std::move(l));
  }
  return lines;
}

}  // namespace orv
