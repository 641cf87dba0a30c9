// orv_datev_bench: the DATEV export of a register of 10,000 documents beside
// a plain read of the register file: its bytes alone, and its records as
// readRegister gives them to every reader.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "books/datev_export.h"
#include "books/period.h"
#include "flow/invoice_register.h"
#include "services/dos/atomic_file.h"
#include "services/dos/drives.h"

namespace orv {
namespace {

constexpr int kDocuments = 10000;

// A register of kDocuments in one fiscal year of `lines` priced lines each:
// invoices at 19, 7 and 0 %, every tenth a credit note, every twentieth a
// cancellation.
struct Register {
  std::string folder;
  explicit Register(int lines) {
    char tmpl[] = "/tmp/orv-datev-bench-XXXXXX";
    folder = ::mkdtemp(tmpl);
    std::filesystem::create_directories(folder + "/C/FK");
    setDriveFolder(3, folder + "/C");
    constexpr int kRates[] = {19, 7, 0};
    for (int i = 0; i < kDocuments; ++i) {
      IssuedInvoice r;
      char number[16], date[16];
      std::snprintf(number, sizeof number, "25-%05d", i + 1);
      std::snprintf(date, sizeof date, "%02d.%02d.2025", i % 28 + 1, i % 12 + 1);
      r.number = number;
      r.date = date;
      r.kind = i % 20 == 19 ? IssuedKind::Cancellation : i % 10 == 9 ? IssuedKind::CreditNote : IssuedKind::Invoice;
      r.customer_number = i % 500;
      r.name = "Kunde Müller-Lüdenscheidt " + std::to_string(i % 500);
      r.street = "Hauptstraße 1";
      r.plz_ort = "12345 Musterstadt";
      const int rate = kRates[i % 3];
      const std::int64_t net = 10000 + i * 7;
      r.vat = {{rate, net, net * rate / 100}};
      r.net = net;
      r.vat_total = net * rate / 100;
      r.gross = r.due = net + r.vat_total;
      for (int l = 0; l < lines; ++l)
        r.lines.push_back({"", "Arbeitsstunde " + std::to_string(l + 1), true, 100, "Std", net / lines, net / lines});
      if (r.kind == IssuedKind::Cancellation) r.cancels = "25-00001", r.cancels_date = "01.01.2025";
      // The records as appendToRegister writes them, in one file: appending
      // each would read the growing file 10,000 times.
      text += registerRecord(r);
    }
    writeFileAtomically(folder + "/C/FK/REGISTER.RDM", text);
  }
  std::string text;
  ~Register() { std::filesystem::remove_all(folder); }
};

// The register of documents of one line, or of five; the drive is the one
// asked for last.
const Register& theRegister(int lines) {
  static const Register one(1), five(5);
  const Register& r = lines == 1 ? one : five;
  setDriveFolder(3, r.folder + "/C");
  return r;
}

DatevSettings settings() {
  DatevSettings s;
  s.berater = "29098";
  s.mandant = "55003";
  return s;
}

void BM_RegisterFileBytes(benchmark::State& state) {
  const std::string path = theRegister(static_cast<int>(state.range(0))).folder + "/C/FK/REGISTER.RDM";
  std::string buf(1 << 20, '\0');
  std::size_t total = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) total += static_cast<std::size_t>(n);
    ::close(fd);
  }
  benchmark::DoNotOptimize(total);
  state.counters["bytes"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RegisterFileBytes)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_ReadRegister(benchmark::State& state) {
  theRegister(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(readRegister());
}
BENCHMARK(BM_ReadRegister)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// The booking and the file's bytes alone, of the records read once.
void BM_DatevBookingAndBytes(benchmark::State& state) {
  theRegister(1);
  const std::vector<IssuedInvoice> issued = readRegister();
  const BookPeriod year = yearPeriod(2025);
  std::size_t bytes = 0;
  for (auto _ : state) {
    int replaced = 0;
    bytes = datevFile(datevBatch(issued, year, settings(), false), year, settings(), CivilTime{2026, 1, 2}, replaced)
                .size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DatevBookingAndBytes)->Unit(benchmark::kMillisecond);

// The whole export as --export-datev runs it: read, book, write the file
// (through a temporary file, both fsynced).
// Args: the lines of each document; 0 for the file beside the register (on
// the disk of /tmp), 1 for /dev/shm, where the two fsyncs cost nothing.
void BM_DatevExport(benchmark::State& state) {
  const Register& reg = theRegister(static_cast<int>(state.range(0)));
  const std::string out = (state.range(1) ? std::string("/dev/shm") : reg.folder) + "/orv-bench-EXTF.csv";
  const BookPeriod year = yearPeriod(2025);
  std::size_t rows = 0;
  for (auto _ : state) {
    const DatevBatch batch = datevBatch(readRegister(), year, settings(), false);
    int replaced = 0;
    writeFileAtomically(out, datevFile(batch, year, settings(), CivilTime{2026, 1, 2, 9, 0, 0}, replaced));
    rows = batch.bookings.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
  if (state.range(1)) std::filesystem::remove(out);
}
BENCHMARK(BM_DatevExport)->ArgsProduct({{1, 5}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();
