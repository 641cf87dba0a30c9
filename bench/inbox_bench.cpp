// orv_inbox_bench: reading a received invoice of 1,000 lines and laying out
// the first page the viewer shows, against a plain libxml2 parse of the same
// file (the floor: no reader can take less than the parse).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "einvoice/reader_module.h"
#include "einvoice/received_file.h"
#include "einvoice/received_text.h"
#include "services/text/cp437.h"

namespace orv {
namespace {

// The initializer runs before main, so the variable is in the environment before a benchmark asks
// for the reader. The final 0 keeps a value the caller has already set.
const int kModuleDirSet = ::setenv("ORV_MODULE_DIR", ORV_MODULE_DIR, 0);

// The search goes on behind the inserted text, so a replacement that contains the search text is
// not replaced again. The search text must not be empty, for that would match at every position.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
}

// A KoSIT test invoice with its first line 1,000 times and the sums to match.
const std::string& thousandLines() {
  // Built once, at the first call, and shared by the benchmarks. They fetch it ahead of their
  // timed loops, so the building is not measured.
  static const std::string xml = [] {
    std::ifstream in(ORV_INCOMING "/01.01a-INVOICE_uncefact.xml", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    const std::string open = "<ram:IncludedSupplyChainTradeLineItem>",
                      close = "</ram:IncludedSupplyChainTradeLineItem>";
    // From the start of the first item to just behind the closing tag of the last one, so the
    // replacement below takes out every item the file had.
    const std::size_t first = s.find(open), end_first = s.find(close) + close.size(),
                      last = s.rfind(close) + close.size();
    const std::string line = s.substr(first, end_first - first);
    std::string lines;
    for (int i = 1; i <= 1000; ++i) {
      std::string l = line;
      replaceAll(l, "Zeitschrift [...]</ram:LineID>", std::to_string(i) + "</ram:LineID>");
      lines += l + "\n";
    }
    // The offsets belong to the unaltered text, so this has to come before the replacements that
    // change its length.
    s.replace(first, last - first, lines);
    // The new sums agree as the old ones did: 314.86 + 22.04 = 336.90 becomes 288790.00 + 20215.30
    // = 309005.30, and 20215.30 is 7 percent of 288790.00.
    replaceAll(s, ">314.86<", ">288790.00<");
    replaceAll(s, ">22.04<", ">20215.30<");
    replaceAll(s, ">336.9<", ">309005.30<");
    return s;
  }();
  return xml;
}

void BM_PlainLibxml2Parse(benchmark::State& state) {
  const std::string& xml = thousandLines();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "invoice.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
    benchmark::DoNotOptimize(doc);
    // Freed within the pass, so the time includes the release and memory does not grow with the
    // number of passes.
    xmlFreeDoc(doc);
  }
}
BENCHMARK(BM_PlainLibxml2Parse)->Unit(benchmark::kMillisecond);

// The parts: the reading into business terms alone, then with the checks.
void BM_Read(benchmark::State& state) {
  const std::string& xml = thousandLines();
  std::string why;
  // Fetched once before the loop, so only the reading itself is timed.
  const EInvoiceReader* reader = eInvoiceReader(why);
  for (auto _ : state) {
    // A new invoice for each pass, so nothing read in the pass before is carried along.
    ReceivedInvoice invoice;
    reader->read_xml(xml, invoice, why);
    benchmark::DoNotOptimize(invoice);
  }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

void BM_ReadAndCheck(benchmark::State& state) {
  const std::string& xml = thousandLines();
  for (auto _ : state) {
    ReceivedReading r = readReceivedBytes(xml);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMillisecond);

void BM_ReadCheckAndShowFirstPage(benchmark::State& state) {
  const std::string& xml = thousandLines();
  // One untimed reading first: with findings the benchmark reports an error and its loop does not
  // run.
  if (!readReceivedBytes(xml).findings.empty()) state.SkipWithError("the invoice has findings");
  for (auto _ : state) {
    ReceivedReading r = readReceivedBytes(xml);
    std::vector<std::string> text = receivedInvoiceText(r.invoice, r.findings);
    std::string page;
    for (std::size_t i = 0; i < 19 && i < text.size(); ++i) page += utf8AsCp437(text[i]);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_ReadCheckAndShowFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

BENCHMARK_MAIN();
