#include "flow_cases.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
std::string amountText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}
std::vector<std::string> printerLines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (auto at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", from)) {
    out.push_back(bytes.substr(from, at - from));
    from = at + 2;
  }
  return out;
}
bool rowHas(const std::vector<std::string>& rows, const std::string& what) {
  for (const auto& r : rows)
    if (r.find(what) != std::string::npos) return true;
  return false;
}
// The first difference of two byte strings, for the message of a failed check.
std::string firstDifference(const std::string& got, const std::string& want) {
  std::size_t k = 0;
  while (k < got.size() && k < want.size() && got[k] == want[k]) ++k;
  return std::to_string(got.size()) + " bytes, want " + std::to_string(want.size()) + ", first difference at " +
         std::to_string(k);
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

// The description of position k at a quantity: text, quantity, unit, price.
std::string positionDescription(int k, const std::string& quantity, const std::string& price) {
  return padRight("Posten " + std::to_string(k), 30) + padLeft(quantity, 7) + " Stk " + padLeft(price, 7) + " ";
}
std::string positionDescription(int k, const std::string& quantity) {
  return positionDescription(k, quantity, std::to_string(k) + ".50");
}

// The saved document's prices repeat after 100 positions, so that even its
// largest amount due fits an open item (nine characters).
std::string savedPrice(int k) { return std::to_string((k - 1) % 100 + 1) + ".50"; }

std::string savedDocument(int n) {
  std::string bytes(69, ' ');
  for (int k = 1; k <= n; ++k)
    bytes += lineRecord(std::to_string(k) + ".", positionDescription(k, "1.00", savedPrice(k)), savedPrice(k));
  return bytes + lineRecord("----------", "", "0.00");
}

// The printed line of position k of the saved document.
std::string printedPosition(int k) {
  return padRight(std::to_string(k) + ".", 13) + positionDescription(k, "1.00", savedPrice(k)) +
         padLeft(savedPrice(k), 10);
}

// ---- the cases -----------------------------------------------------------------

FlowCase startupCase() {
  FlowCase c{"startup", 1, 1, "start-up to the main menu, then Q", "{SNAP}q", {}, nullptr};
  c.check = [](const RunOutput& r) -> std::string {
    if (!r.has_screen) return "";
    const auto rows = r.snapshot(1);
    if (rows.size() < 12) return "no screen shown";
    if (rows[0].rfind("E= Einstellung   R= Rechnung", 0) != 0 || rows[1].rfind("F= Freier Platz", 0) != 0 ||
        rows[11].find("O R V A N T I K U S  P C") == std::string::npos)
      return "the main menu is not on the screen";
    return "";
  };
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
  c.check = [n, alerts](const RunOutput& r) -> std::string {
    const std::string& printer = r.printer;
    if (printer.find("Gesamtbetrag") == std::string::npos) return "no totals printed";
    // Every position line as printed, in order, and nothing else that looks like one.
    const auto lines = printerLines(printer);
    int next = 1;
    for (const auto& line : lines) {
      if (line.find("Posten ") == std::string::npos) continue;
      if (next > n || line != printedPosition(next))
        return "position line " + std::to_string(next) + " differs: " + line;
      ++next;
    }
    if (next != n + 1) return "printed " + std::to_string(next - 1) + " position lines";
    if (occurrences(printer, " b e r t r a g") != static_cast<std::size_t>(2 * alerts)) return "carry-overs differ";
    if (printer.find("Rechnung Nr.: 95-00001") == std::string::npos) return "no invoice number printed";
    const std::string dunning = slurp(r.fk_dir + "/MAHN.RDM");
    if (dunning.size() != 62 || dunning.compare(31, 10, "14.07.1995") != 0) return "no dunning entry";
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
  c.keys = "l{HOME}R_BENCH{RET}1" + std::string(static_cast<std::size_t>(n / 9), '1') + "1{SNAP}{RET}{SNAP}q";
  c.check = [n](const RunOutput& r) -> std::string {
    if (!r.printer.empty()) return "something was printed";
    if (slurp(r.fk_dir + "/R_BENCH.RDX") != savedDocument(n)) return "the document changed";
    if (!r.has_screen) return "";
    // The browser's last page with the print question over it, then the menu.
    const auto last = r.snapshot(1);
    if (!rowHas(last, "Posten " + std::to_string(n) + " ") || !rowHas(last, "Soll die Datei ausgedruckt"))
      return "the last page is not on the screen";
    if (!rowHas(r.snapshot(2), "E= Einstellung")) return "ENDE did not lead to the main menu";
    return "";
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
  c.keys = "r0{RET}{RIGHT}{RET}Zielkunde{RET}{SNAP}1{RET}{SNAP}{RET}-{RET}3q";
  c.check = [n](const RunOutput& r) -> std::string {
    if (slurp(r.fk_dir + "/NUM") != "1\r\n0\r\n") return "no invoice number drawn";
    if (slurp(r.fk_dir + "/INTER.RDM") != std::string(69, '\0') + lineRecord("----------", "", "0.00"))
      return "the working file differs";
    if (!r.has_screen) return "";
    // The proposal, then the customer taken into the document head.
    const auto proposal = r.snapshot(1);
    if (proposal.size() < 13 || proposal[11].find("Vorschlag...") == std::string::npos ||
        proposal[12].find("Zielkunde Mustermann") == std::string::npos)
      return "the proposal is not the searched customer";
    const auto taken = r.snapshot(2);
    if (taken.size() < 4 || taken[3].rfind("  Zielkunde Mustermann", 0) != 0 ||
        taken[2].find("KdnNr." + std::to_string(n)) == std::string::npos)
      return "the customer was not taken";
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
  c.check = [n, shown, overdue](const RunOutput& r) -> std::string {
    const auto lines = printerLines(r.printer);
    const std::size_t want = static_cast<std::size_t>(shown) + (overdue ? 4 : 0);
    if (lines.size() != want) return "printed " + std::to_string(lines.size()) + " lines, not " + std::to_string(want);
    std::size_t at = 0;
    if (overdue) {
      if (lines[0].rfind("ORVANTIKUS PC     -Mahndatei-     Ausgabe: 14.07.1995 / ", 0) != 0 || !lines[1].empty() ||
          lines[2] != "Ausgabe nur Zahlungsverzug-Daten!" || !lines[3].empty())
        return "the heading differs";
      at = 4;
    }
    for (int k = 1; k <= n; ++k) {
      if (overdue && k % 2 == 0) continue;
      char want_line[128];
      std::snprintf(want_line, sizeof want_line, "Nr.%3d vom %s Rechn.Nr.%04d Kdn.Nr.0000 DM=    123.45...M=0", k,
                    k % 2 ? kOverdueDate : kRecentDate, k);
      if (lines[at] != want_line) return "line of slot " + std::to_string(k) + " differs: " + lines[at];
      ++at;
    }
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
  const std::string before = file;
  c.check = [n, before](const RunOutput& r) -> std::string {
    const std::string file = slurp(r.fk_dir + "/MAHN.RDM");
    const std::size_t at = static_cast<std::size_t>(31 * (n + 1));
    if (file.size() != at + 31 || file.compare(0, at, before, 0, at) != 0) return "the occupied slots changed";
    if (file.compare(at, 31, dunningSlot("14.07.1995", 1, "11.90", 0)) != 0) return "the entry is not in slot n + 1";
    if (printerLines(r.printer).size() < 30 || r.printer.find("Posten 1") == std::string::npos)
      return "the invoice was not printed";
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
  // Each line as typed: quantity 2, unit 1 (Stk), price k,50; the end mark
  // keeps the last description, as the entry leaves it in the record.
  std::string want(69, '\0');
  for (int k = 1; k <= lines; ++k)
    want += lineRecord(std::to_string(k), positionDescription(k, "2.00"), amountText(2 * (k + 0.5)));
  want += lineRecord("----------", lines ? positionDescription(lines, "2.00") : "", "0.00");
  c.check = [want](const RunOutput& r) -> std::string {
    const std::string got = slurp(r.fk_dir + "/INTER.RDM");
    if (got != want) return "working file: " + firstDifference(got, want);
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
    if (script[i] == '{') {
      const std::size_t end = script.find('}', i);
      const bool snap = script.compare(i, end - i + 1, "{SNAP}") == 0;
      i = end;
      if (snap) continue;
    }
    ++n;
  }
  return n;
}

int RunOutput::snapshots() const {
  int n = 0;
  while (screens.find("--- snapshot " + std::to_string(n + 1) + " ") != std::string::npos) ++n;
  return n;
}

std::string RunOutput::atMainMenu() const {
  const auto rows = snapshot(snapshots());
  if (rows.size() < 2 || rows[0].rfind("E= Einstellung   R= Rechnung", 0) != 0 ||
      rows[1].rfind("F= Freier Platz", 0) != 0)
    return "the flow did not end at the main menu";
  return "";
}

std::vector<std::string> RunOutput::snapshot(int number) const {
  const std::string head = "--- snapshot " + std::to_string(number) + " ";
  std::size_t at = screens.rfind(head, 0) == 0 ? 0 : screens.find("\n" + head);
  if (at == std::string::npos) return {};
  at = screens.find('\n', at + 1);
  std::vector<std::string> rows;
  while (at != std::string::npos && rows.size() < 25) {
    const std::size_t end = screens.find('\n', at + 1);
    if (end == std::string::npos) break;
    rows.push_back(screens.substr(at + 1, end - at - 1));
    at = end;
  }
  return rows;
}

const std::vector<std::string>& flowNames() {
  static const std::vector<std::string> names{"startup", "search", "entry",  "dunning",
                                              "overdue", "append", "browse", "print"};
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
  for (auto& c : all) {
    if (c.floor_size == 0) c.floor_size = c.size;
    // Every flow ends at the main menu, shown before its Q.
    if (c.keys.size() < 7 || c.keys.compare(c.keys.size() - 7, 7, "{SNAP}q") != 0)
      c.keys.insert(c.keys.size() - 1, "{SNAP}");
  }
  if (flows.empty()) return all;
  std::vector<FlowCase> kept;
  for (auto& c : all)
    if (std::find(flows.begin(), flows.end(), c.flow) != flows.end()) kept.push_back(std::move(c));
  return kept;
}

}  // namespace orv::bench
