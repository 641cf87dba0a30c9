#include "flow_cases.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace orv::bench {
namespace {

std::string padRight(const std::string& s, std::size_t n) {
  return s.size() >= n ? s.substr(0, n) : s + std::string(n - s.size(), ' ');
}
std::string padLeft(const std::string& s, std::size_t n) {
  return s.size() >= n ? s.substr(0, n) : std::string(n - s.size(), ' ') + s;
}
std::string littleEndian(std::uint32_t v, int bytes) {
  std::string out;
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFFu);
  return out;
}
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}
std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Invoice dates of the dunning cases, seen on 14.07.1995 with the installed
// delay of 14 days: the first is overdue (193 days), the second is not (4).
constexpr const char* kOverdueDate = "02.01.1995";
constexpr const char* kRecentDate = "10.07.1995";
constexpr const char* kFreeSlot = "--.--.----";

// Customer 0 with a typed address that is not kept, then PLUS 1 for the number.
const std::string kTypedAddress =
    "0{RET}{RET}Herrn{RET}Hans Meier{RET}Hauptstr. 5{RET}12345 Musterort{RET}{RIGHT}{RET}{RET}";
// After the last position line: no partial payments, no payment note, not saved.
const std::string kTotalsNoExtras = "{RET}{RIGHT}{RET}{RET}";

std::string savedDocument(int n) {
  std::string bytes(69, ' ');
  for (int k = 1; k <= n; ++k) {
    const std::string price = std::to_string(k) + ".50";
    const std::string description =
        padRight("Posten " + std::to_string(k), 30) + padLeft("1.00", 7) + " Stk " + padLeft(price, 7) + " ";
    bytes += lineRecord(std::to_string(k) + ".", description, price);
  }
  return bytes + lineRecord("----------", "", "0.00");
}

// ---- the cases -----------------------------------------------------------------

FlowCase startupCase() {
  FlowCase c{"startup", 1, 1, "start-up to the main menu, then Q", "q", {}, nullptr};
  c.check = [](const std::string&, const std::string&) { return std::string(); };
  return c;
}

// The saved document R_BENCH.RDX is loaded (key L), paged through in the
// browser to its end, which in loaded mode brings the print question; then
// RECHNUNG, customer 0, PLUS 1, no letterhead, one OK per carry-over alert.
FlowCase printCase(int n) {
  FlowCase c;
  c.flow = "print";
  c.size = n;
  c.label = "print an invoice of " + std::to_string(n) + " positions (load, browse, print)";
  c.fk_files["R_BENCH.RDX"] = savedDocument(n);
  const int alerts = carryOverAlerts(n);
  c.keys = "l{HOME}R_BENCH{RET}1" + std::string(static_cast<std::size_t>(n / 9), '1') + "1{RIGHT}{RET}" +
           kTypedAddress + "{RET}" + repeat("{RET}", alerts) + kTotalsNoExtras + "q";
  c.check = [n, alerts](const std::string& fk, const std::string& printer) -> std::string {
    if (printer.find("Gesamtbetrag") == std::string::npos) return "no totals printed";
    if (occurrences(printer, "Posten ") != static_cast<std::size_t>(n))
      return "printed " + std::to_string(occurrences(printer, "Posten ")) + " position lines";
    if (occurrences(printer, " b e r t r a g") != static_cast<std::size_t>(2 * alerts)) return "carry-overs differ";
    if (slurp(fk + "/MAHN.RDM").size() != 62) return "no dunning entry";
    return "";
  };
  return c;
}

// The same load and browse, left at the print question with ENDE: the part of
// the print case that is not printing.
FlowCase browseCase(int n) {
  FlowCase c;
  c.flow = "browse";
  c.size = n;
  c.label = "load and browse " + std::to_string(n) + " positions, ENDE";
  c.fk_files["R_BENCH.RDX"] = savedDocument(n);
  c.keys = "l{HOME}R_BENCH{RET}1" + std::string(static_cast<std::size_t>(n / 9), '1') + "1{RET}q";
  c.check = [](const std::string&, const std::string& printer) -> std::string {
    return printer.empty() ? "" : "something was printed";
  };
  return c;
}

// Name search for the last of n customers; the proposal is taken, PLUS 1,
// "-" ends entry at once, help mode 3.
FlowCase searchCase(int n) {
  FlowCase c;
  c.flow = "search";
  c.size = n;
  c.label = "name search over " + std::to_string(n) + " customers";
  std::string file(146, ' ');
  for (int k = 1; k < n; ++k) file += customerRecord("Kunde " + std::to_string(k));
  file += customerRecord("Zielkunde Mustermann");
  c.fk_files["KARTEI.RDM"] = file;
  c.fk_files["ADN"] = std::to_string(n) + "\r\n";
  c.keys = "r0{RET}{RIGHT}{RET}Zielkunde{RET}1{RET}{RET}-{RET}3q";
  c.check = [](const std::string& fk, const std::string&) -> std::string {
    if (slurp(fk + "/NUM") != "1\r\n0\r\n") return "no invoice number drawn";
    if (slurp(fk + "/INTER.RDM").size() != 138) return "no working file";
    return "";
  };
  return c;
}

// n slots, every odd one overdue; listed with the printer, all or overdue only.
FlowCase dunningListCase(int n, bool overdue) {
  FlowCase c;
  c.flow = overdue ? "overdue" : "dunning";
  c.size = n;
  c.label = std::string(overdue ? "overdue listing" : "dunning listing (all)") + " of " + std::to_string(n) +
            " slots, with printer";
  std::string file(31, ' ');
  for (int k = 1; k <= n; ++k) file += dunningSlot(k % 2 ? kOverdueDate : kRecentDate, k, "123.45", 0);
  c.fk_files["MAHN.RDM"] = file;
  c.fk_files["MDN"] = std::to_string(n) + "\r\n";
  const int shown = overdue ? (n + 1) / 2 : n;
  c.keys = std::string("m{RIGHT}{RIGHT}{RET}") + (overdue ? "{RIGHT}{RET}" : "{RET}") +
           std::string(static_cast<std::size_t>(shown / 18), '1') + "0q";
  c.check = [shown, overdue](const std::string&, const std::string& printer) -> std::string {
    const std::size_t lines = occurrences(printer, "\r\n");
    const std::size_t want = static_cast<std::size_t>(shown) + (overdue ? 4 : 0);
    if (lines != want) return "printed " + std::to_string(lines) + " lines, not " + std::to_string(want);
    return "";
  };
  return c;
}

// An invoice of one line whose dunning entry goes into the first free slot,
// slot n + 1, behind n occupied ones.
FlowCase dunningAddCase(int n) {
  FlowCase c;
  c.flow = "append";
  c.size = n;
  c.label = "invoice into free slot behind " + std::to_string(n) + " occupied";
  std::string file(31, ' ');
  for (int k = 1; k <= n; ++k) file += dunningSlot(kOverdueDate, k, "123.45", 0);
  file += dunningSlot(kFreeSlot, 0, "------,--", 0);
  c.fk_files["MAHN.RDM"] = file;
  c.fk_files["MDN"] = std::to_string(n + 1) + "\r\n";
  c.keys = "r" + kTypedAddress + "1{RET}Posten 1{RET}1{RET}1{RET}10{RET} -{RET}2{RET}" + kTotalsNoExtras + "q";
  c.check = [n](const std::string& fk, const std::string&) -> std::string {
    const std::string file = slurp(fk + "/MAHN.RDM");
    const std::size_t at = static_cast<std::size_t>(31 * (n + 1));
    if (file.size() != at + 31 || file.compare(at, 10, "14.07.1995") != 0) return "the entry is not in slot n + 1";
    return "";
  };
  return c;
}

// Position entry: numbered lines typed until the script holds `keys` keys,
// then "-", help mode 3, Q.
FlowCase entryCase(int keys) {
  FlowCase c;
  c.flow = "entry";
  c.size = keys;
  c.label = std::to_string(keys) + " keys of position entry";
  std::string script = "r" + kTypedAddress;
  int lines = 0;
  while (keyCount(script) < keys) {
    ++lines;
    const std::string k = std::to_string(lines);
    script += k + "{RET}Posten " + k + "{RET}2{RET}1{RET}" + k + ",50{RET} ";
  }
  c.keys = script + "-{RET}3q";
  c.floor_size = lines;
  c.check = [lines](const std::string& fk, const std::string&) -> std::string {
    const std::size_t size = slurp(fk + "/INTER.RDM").size();
    if (size != static_cast<std::size_t>(69 * (lines + 2))) return "working file of " + std::to_string(size) + " bytes";
    return "";
  };
  return c;
}

}  // namespace

std::string lineRecord(const std::string& position, const std::string& description, const std::string& amount) {
  return padRight(position, 10) + padRight(description, 50) + padLeft(amount, 9);
}

std::string customerRecord(const std::string& name) {
  return padRight("Herrn", 10) + padRight(name, 28) + padRight("Hauptstr. 5", 28) + padRight("12345 Musterort", 34) +
         std::string(46, ' ');
}

std::string dunningSlot(const std::string& date, int invoice, const std::string& amount, int customer) {
  if (date == kFreeSlot) return padRight(date, 10) + std::string(5, '\0') + "------,--" + std::string(7, '\0');
  return padRight(date, 10) + littleEndian(static_cast<std::uint32_t>(invoice), 4) +
         littleEndian(static_cast<std::uint32_t>(customer) & 0xFFu, 1) + padLeft(amount, 9) +
         littleEndian(static_cast<std::uint32_t>(customer), 4) + std::string(3, '\0');
}

int carryOverAlerts(int n) { return n < 28 ? 0 : 1 + (n - 28) / 27; }

int keyCount(const std::string& script) {
  int n = 0;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '{') i = script.find('}', i);
    ++n;
  }
  return n;
}

const std::vector<std::string>& flowNames() {
  static const std::vector<std::string> names{"startup", "search", "entry",   "dunning",
                                              "overdue", "append", "browse",  "print"};
  return names;
}

std::vector<FlowCase> flowCases(const std::vector<std::string>& flows) {
  std::vector<FlowCase> all;
  all.push_back(startupCase());
  for (int n : {10, 100, 999}) all.push_back(searchCase(n));
  for (int n : {1000, 10000, 100000}) all.push_back(entryCase(n));
  for (int n : {100, 1000, 10000}) all.push_back(dunningListCase(n, false));
  for (int n : {100, 1000, 10000}) all.push_back(dunningListCase(n, true));
  for (int n : {100, 1000, 10000}) all.push_back(dunningAddCase(n));
  for (int n : {100, 1000, 10000}) all.push_back(browseCase(n));
  for (int n : {100, 1000, 10000}) all.push_back(printCase(n));
  for (auto& c : all)
    if (c.floor_size == 0) c.floor_size = c.size;
  if (flows.empty()) return all;
  std::vector<FlowCase> kept;
  for (auto& c : all)
    if (std::find(flows.begin(), flows.end(), c.flow) != flows.end()) kept.push_back(std::move(c));
  return kept;
}

}  // namespace orv::bench
