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
#include "services/atomic_file.h"
#include "services/drives.h"

namespace orv {
namespace {

constexpr int kDocuments = 10000;

// A register of kDocuments in one fiscal year: invoices at 19, 7 and 0 %,
// every tenth a credit note, every twentieth a cancellation.
struct Register {
  std::string folder;
  Register() {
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
      r.lines = {{"", "Arbeitsstunde", true, 100, "Std", net, net}};
      if (r.kind == IssuedKind::Cancellation) r.cancels = "25-00001", r.cancels_date = "01.01.2025";
      appendToRegister(r);
    }
  }
  ~Register() { std::filesystem::remove_all(folder); }
};

const Register& theRegister() {
  static const Register r;
  return r;
}

DatevSettings settings() {
  DatevSettings s;
  s.berater = "29098";
  s.mandant = "55003";
  return s;
}

void BM_RegisterFileBytes(benchmark::State& state) {
  const std::string path = theRegister().folder + "/C/FK/REGISTER.RDM";
  std::string buf(1 << 20, '\0');
  std::size_t total = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) total += static_cast<std::size_t>(n);
    ::close(fd);
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_RegisterFileBytes)->Unit(benchmark::kMillisecond);

void BM_ReadRegister(benchmark::State& state) {
  theRegister();
  for (auto _ : state) benchmark::DoNotOptimize(readRegister());
}
BENCHMARK(BM_ReadRegister)->Unit(benchmark::kMillisecond);

// The whole export as --export-datev runs it: read, book, write the file.
void BM_DatevExport(benchmark::State& state) {
  const std::string out = theRegister().folder + "/EXTF.csv";
  const BookPeriod year = yearPeriod(2025);
  std::size_t rows = 0;
  for (auto _ : state) {
    const DatevBatch batch = datevBatch(readRegister(), year, settings(), false);
    int replaced = 0;
    writeFileAtomically(out, datevFile(batch, year, settings(), CivilTime{2026, 1, 2, 9, 0, 0}, replaced));
    rows = batch.bookings.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DatevExport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();
