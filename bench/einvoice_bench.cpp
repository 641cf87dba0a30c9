// orv_einvoice_bench: what an e-invoice adds to printing an invoice of n
// positions to the PDF printer, side by side with cairo's drawing of it: the
// builder, the CII XML and the hybrid PDF (the modules beside the binary).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "einvoice/einvoice_module.h"
#include "einvoice/invoice_builder.h"
#include "flow/description_layout.h"
#include "printing/position_list.h"
#include "services/printers/pdf_render.h"
#include "services/printers/printer_pdf.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

// Initialising a namespace-scope constant runs setenv before main, so the variable is set before a
// benchmark asks for a module. The final 0 keeps a value already in the environment, so a caller
// can point the run at another folder.
const int kModuleDirSet = ::setenv("ORV_MODULE_DIR", ORV_MODULE_DIR, 0);

InvoiceSource invoice(int positions) {
  InvoiceSource s;
  for (int i = 0; i < positions; ++i) {
    std::string text = "Arbeitsstunde " + std::to_string(i + 1);
    // Each record is three columns: the date padded to 10, the description, and the amount
    // right-aligned in 9. The figures agree: 1.50 hours at 48.00 make 72.00.
    s.records.push_back({padRight("12.01.27", 10), describeLine(text, "1.50", "Std", "48.00"), padLeft("72.00", 9)});
  }
  s.number = "27-00042";
  s.date = "12.01.2027";
  s.customer_number = 17;
  s.name = "Baeckerei Schulze";
  s.street = "Lindenweg 5";
  s.plz_ort = "10115 Berlin";
  s.vat_percent = 19;
  // The tax follows from the fixed 72.00 per position: 100 positions give 7200.00 net and 1368.00
  // VAT. Changing the price in the records means changing it here too.
  s.vat = 72.0 * positions * 0.19;
  s.dunning_delay_days = 14;
  s.seller[SellerField::Name] = "Tischlerei";
  s.seller[SellerField::Street] = "Hauptstr. 1";
  s.seller[SellerField::Postcode] = "12345";
  s.seller[SellerField::City] = "Musterstadt";
  s.seller[SellerField::VatId] = "DE123456789";
  return s;
}

// The printed lines of the positions, 60 to a sheet.
std::vector<PdfPage> pages(const InvoiceSource& s) {
  std::string bytes;
  std::vector<std::size_t> sheets;
  for (std::size_t i = 0; i < s.records.size(); ++i) {
    // Notes the byte offset at which a new sheet starts, before its first line is appended. The
    // first sheet gets no entry, so 100 positions yield one offset and 1000 yield 16.
    if (i > 0 && i % 60 == 0) sheets.push_back(bytes.size());
    bytes += positionLine(s.records[i]) + "\r\n";
  }
  return layOutPages(bytes, sheets);
}

void BM_PdfDrawing(benchmark::State& state) {
  std::string why;
  const PdfRenderer* r = pdfRenderer(why);
  // The layout is done before the loop, so only the drawing is timed.
  const auto p = pages(invoice(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    std::string pdf;
    r->render_to_memory(pdf, p, "Rechnung", "", "2027-01-12T10:15:00");
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_PdfDrawing)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The plain PDF is drawn once, untimed; the loop covers building the invoice, its XML and the
// hybrid PDF. Set against BM_PdfDrawing at the same size, this gives the added cost.
void BM_EInvoiceAdded(benchmark::State& state) {
  std::string why;
  const PdfRenderer* r = pdfRenderer(why);
  const EInvoiceWriter* w = eInvoiceWriter(why);
  const InvoiceSource src = invoice(static_cast<int>(state.range(0)));
  std::string pdf;
  r->render_to_memory(pdf, pages(src), "Rechnung", "", "2027-01-12T10:15:00");
  const HybridPdfOptions options{srgbProfilePath()};
  for (auto _ : state) {
    std::string xml, hybrid;
    // The XML has to be written first, because the next call takes it as input.
    w->write_cii(buildEInvoice(src).invoice, xml, why);
    w->make_hybrid_pdf(pdf, xml, options, hybrid, why);
    benchmark::DoNotOptimize(hybrid);
  }
}
BENCHMARK(BM_EInvoiceAdded)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The parts of it: the invoice and its XML, then the PDF made hybrid.
void BM_EInvoiceXml(benchmark::State& state) {
  std::string why;
  const EInvoiceWriter* w = eInvoiceWriter(why);
  const InvoiceSource src = invoice(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string xml;
    w->write_cii(buildEInvoice(src).invoice, xml, why);
    benchmark::DoNotOptimize(xml);
  }
}
BENCHMARK(BM_EInvoiceXml)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_HybridPdf(benchmark::State& state) {
  std::string why;
  const PdfRenderer* r = pdfRenderer(why);
  const EInvoiceWriter* w = eInvoiceWriter(why);
  const InvoiceSource src = invoice(static_cast<int>(state.range(0)));
  std::string pdf, xml;
  r->render_to_memory(pdf, pages(src), "Rechnung", "", "2027-01-12T10:15:00");
  // Made once outside the loop, so that building the invoice and its XML does not count here.
  w->write_cii(buildEInvoice(src).invoice, xml, why);
  const HybridPdfOptions options{srgbProfilePath()};
  for (auto _ : state) {
    std::string hybrid;
    w->make_hybrid_pdf(pdf, xml, options, hybrid, why);
    benchmark::DoNotOptimize(hybrid);
  }
}
BENCHMARK(BM_HybridPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
