/*
 * Turns a file or its bytes into a checked invoice, or into a German reason for refusing it.
 * readReceivedFile only gathers the bytes and hands them to readReceivedBytes, which unwraps a
 * PDF, has the module parse the XML and then runs the checks.
 */
#include "einvoice/received_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "einvoice/reader_module.h"
#include "services/dos/unique_fd.h"

namespace orv {
namespace {

std::string megabytes(std::size_t n) { return std::to_string(n / (1024 * 1024)) + " MB"; }

const char* kNone = "keine E-Rechnung: ";

}  // namespace

ReceivedReading readReceivedBytes(std::string bytes) {
  ReceivedReading r;
  // The bytes move into the result first, so they are there for the caller even when the reading
  // fails later.
  r.bytes = std::move(bytes);
  if (r.bytes.size() > kReceivedFileLimit) {
    r.why = std::string(kNone) + "die Datei ist größer als " + megabytes(kReceivedFileLimit);
    return r;
  }
  std::string why;
  const EInvoiceReader* reader = eInvoiceReader(why);
  if (!reader) {
    r.why = "das E-Rechnungsmodul fehlt: " + why;
    return r;
  }
  std::string xml;
  const std::string* source = &r.bytes;
  // A text shorter than five bytes simply compares unequal, so it goes on as XML.
  if (r.bytes.compare(0, 5, "%PDF-") == 0) {
    if (!reader->embedded_xml(r.bytes, xml, r.embedded, why)) {
      r.why = std::string(kNone) + why;
      return r;
    }
    source = &xml;
  }
  if (!reader->read_xml(*source, r.invoice, why)) {
    r.why = std::string(kNone) + why;
    return r;
  }
  r.findings = checkReceivedInvoice(r.invoice);
  // Set only after the XML was read; findings do not clear it, so an invoice that breaks rules is
  // still returned as read.
  r.ok = true;
  return r;
}

ReceivedReading readReceivedFile(const std::string& path) {
  ReceivedReading r;
  // Never waits on a FIFO or device, and reads at most one byte past the limit.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // errno is read only when open failed; a failed fstat falls under the other message.
    r.why = !fd.valid() ? std::string("nicht lesbar (") + std::strerror(errno) + ")" : "keine gewöhnliche Datei";
    return r;
  }
  // Refusing by the reported size saves reading a large file; the loop below still checks, as the
  // file may grow meanwhile.
  if (static_cast<unsigned long long>(st.st_size) > kReceivedFileLimit) {
    r.why = std::string(kNone) + "die Datei ist größer als " + megabytes(kReceivedFileLimit) + " (" +
            megabytes(static_cast<std::size_t>(st.st_size)) + ")";
    return r;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.why = std::string("nicht lesbar (") + std::strerror(errno) + ")";
      return r;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // Leaves the refusal to readReceivedBytes, which tests the same limit.
    if (bytes.size() > kReceivedFileLimit) break;
  }
  return readReceivedBytes(std::move(bytes));
}

std::string amountDueText(const ReceivedInvoice& invoice) {
  const std::string& due = termValue(invoice.document, "BT-115");
  if (due.empty()) return "";
  const std::string& currency = termValue(invoice.document, "BT-5");
  return germanAmount(due) + (currency.empty() ? "" : " " + currency);
}

}  // namespace orv
