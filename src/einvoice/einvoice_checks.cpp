/*
 * Runs four passes over a received invoice and collects findings in the order of the passes: codes
 * and dates, required terms, sums, VAT breakdown. Amounts and rates are whole millionths in 64-bit
 * integers, so that sums compare exactly, without binary fractions. The passes share one Check
 * object with the list of findings and the set of unreadable numbers already reported. An amount
 * missing from a line, allowance, charge or VAT row counts as zero in the sums; its absence is
 * reported by the required-terms pass.
 */
#include "einvoice/einvoice_checks.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace orv {
namespace {

constexpr std::int64_t kUnit = 1000000;  // millionths in one
constexpr std::int64_t kCent = kUnit / 100;

// Holds the invoice by reference, so it must not outlive it. One object serves one call of
// checkReceivedInvoice, which starts the list and the set empty.
struct Check {
  const ReceivedInvoice& inv;
  std::vector<Finding> out;
  std::set<std::string> unreadable_reported;

  void add(const std::string& rule, const std::string& text) { out.push_back({rule, text}); }

  // The term's number; nothing when absent, a finding when unreadable.
  std::optional<std::int64_t> number(const Terms& terms, const std::string& id) {
    if (!hasTerm(terms, id)) return std::nullopt;
    const std::string& text = termValue(terms, id);
    auto n = decimalMillionths(text);
    // Several passes read the same term, so a bad number is reported once per id and text: BT-131
    // "abc" read by sums() and again by vatBreakdown() gives one finding, as do two lines with the
    // same bad text. The control character parts id from text in the key.
    if (!n && unreadable_reported.insert(id + "\x1f" + text).second)
      add("FORMAT-ZAHL", id + " ist keine lesbare Zahl: \"" + text + "\"");
    return n;
  }
  // For adding up: a missing or unreadable number leaves the sum as it is, and number() has
  // already noted an unreadable one.
  std::int64_t numberOr0(const Terms& terms, const std::string& id) { return number(terms, id).value_or(0); }

  void require(const Terms& terms, const std::string& id, const std::string& rule, const std::string& what) {
    if (!hasTerm(terms, id)) add(rule, "es fehlt " + what + " (" + id + ")");
  }

  void requiredTerms() {
    const Terms& d = inv.document;
    require(d, "BT-24", "BR-01", "die Kennung der Regeln, denen sie folgt");
    require(d, "BT-1", "BR-02", "die Rechnungsnummer");
    require(d, "BT-2", "BR-03", "das Rechnungsdatum");
    require(d, "BT-3", "BR-04", "der Rechnungstyp");
    require(d, "BT-5", "BR-05", "der Währungscode");
    require(d, "BT-27", "BR-06", "der Name des Verkäufers");
    require(d, "BT-44", "BR-07", "der Name des Käufers");
    // One part is enough to count as an address: a seller with BT-38 alone passes BR-08, while
    // BR-09 still asks for the country code BT-40.
    bool seller_address = false, buyer_address = false;
    for (const char* id : {"BT-35", "BT-36", "BT-162", "BT-37", "BT-38", "BT-39", "BT-40"})
      seller_address = seller_address || hasTerm(d, id);
    for (const char* id : {"BT-50", "BT-51", "BT-163", "BT-52", "BT-53", "BT-54", "BT-55"})
      buyer_address = buyer_address || hasTerm(d, id);
    if (!seller_address) add("BR-08", "es fehlt die Anschrift des Verkäufers (BG-5)");
    require(d, "BT-40", "BR-09", "der Ländercode des Verkäufers");
    if (!buyer_address) add("BR-10", "es fehlt die Anschrift des Käufers (BG-8)");
    require(d, "BT-55", "BR-11", "der Ländercode des Käufers");
    require(d, "BT-106", "BR-12", "die Summe der Positionsnettobeträge");
    require(d, "BT-109", "BR-13", "der Gesamtbetrag ohne Umsatzsteuer");
    require(d, "BT-112", "BR-14", "der Gesamtbetrag mit Umsatzsteuer");
    require(d, "BT-115", "BR-15", "der Zahlbetrag");
    if (inv.lines.empty()) add("BR-16", "die Rechnung hat keine Position (BG-25)");
    if (inv.vat.empty()) add("BR-CO-18", "es fehlt die Aufschlüsselung der Umsatzsteuer (BG-23)");
    for (std::size_t i = 0; i < inv.lines.size(); ++i) {
      const Terms& l = inv.lines[i];
      // The position named in the texts is the place in the list counted from 1, not BT-126, which
      // may itself be missing.
      const std::string n = " in Position " + std::to_string(i + 1);
      if (!hasTerm(l, "BT-126")) add("BR-21", "es fehlt die Positionsnummer (BT-126)" + n);
      if (!hasTerm(l, "BT-129")) add("BR-22", "es fehlt die Menge (BT-129)" + n);
      if (!hasTerm(l, "BT-130")) add("BR-23", "es fehlt die Mengeneinheit (BT-130)" + n);
      if (!hasTerm(l, "BT-131")) add("BR-24", "es fehlt der Nettobetrag (BT-131)" + n);
      if (!hasTerm(l, "BT-153")) add("BR-25", "es fehlt die Artikelbezeichnung (BT-153)" + n);
      if (!hasTerm(l, "BT-146")) add("BR-26", "es fehlt der Nettopreis (BT-146)" + n);
      // An absent price passes here, since BR-26 has reported it; a price of zero is allowed.
      if (auto p = number(l, "BT-146"); p && *p < 0) add("BR-27", "der Nettopreis (BT-146) ist negativ" + n);
      if (auto p = number(l, "BT-148"); p && *p < 0) add("BR-28", "der Bruttopreis (BT-148) ist negativ" + n);
    }
    for (std::size_t i = 0; i < inv.lines.size(); ++i) {
      const Terms& l = inv.lines[i];
      const std::string n = " in Position " + std::to_string(i + 1);
      if (!hasTerm(l, "BT-151")) add("BR-CO-4", "es fehlt die Steuerkategorie (BT-151)" + n);
      // The dates are compared as text. That orders them rightly in the form YYYY-MM-DD, which the
      // reader gives to dates it can read: "2024-01-31" sorts before "2024-02-01".
      if (hasTerm(l, "BT-134") && hasTerm(l, "BT-135") && termValue(l, "BT-135") < termValue(l, "BT-134"))
        add("BR-30", "der Abrechnungszeitraum endet vor seinem Beginn (BT-134, BT-135)" + n);
      // A line's allowances and charges: amount and reason, counted by their amounts.
      int allowances = 0, reasons = 0, charges = 0, charge_reasons = 0;
      // The line's terms are one flat list in which a term may repeat, so amounts and reasons are
      // set against each other by count: two BT-136 and a single BT-139 give 2 > 1 and with it
      // BR-42.
      for (const auto& t : l) {
        allowances += t.id == "BT-136";
        reasons += t.id == "BT-139" || t.id == "BT-140";
        charges += t.id == "BT-141";
        charge_reasons += t.id == "BT-144" || t.id == "BT-145";
      }
      if (reasons > 0 && allowances == 0) add("BR-41", "es fehlt der Betrag des Nachlasses (BT-136)" + n);
      if (allowances > reasons) add("BR-42", "es fehlt der Grund des Nachlasses (BT-139 oder BT-140)" + n);
      if (charge_reasons > 0 && charges == 0) add("BR-43", "es fehlt der Betrag des Zuschlags (BT-141)" + n);
      if (charges > charge_reasons) add("BR-44", "es fehlt der Grund des Zuschlags (BT-144 oder BT-145)" + n);
    }
    if (hasTerm(d, "BT-73") && hasTerm(d, "BT-74") && termValue(d, "BT-74") < termValue(d, "BT-73"))
      add("BR-29", "der Abrechnungszeitraum endet vor seinem Beginn (BT-73, BT-74)");
    if (!hasTerm(d, "BT-29") && !hasTerm(d, "BT-30") && !hasTerm(d, "BT-31"))
      add("BR-CO-26", "es fehlt eine Kennung des Verkäufers (BT-29, BT-30 oder BT-31)");
    // Read without number(), so an unreadable BT-115 raises nothing at this point; sums() reports
    // it later. Zero or a negative amount due needs neither a due date nor payment terms.
    if (auto due = decimalMillionths(termValue(d, "BT-115"));
        due && *due > 0 && !hasTerm(d, "BT-9") && !hasTerm(d, "BT-20"))
      add("BR-CO-25", "bei einem Zahlbetrag fehlen Fälligkeitsdatum (BT-9) und Zahlungsbedingungen (BT-20)");
    const std::string& means = termValue(d, "BT-81");
    if ((means == "30" || means == "58") && !hasTerm(d, "BT-84"))
      add("BR-61", "zur Überweisung (BT-81 " + means + ") fehlt die Kontokennung (BT-84)");
    for (std::size_t i = 0; i < inv.allowances.size(); ++i) {
      const Terms& a = inv.allowances[i];
      const std::string n = " im Nachlass " + std::to_string(i + 1);
      if (!hasTerm(a, "BT-92")) add("BR-31", "es fehlt der Betrag (BT-92)" + n);
      if (!hasTerm(a, "BT-95")) add("BR-32", "es fehlt die Steuerkategorie (BT-95)" + n);
      if (!hasTerm(a, "BT-97") && !hasTerm(a, "BT-98")) add("BR-33", "es fehlt der Grund (BT-97 oder BT-98)" + n);
    }
    for (std::size_t i = 0; i < inv.charges.size(); ++i) {
      const Terms& c = inv.charges[i];
      const std::string n = " im Zuschlag " + std::to_string(i + 1);
      if (!hasTerm(c, "BT-99")) add("BR-36", "es fehlt der Betrag (BT-99)" + n);
      if (!hasTerm(c, "BT-102")) add("BR-37", "es fehlt die Steuerkategorie (BT-102)" + n);
      if (!hasTerm(c, "BT-104") && !hasTerm(c, "BT-105")) add("BR-38", "es fehlt der Grund (BT-104 oder BT-105)" + n);
    }
    for (std::size_t i = 0; i < inv.vat.size(); ++i) {
      const Terms& v = inv.vat[i];
      const std::string n = " in der Umsatzsteuerzeile " + std::to_string(i + 1);
      if (!hasTerm(v, "BT-116")) add("BR-45", "es fehlt der Steuerbasisbetrag (BT-116)" + n);
      if (!hasTerm(v, "BT-117")) add("BR-46", "es fehlt der Steuerbetrag (BT-117)" + n);
      if (!hasTerm(v, "BT-118")) add("BR-47", "es fehlt die Steuerkategorie (BT-118)" + n);
    }
  }

  // There is no tolerance: a single millionth of difference is a finding. The text shows both
  // numbers so that the user can see how far they are apart.
  void sumsEqual(const std::string& rule, std::int64_t stated, std::int64_t computed, const std::string& what) {
    if (stated == computed) return;
    add(rule, what + ": angegeben " + germanDecimal(stated) + ", errechnet " + germanDecimal(computed));
  }

  // First the stated totals are compared with the sums over their groups, then the totals with one
  // another. A missing BT-106, BT-109, BT-112 or BT-115 makes its comparison fall away, as
  // requiredTerms() has reported it.
  void sums() {
    const Terms& d = inv.document;
    std::int64_t lines = 0, allowances = 0, charges = 0, vat = 0;
    for (const auto& l : inv.lines) lines += numberOr0(l, "BT-131");
    for (const auto& a : inv.allowances) allowances += numberOr0(a, "BT-92");
    for (const auto& c : inv.charges) charges += numberOr0(c, "BT-99");
    for (const auto& v : inv.vat) vat += numberOr0(v, "BT-117");
    if (auto s = number(d, "BT-106"))
      sumsEqual("BR-CO-10", *s, lines,
                "die Summe der Positionsnettobeträge (BT-106) ist nicht die Summe der Positionen");
    // An invoice without allowances may leave the total out; once there is an allowance, a total
    // is expected. The charges and BT-108 are treated alike below.
    if (auto s = number(d, "BT-107"))
      sumsEqual("BR-CO-11", *s, allowances, "die Summe der Nachlässe (BT-107) ist nicht die Summe der Nachlässe");
    else if (!inv.allowances.empty())
      add("BR-CO-11", "es fehlt die Summe der Nachlässe (BT-107)");
    if (auto s = number(d, "BT-108"))
      sumsEqual("BR-CO-12", *s, charges, "die Summe der Zuschläge (BT-108) ist nicht die Summe der Zuschläge");
    else if (!inv.charges.empty())
      add("BR-CO-12", "es fehlt die Summe der Zuschläge (BT-108)");
    // This works from the stated BT-106 and not from the lines added up, so that a wrong line
    // total is reported as BR-CO-10 without dragging BR-CO-13 along. With BT-106 200.00, BT-107
    // 20.00 and BT-108 5.00, BT-109 must be 185.00.
    const auto net = number(d, "BT-106"), without = number(d, "BT-109");
    if (net && without)
      sumsEqual("BR-CO-13", *without, *net - numberOr0(d, "BT-107") + numberOr0(d, "BT-108"),
                "der Gesamtbetrag ohne Umsatzsteuer (BT-109) ist nicht Positionen - Nachlässe + Zuschläge");
    if (auto s = number(d, "BT-110"))
      sumsEqual("BR-CO-14", *s, vat, "die Umsatzsteuer (BT-110) ist nicht die Summe der Steuerbeträge (BT-117)");
    // A missing BT-110 counts as zero here, so the total with tax must then equal the total
    // without it.
    if (auto with = number(d, "BT-112"); with && without)
      sumsEqual("BR-CO-15", *with, *without + numberOr0(d, "BT-110"),
                "der Gesamtbetrag mit Umsatzsteuer (BT-112) ist nicht BT-109 + BT-110");
    if (auto due = number(d, "BT-115"); due && hasTerm(d, "BT-112"))
      sumsEqual("BR-CO-16", *due, numberOr0(d, "BT-112") - numberOr0(d, "BT-113") + numberOr0(d, "BT-114"),
                "der Zahlbetrag (BT-115) ist nicht BT-112 - BT-113 + BT-114");
  }

  // Per category and rate: the basis is the lines' net less allowances plus
  // charges; the tax is basis times rate, and nothing where none is due.
  void vatBreakdown() {
    using Key = std::pair<std::string, std::int64_t>;
    // Keyed by category and rate in millionths, so "19" and "19.00" fall into the same entry.
    // Lines of 100.00 and 50.00 at S 19 with an allowance of 10.00 at S 19 give the entry 140.00.
    std::map<Key, std::int64_t> basis;
    // An absent rate becomes 0, so a line that leaves the rate out still meets a breakdown row
    // that states 0, and the other way round.
    auto rateOf = [&](const Terms& t, const char* id) { return number(t, id).value_or(0); };
    for (const auto& l : inv.lines) basis[{termValue(l, "BT-151"), rateOf(l, "BT-152")}] += numberOr0(l, "BT-131");
    for (const auto& a : inv.allowances) basis[{termValue(a, "BT-95"), rateOf(a, "BT-96")}] -= numberOr0(a, "BT-92");
    for (const auto& c : inv.charges) basis[{termValue(c, "BT-102"), rateOf(c, "BT-103")}] += numberOr0(c, "BT-99");
    std::set<Key> stated;
    static const std::set<std::string> kNoTax = {"Z", "E", "AE", "K", "G", "O"};
    for (const auto& v : inv.vat) {
      const std::string cat = termValue(v, "BT-118");
      const std::int64_t rate = rateOf(v, "BT-119");
      const Key key{cat, rate};
      // Noted before the skip for unknown categories, since otherwise the last loop would also
      // report this pair as missing from the breakdown.
      stated.insert(key);
      // An unknown category has no rules of its own (its code is a finding already).
      static const std::set<std::string> kKnown = {"S", "Z", "E", "AE", "K", "G", "O", "L", "M"};
      if (!kKnown.count(cat)) continue;
      // The rule ids use other letters than the category codes in three cases: K gives BR-IC, L
      // gives BR-AF and M gives BR-AG.
      const std::string rule = "BR-" + (cat == "K" ? std::string("IC") : cat == "L" ? "AF" : cat == "M" ? "AG" : cat);
      // The rate is named only where the row states one, with no forced decimals: 19 prints as "19
      // %" and 7.5 as "7,5 %".
      const std::string label = "Kategorie " + cat + (hasTerm(v, "BT-119") ? " " + germanDecimal(rate, 0) + " %" : "");
      const auto b = number(v, "BT-116"), tax = number(v, "BT-117");
      // A pair that no line, allowance or charge has reads as 0 from the map, so a row with a
      // nonzero basis and nothing behind it is reported here.
      if (b && *b != basis[key])
        add(rule + "-08", "der Steuerbasisbetrag der " + label + " (BT-116) ist " + germanDecimal(*b) +
                              ", die Positionen, Nachlässe und Zuschläge ergeben " + germanDecimal(basis[key]));
      if (b && tax) {
        if (kNoTax.count(cat)) {
          if (*tax != 0)
            add(rule + "-09",
                "in der " + label + " ist keine Umsatzsteuer geschuldet, angegeben " + germanDecimal(*tax));
        } else {
          // Basis times rate, rounded to the cent; a cent either way is the rounding the rules allow.
          const long double exact = static_cast<long double>(*b) * static_cast<long double>(rate) / (100.0L * kUnit);
          // Worked for 100.10 at 19 %: 100100000 * 19000000 / 100000000 is 19019000, that is
          // 1901.9 cents, rounded to 1902 and so 19.02; 19.01 to 19.03 pass. The product is taken
          // in long double because 64 bits would not hold it for large invoices: 1000000.00 at 19
          // % is already 1.9 * 10^19.
          const std::int64_t want = static_cast<std::int64_t>(std::llroundl(exact / kCent)) * kCent;
          if (std::llabs(*tax - want) > kCent)
            add(rule + "-09", "der Steuerbetrag der " + label + " (BT-117) ist " + germanDecimal(*tax) +
                                  ", Basis mal Satz ergibt " + germanDecimal(want));
        }
      }
      static const std::set<std::string> kReason = {"E", "AE", "K", "G", "O"};
      if (kReason.count(cat) && !hasTerm(v, "BT-120") && !hasTerm(v, "BT-121"))
        add(rule + "-10", "in der " + label + " fehlt der Befreiungsgrund (BT-120 oder BT-121)");
    }
    // The opposite direction: pairs used by lines, allowances or charges that have no row in the
    // breakdown. An empty category is passed over because requiredTerms() has reported the missing
    // code.
    for (const auto& [key, amount] : basis) {
      if (key.first.empty() || stated.count(key)) continue;
      const std::string rule = "BR-" + (key.first == "K" ? std::string("IC") : key.first);
      add(rule + "-01", "die Kategorie " + key.first + " " + germanDecimal(key.second, 0) +
                            " % fehlt in der Aufschlüsselung der Umsatzsteuer (BG-23)");
    }
  }

  void codes() {
    // The reader keeps the text of a date it cannot read and lists it in `unreadable`; here those
    // entries become findings.
    for (const auto& u : inv.unreadable) add("FORMAT-DATUM", u.id + " ist kein lesbares Datum: \"" + u.value + "\"");
    // An empty text fails, so that an empty code does not pass for want of a wrong character.
    auto all = [](const std::string& s, auto pred) {
      if (s.empty()) return false;
      for (char c : s)
        if (!pred(c)) return false;
      return true;
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    const Terms& d = inv.document;
    if (hasTerm(d, "BT-3") && !all(termValue(d, "BT-3"), digit))
      add("BR-CL-01", "der Rechnungstyp (BT-3) ist kein Code: \"" + termValue(d, "BT-3") + "\"");
    // The currency is checked by its shape, three capitals: "EUR" passes, "eur" and "EURO" do not.
    // Country codes below are checked alike with two capitals.
    for (const char* id : {"BT-5", "BT-6"})
      if (hasTerm(d, id) && !(termValue(d, id).size() == 3 && all(termValue(d, id), capital)))
        add("BR-CL-04", std::string("der Währungscode (") + id + ") ist keiner: \"" + termValue(d, id) + "\"");
    for (const char* id : {"BT-40", "BT-55", "BT-69", "BT-80"})
      if (hasTerm(d, id) && !(termValue(d, id).size() == 2 && all(termValue(d, id), capital)))
        add("BR-CL-14", std::string("der Ländercode (") + id + ") ist keiner: \"" + termValue(d, id) + "\"");
    static const std::set<std::string> kCategories = {"S", "Z", "E", "AE", "K", "G", "O", "L", "M"};
    // One check for the four kinds of groups that carry a category. A group without the term is
    // left to requiredTerms(), so that a missing code is not also called a wrong one.
    auto category = [&](const std::vector<Terms>& groups, const char* id, const char* rule) {
      for (const auto& g : groups)
        if (hasTerm(g, id) && !kCategories.count(termValue(g, id)))
          add(rule, std::string("die Steuerkategorie (") + id + ") ist keine: \"" + termValue(g, id) + "\"");
    };
    category(inv.vat, "BT-118", "BR-CL-17");
    category(inv.lines, "BT-151", "BR-CL-18");
    category(inv.allowances, "BT-95", "BR-CL-18");
    category(inv.charges, "BT-102", "BR-CL-18");
  }
};

}  // namespace

// Reads sign, whole digits and decimals apart and joins them at the end: "-12.5" gives whole 12
// and fraction 5, padded to 500000, and so -12500000.
std::optional<std::int64_t> decimalMillionths(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t whole = 0, fraction = 0;
  int digits = 0, decimals = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // Keeps the result inside 64 bits: the largest whole part that gets through is 9000000000009,
    // which times a million is about 9.0 * 10^18, below the limit of about 9.2 * 10^18.
    if (whole > 900000000000LL) return std::nullopt;
    whole = whole * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      if (++decimals > 6) {
        // Zeros beyond the sixth decimal change nothing and are passed over; another digit there
        // would be lost, so the number is refused rather than rounded.
        if (text[i] != '0') return std::nullopt;
        continue;
      }
      fraction = fraction * 10 + (text[i] - '0');
    }
  }
  // The whole text must have been used and must hold a digit: "1,5", "1e3", "-" and the empty text
  // are refused, while "12." and ".75" are numbers.
  if (i != text.size() || digits == 0) return std::nullopt;
  for (int d = std::min(decimals, 6); d < 6; ++d) fraction *= 10;
  const std::int64_t value = whole * kUnit + fraction;
  return negative ? -value : value;
}

std::string germanDecimal(std::int64_t millionths, int decimals) {
  const bool negative = millionths < 0;
  std::uint64_t v = negative ? static_cast<std::uint64_t>(-millionths) : static_cast<std::uint64_t>(millionths);
  // The decimals asked for, more where the number has them.
  std::uint64_t frac = v % kUnit;
  std::uint64_t whole = v / kUnit;
  // Adding one million keeps the leading zeros: a fraction of 50000 becomes "1050000" and, without
  // its first digit, "050000". The loop below then drops zeros from the end down to `decimals`,
  // giving "05".
  std::string f = std::to_string(frac + kUnit).substr(1);  // six digits
  while (static_cast<int>(f.size()) > decimals && f.back() == '0') f.pop_back();
  std::string w = std::to_string(whole), grouped;
  // A dot goes in wherever the number of digits still to come is a multiple of three, but not at
  // the front: "1234567" becomes "1.234.567".
  for (std::size_t k = 0; k < w.size(); ++k) {
    if (k && (w.size() - k) % 3 == 0) grouped += '.';
    grouped += w[k];
  }
  return (negative ? "-" : "") + grouped + (f.empty() ? "" : "," + f);
}

std::string germanAmount(const std::string& text) {
  auto n = decimalMillionths(text);
  return n ? germanDecimal(*n) : text;
}

std::vector<Finding> checkReceivedInvoice(const ReceivedInvoice& invoice) {
  // The order of the calls is the order of the findings the caller gets.
  Check c{invoice, {}, {}};
  c.codes();
  c.requiredTerms();
  c.sums();
  c.vatBreakdown();
  return c.out;
}

}  // namespace orv
