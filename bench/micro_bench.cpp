// orv_bench: Google Benchmark of the pure rules and of the pieces every flow
// repeats (a record read through the file channels, the screen model's
// drawing, a headless snapshot). Whole flows are measured by orv_flows.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dunning/overdue.h"
#include "flow/customer_file.h"
#include "flow/description_layout.h"
#include "flow/dunning_file.h"
#include "flow/invoice_register.h"
#include "flow/working_file.h"
#include "services/dos/drives.h"
#include "services/frontends/headless.h"
#include "services/frontends/terminal_render.h"
#include "services/screen_model.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"

namespace orv {
namespace {

// Amounts as they occur: cents, large and small values, negatives.
const std::vector<double> kAmounts{0.0,   1.5,         12.34,     99.995, 1234.5, -85.0,     30.000001, 2.675,
                                   1.005, 1234567.891, 0.1 + 0.2, 1e-7,   6601.0, 123456.78, -0.004,    19.0 / 7.0};

void BM_NumberText(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(numberText(kAmounts[i++ % kAmounts.size()]));
}
BENCHMARK(BM_NumberText);

void BM_FormatAmount(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(formatAmount(kAmounts[i++ % kAmounts.size()], 2));
}
BENCHMARK(BM_FormatAmount);

void BM_DescriptionLayout(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) {
    const double quantity = 1 + k % 50, price = 0.5 + k % 997;
    const std::string line = describeLine("Fliesen verlegen " + std::to_string(k % 100), formatAmount(quantity, 2),
                                          "qm.", formatAmount(price, 2));
    benchmark::DoNotOptimize(line);
    ++k;
  }
}
BENCHMARK(BM_DescriptionLayout);

void BM_OverdueTest(benchmark::State& state) {
  const std::vector<std::string> dates{"02.01.1995", "10.07.1995", "--.--.----", "15.11.1994", "31.12.1999"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(isOverdue(dates[i++ % dates.size()], "14.07.1995", 14));
}
BENCHMARK(BM_OverdueTest);

void BM_DunningRecordRoundTrip(benchmark::State& state) {
  DunningRecord rec{"14.07.1995", 4711, "  1234.50", 42, 2};
  for (auto _ : state) {
    const std::string bytes = dunningRecordBytes(rec);
    benchmark::DoNotOptimize(dunningRecordFromBytes(bytes));
  }
}
BENCHMARK(BM_DunningRecordRoundTrip);

void BM_CustomerRecordRoundTrip(benchmark::State& state) {
  CustomerRecord rec{"Herrn", "Karl Meier", "Hauptstr. 1", "12345 Berlin", "", "", "1234.5",
                     "2",     "7",          "3",           "01.02.1994"};
  for (auto _ : state) {
    const std::string bytes = customerRecordBytes(rec);
    benchmark::DoNotOptimize(customerRecordFromBytes(bytes));
  }
}
BENCHMARK(BM_CustomerRecordRoundTrip);

void BM_Cp437Literal(benchmark::State& state) {
  constexpr Utf8Literal texts[] = {"Bisheriger Angebots-/Rechnungsbetrag (ohne MWST) DM=",
                                   "Es ist ein Übertrag nötig,"};
  const Utf8Literal text = texts[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(dos(text));
}
BENCHMARK(BM_Cp437Literal)->Arg(0)->Arg(1);

// ---- records through the file channels ----------------------------------------

// A drive C with C:\FK\INTER.RDM of 100 line records, for the whole benchmark.
class Drive {
 public:
  Drive() {
    char tmpl[] = "/tmp/orv-bench-drive-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    std::filesystem::create_directories(root_ + "/C/FK");
    std::ofstream out(root_ + "/C/FK/INTER.RDM", std::ios::binary);
    out << std::string(69, ' ');
    for (int k = 1; k <= 100; ++k) out << (std::string(10, 'p') + std::string(50, 'd') + "    12.50");
    out.close();
    setDriveFolder(3, root_ + "/C");
    setCurrentDrive(3);
  }
  ~Drive() { std::filesystem::remove_all(root_); }

 private:
  std::string root_;
};

void BM_ReadLineRecord(benchmark::State& state) {
  Drive drive;
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(readLineRecord(kWorkingFile, 1 + k++ % 100));
}
BENCHMARK(BM_ReadLineRecord);

void BM_WriteLineRecord(benchmark::State& state) {
  Drive drive;
  const LineRecord rec{"1.", "Posten", "    12.50"};
  int k = 0;
  for (auto _ : state) writeLineRecord(kWorkingFile, 1 + k++ % 100, rec);
}
BENCHMARK(BM_WriteLineRecord);

// ---- the screen model ------------------------------------------------------------

// The title screen's closing wipe: 660 black lines from right to left over text.
void BM_TitleWipe(benchmark::State& state) {
  for (auto _ : state) {
    ScreenModel s;
    s.clear();
    s.setColors(3, 0);
    s.moveCursor(27, 9);
    s.putText("O R V A N T I K U S  P C");
    s.setColors(5, 0);
    s.drawBox(50, 90, 590, 190);
    s.setColors(0, 0);
    for (int x = 660; x >= 1; --x) s.drawLine(x, 0, x, 400);
    benchmark::DoNotOptimize(s.cells);
  }
}
BENCHMARK(BM_TitleWipe);

// An alert box over a full screen of text: the area saved, a framed panel, restored.
void BM_AlertArea(benchmark::State& state) {
  ScreenModel s;
  s.clear();
  for (int r = 1; r <= 24; ++r) s.putText(std::string(80, 'x'));
  for (auto _ : state) {
    AreaImage under = s.saveArea(120, 98, 519, 251);
    for (int r = 8; r <= 18; ++r)
      for (int c = 16; c <= 65; ++c) s.setCell(c, r, ' ', 0, 7);
    s.drawBox(123, 103, 516, 246);
    s.restoreArea(under.col * 8 - 8, under.row * 14 - 14, under);
    benchmark::DoNotOptimize(s.pixels.data());
  }
}
BENCHMARK(BM_AlertArea);

// A screen of text written cell by cell, as every flow does (putText).
void BM_FullScreenOfText(benchmark::State& state) {
  ScreenModel s;
  const std::string row(80, 'T');
  for (auto _ : state) {
    s.clear();
    for (int r = 1; r <= 25; ++r) {
      s.moveCursor(1, r);
      s.putText(row);
    }
    benchmark::DoNotOptimize(s.cells);
  }
}
BENCHMARK(BM_FullScreenOfText);

// What the terminal front end does per frame besides its output: the kept
// renderer brought up to date. A screen of framed entry boxes and text (the
// position entry screen's shape), then arg 0: an alert opening and closing
// over it (two frames); arg 1: one typed key (one frame).
ScreenModel framedScreen() {
  ScreenModel s;
  s.clear();
  s.setColors(15, 1);
  for (int r = 1; r <= 24; ++r) s.putText(std::string(80, ' '));
  s.setColors(15, 1);
  s.drawBox(4, 16, 636, 70);
  s.drawBox(4, 76, 636, 320);
  s.drawLine(4, 140, 636, 140);
  s.drawLine(4, 144, 636, 144);
  s.moveCursor(3, 8);
  s.putText("DAT ----------      --------------------------                 ------");
  return s;
}

void BM_TerminalFrame(benchmark::State& state) {
  ScreenModel s = framedScreen();
  ScreenRenderer renderer;
  std::vector<int> changed;
  renderer.update(s, &changed);
  int key = 0;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      AreaImage under = s.saveArea(120, 98, 519, 251);
      for (int r = 8; r <= 18; ++r)
        for (int c = 16; c <= 65; ++c) s.setCell(c, r, ' ', 0, 7);
      s.drawBox(123, 103, 516, 246);
      renderer.update(s, &changed);
      s.restoreArea(under.col * 8 - 8, under.row * 14 - 14, under);
      renderer.update(s, &changed);
    } else {
      s.moveCursor(7 + key % 10, 8);
      s.putChar(static_cast<std::uint8_t>('0' + key++ % 10));
      renderer.update(s, &changed);
    }
    benchmark::DoNotOptimize(changed.data());
  }
}
BENCHMARK(BM_TerminalFrame)->Arg(0)->Arg(1);

// The text of one headless snapshot (glyph and colour rows).
void BM_SnapshotText(benchmark::State& state) {
  ScreenModel s;
  s.clear();
  for (int r = 1; r <= 24; ++r) s.putText(dos("Übertrag ").bytes() + std::string(71, 'x'));
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(snapshotText(s, ++n));
}
BENCHMARK(BM_SnapshotText);

// What the numbering reads of the register for each invoice: the whole file
// of n records of ten lines each, every record's digest checked.
void BM_RegisterRead(benchmark::State& state) {
  IssuedInvoice r;
  r.date = "14.07.1995";
  r.name = "Schulz & Söhne GmbH";
  r.street = "Am Markt 3";
  r.plz_ort = "50667 Köln";
  for (int i = 0; i < 10; ++i) r.lines.push_back({"01.03.95", "Schraube 4.50 x 3,5", true, 1200, "Stk", 25, 300});
  std::string file;
  for (int n = 1; n <= state.range(0); ++n) {
    r.number = "95-0" + std::to_string(10000 + n).substr(1);
    file += registerRecord(r);
  }
  for (auto _ : state) benchmark::DoNotOptimize(registerRecords(file).size());
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_RegisterRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();
