/*
 * Renders a received invoice as fixed-width German text for reading and as tab-separated terms.
 * receivedInvoiceText runs the Layout methods in page order; each appends finished lines to the
 * shared `out`, so the call order is the page order. Absent terms come back as "" and mostly drop
 * their line. Column arithmetic counts UTF-8 characters through width, head, left and right,
 * because counting bytes would shift every row with an umlaut. businessTermsText bypasses the
 * layout and writes the values as stored, escaped.
 */
#include "einvoice/received_text.h"

#include <map>

namespace orv {
namespace {

// Keeps a value on one line and in one tab field. The backslash is doubled so that a written "\n"
// differs from a real line break; carriage returns are dropped, so CRLF becomes one "\n".
std::string escaped(const std::string& v) {
  std::string out;
  for (char c : v) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c != '\r')
      out += c;
  }
  return out;
}

// Characters, not bytes, of UTF-8 text.
int width(const std::string& s) {
  int n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: "für" has four bytes and
  // width 3.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The first `n` characters.
std::string head(const std::string& s, int n) {
  std::size_t i = 0;
  for (int k = 0; i < s.size(); ++i) {
    // Stops at the first byte of character n + 1, so a multi-byte character is not cut:
    // head("für", 2) takes three bytes.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && k++ == n) break;
  }
  return s.substr(0, i);
}

std::string left(const std::string& s, int n) {
  std::string t = head(s, n);
  // head has already cut the text to at most n characters, so the padding count cannot go
  // negative, which the cast would turn into a huge size.
  return t + std::string(static_cast<std::size_t>(n - width(t)), ' ');
}
std::string right(const std::string& s, int n) {
  std::string t = width(s) > n ? head(s, n) : s;
  return std::string(static_cast<std::size_t>(n - width(t)), ' ') + t;
}

// Words laid into lines of at most `n` characters; line breaks kept.
std::vector<std::string> wrap(const std::string& text, int n) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // With `<=` an empty text or one ending in a line break still gets a last, empty paragraph; the
  // trailing empty lines are removed at the end, so an empty text yields no lines at all.
  while (at <= text.size()) {
    std::size_t lf = text.find('\n', at);
    std::string para = text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
    std::string line;
    std::size_t p = 0;
    while (p < para.size()) {
      std::size_t sp = para.find(' ', p);
      std::string word = para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
      p = sp == std::string::npos ? para.size() : sp + 1;
      // Blanks in a row give empty words, which are skipped, so they shrink to one blank.
      if (word.empty()) continue;
      // A word longer than a line is cut into full pieces: 70 characters at n = 28 give 28, 28 and
      // a rest of 14 that the next words may join. n must be at least 1, or the word would not get
      // shorter and the loop would not end.
      while (width(word) > n) {
        if (!line.empty()) out.push_back(line), line.clear();
        out.push_back(head(word, n));
        word = word.substr(head(word, n).size());
      }
      // The 1 is the joining blank. At n = 10, "Lieferung frei Haus" breaks after "Lieferung" (9 +
      // 1 + 4 = 14), while "frei Haus" fits with 9.
      if (!line.empty() && width(line) + 1 + width(word) > n) out.push_back(line), line.clear();
      line += (line.empty() ? "" : " ") + word;
    }
    // Pushed even when empty, which keeps blank lines between paragraphs.
    out.push_back(line);
    if (lf == std::string::npos) break;
    at = lf + 1;
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::string germanDate(const std::string& iso) {
  // Only the shape is tested, not the calendar: "2024-03-05" becomes "05.03.2024", and other text,
  // the empty one included, passes unchanged.
  if (iso.size() == 10 && iso[4] == '-' && iso[7] == '-')
    return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
  return iso;
}

std::string typeName(const std::string& code) {
  static const std::map<std::string, std::string> kTypes = {
      {"380", "Rechnung"},           {"381", "Gutschrift"},
      {"384", "Rechnungskorrektur"}, {"389", "Gutschrift (Selbstfakturierung)"},
      {"326", "Teilrechnung"},       {"386", "Vorauszahlungsrechnung"},
      {"875", "Teilbaurechnung"},    {"876", "Teilschlussrechnung"},
      {"877", "Schlussrechnung"},    {"751", "Rechnungsinformation"}};
  auto it = kTypes.find(code);
  // An unknown code stays visible in the title, as in "Rechnung (Typ 999)".
  return it == kTypes.end() ? "Rechnung (Typ " + code + ")" : it->second;
}

std::string paymentName(const std::string& code) {
  static const std::map<std::string, std::string> kMeans = {
      {"1", "nicht festgelegt"},  {"10", "bar"},          {"20", "Scheck"},
      {"30", "Überweisung"},      {"31", "Überweisung"},  {"42", "Zahlung auf Bankkonto"},
      {"48", "Bankkarte"},        {"49", "Lastschrift"},  {"54", "Kreditkarte"},
      {"55", "Debitkarte"},       {"57", "Dauerauftrag"}, {"58", "SEPA-Überweisung"},
      {"59", "SEPA-Lastschrift"}, {"97", "Verrechnung"},  {"ZZZ", "vereinbart"}};
  auto it = kMeans.find(code);
  // The code stays in front of its name ("58 SEPA-Überweisung"); an unknown one stands alone.
  return it == kMeans.end() ? code : code + " " + it->second;
}

std::string categoryName(const std::string& code) {
  static const std::map<std::string, std::string> kCategories = {
      {"S", "Normalsatz"},
      {"Z", "Nullsatz"},
      {"E", "steuerbefreit"},
      {"AE", "Steuerschuldnerschaft des Leistungsempfängers"},
      {"K", "innergemeinschaftliche Lieferung"},
      {"G", "Ausfuhr"},
      {"O", "nicht steuerbar"},
      {"L", "IGIC (Kanaren)"},
      {"M", "IPSI (Ceuta, Melilla)"}};
  auto it = kCategories.find(code);
  return it == kCategories.end() ? code : it->second;
}

std::string quantityText(const std::string& text) {
  auto n = decimalMillionths(text);
  // Text that does not parse as a decimal is shown as written rather than dropped.
  return n ? germanDecimal(*n, 0) : text;
}

// Holds the invoice by reference, so a Layout must not outlive it.
struct Layout {
  const ReceivedInvoice& inv;
  std::vector<std::string> out;

  // Finds only the first value among the document's own terms; terms that may repeat are looped
  // over instead, and those of lines or VAT groups need termValue on their group.
  const std::string& v(const char* id) const { return termValue(inv.document, id); }
  void line(std::string s = "") {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(std::move(s));
  }
  void labelled(const std::string& label, const std::string& value) {
    if (value.empty()) return;
    // Continuation lines hang under the value: "Fällig am:" has 10 characters, so they start after
    // 11 blanks. A value of blanks alone wraps to nothing and prints no line.
    const int indent = width(label) + 1;
    auto lines = wrap(value, kReceivedTextWidth - indent);
    for (std::size_t i = 0; i < lines.size(); ++i)
      line((i == 0 ? label + " " : std::string(static_cast<std::size_t>(indent), ' ')) + lines[i]);
  }
  void heading(const std::string& s) {
    line();
    line(s);
    line(std::string(static_cast<std::size_t>(width(s)), '-'));
  }

  // A party's block: name, address lines, country, and what identifies it.
  std::vector<std::string> party(std::initializer_list<const char*> ids, const char* postcode, const char* city) {
    std::vector<std::string> b;
    auto it = ids.begin();
    for (; it != ids.end(); ++it) {
      const std::string& value = v(*it);
      // The order of `ids` is the printing order. Postcode and city share one line, written where
      // the city's id stands, and the postcode's own turn is skipped; a postcode without a city
      // still prints. The ids are compared as strings, since comparing the pointers would not be
      // reliable.
      if (std::string(*it) == city) {
        const std::string pc = v(postcode);
        std::string both = pc.empty() ? value : value.empty() ? pc : pc + " " + value;
        if (!both.empty()) b.push_back(both);
      } else if (std::string(*it) != postcode && !value.empty()) {
        b.push_back(value);
      }
    }
    return b;
  }

  void parties() {
    std::vector<std::string> seller =
        party({"BT-27", "BT-28", "BT-35", "BT-36", "BT-162", "BT-38", "BT-37", "BT-39", "BT-40"}, "BT-38", "BT-37");
    std::vector<std::string> buyer =
        party({"BT-44", "BT-45", "BT-50", "BT-51", "BT-163", "BT-53", "BT-52", "BT-54", "BT-55"}, "BT-53", "BT-52");
    auto add = [&](std::vector<std::string>& b, const std::string& label, const char* id) {
      if (!v(id).empty()) b.push_back(label + v(id));
    };
    add(seller, "USt-IdNr.: ", "BT-31");
    add(seller, "Steuernummer: ", "BT-32");
    add(seller, "Register: ", "BT-30");
    add(seller, "Kontakt: ", "BT-41");
    add(seller, "Telefon: ", "BT-42");
    add(seller, "E-Mail: ", "BT-43");
    add(buyer, "USt-IdNr.: ", "BT-48");
    add(buyer, "Kundennummer: ", "BT-46");
    add(buyer, "Kontakt: ", "BT-56");
    add(buyer, "Telefon: ", "BT-57");
    add(buyer, "E-Mail: ", "BT-58");
    // Both columns must agree with the rows below: 39 + 1 here and 38 + 2 there put the buyer at
    // character 40.
    line(left("Verkäufer", 39) + " Käufer");
    line(left("---------", 39) + " ------");
    // The blocks are complete before printing because each row pairs one line of both; the shorter
    // block is filled up with empty cells. Cells are cut, not wrapped.
    for (std::size_t i = 0; i < std::max(seller.size(), buyer.size()); ++i) {
      std::string s = i < seller.size() ? seller[i] : "", b = i < buyer.size() ? buyer[i] : "";
      std::string row = left(s, 38) + "  " + head(b, kReceivedTextWidth - 40);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      line(row);
    }
  }

  void document() {
    const char* syntax = inv.syntax == InvoiceSyntax::Cii ? "UN/CEFACT CII" : "UBL";
    line("E-Rechnung (" + std::string(syntax) + ")");
    line();
    std::string title = typeName(v("BT-3")) + " Nr. " + v("BT-1");
    if (!v("BT-2").empty()) title += " vom " + germanDate(v("BT-2"));
    line(title);
    labelled("Fällig am:", germanDate(v("BT-9")));
    labelled("Lieferdatum:", germanDate(v("BT-72")));
    // One end is enough; a period with only a start reads "01.03.2024 bis", as wrapping drops the
    // trailing blank.
    if (!v("BT-73").empty() || !v("BT-74").empty())
      labelled("Leistungszeitraum:", germanDate(v("BT-73")) + " bis " + germanDate(v("BT-74")));
    labelled("Käuferreferenz:", v("BT-10"));
    labelled("Bestellung:", v("BT-13"));
    labelled("Auftrag:", v("BT-14"));
    labelled("Vertrag:", v("BT-12"));
    labelled("Projekt:", v("BT-11"));
    for (const auto& t : inv.document)
      if (t.id == "BT-25") labelled("Bezug auf Rechnung:", t.value);
    line();
    parties();
    // A name, street or city opens the delivery address; a postcode or country alone does not.
    if (!v("BT-70").empty() || !v("BT-75").empty() || !v("BT-77").empty()) {
      line();
      std::string where = v("BT-70");
      for (const char* id : {"BT-75", "BT-76"})
        if (!v(id).empty()) where += (where.empty() ? "" : ", ") + v(id);
      std::string city = v("BT-78").empty() ? v("BT-77") : v("BT-78") + " " + v("BT-77");
      if (!city.empty()) where += (where.empty() ? "" : ", ") + city;
      if (!v("BT-80").empty()) where += (where.empty() ? "" : ", ") + v("BT-80");
      labelled("Lieferanschrift:", where);
    }
  }

  void lines() {
    heading("Positionen");
    // The widths 3, 28, 8, 4, 11, 12 and 5 with six blanks make 77 characters. The item row below
    // repeats them, so a change has to be made in both.
    line("Pos " + left("Bezeichnung", 28) + " " + right("Menge", 8) + " " + left("Einh", 4) + " " + right("Preis", 11) +
         " " + right("Betrag", 12) + " " + left("USt", 5));
    for (const auto& l : inv.lines) {
      auto name = wrap(termValue(l, "BT-153"), 28);
      // wrap returns no lines for a missing name, but the row below reads name[0].
      if (name.empty()) name.push_back("");
      std::string rate = termValue(l, "BT-151");
      // "S" with a rate of 19 gives "S 19%", just the five characters of the last column.
      if (hasTerm(l, "BT-152")) rate += " " + quantityText(termValue(l, "BT-152")) + "%";
      // A line id longer than the column stands on a line of its own.
      const std::string& id = termValue(l, "BT-126");
      if (width(id) > 3) line("Pos. " + id);
      line(right(width(id) > 3 ? "" : id, 3) + " " + left(name[0], 28) + " " +
           right(quantityText(termValue(l, "BT-129")), 8) + " " + left(termValue(l, "BT-130"), 4) + " " +
           right(germanAmount(termValue(l, "BT-146")), 11) + " " + right(germanAmount(termValue(l, "BT-131")), 12) +
           " " + head(rate, 5));
      for (std::size_t i = 1; i < name.size(); ++i) line("    " + name[i]);
      // Prints details under the item, indented by four to line up with the name column, hence the
      // wrap width reduced by four.
      auto more = [&](const std::string& label, const std::string& value) {
        if (value.empty()) return;
        for (const auto& w : wrap(label + value, kReceivedTextWidth - 4)) line("    " + w);
      };
      more("", termValue(l, "BT-154"));
      more("Art.-Nr. ", termValue(l, "BT-155"));
      if (hasTerm(l, "BT-134") || hasTerm(l, "BT-135"))
        more("Zeitraum ", germanDate(termValue(l, "BT-134")) + " bis " + germanDate(termValue(l, "BT-135")));
      // Walks the terms as stored, because notes, allowances, charges and attributes can occur
      // several times in one line.
      for (const auto& t : l) {
        if (t.id == "BT-127") more("Hinweis: ", t.value);
        if (t.id == "BT-136") more("Nachlass ", germanAmount(t.value));
        if (t.id == "BT-141") more("Zuschlag ", germanAmount(t.value));
        if (t.id == "BT-160") more("", t.value + ":");
        // Joins the value to the last line written, which is its name when BT-160 comes directly
        // before: "Farbe:" and "rot" give "Farbe: rot".
        if (t.id == "BT-161") out.back() += " " + t.value;
      }
    }
  }

  void allowancesAndCharges() {
    if (inv.allowances.empty() && inv.charges.empty()) return;
    heading("Nachlässe und Zuschläge");
    // Allowances and charges have the same shape under different term ids, so the ids are passed
    // in.
    auto one = [&](const Terms& t, const char* label, const char* amount, const char* reason, const char* code,
                   const char* cat, const char* rate) {
      // The reason's text wins; its code stands in when there is none.
      std::string why = termValue(t, reason).empty() ? termValue(t, code) : termValue(t, reason);
      std::string vat = termValue(t, cat) + (hasTerm(t, rate) ? " " + quantityText(termValue(t, rate)) + "%" : "");
      line(left(std::string(label) + " " + why, 48) + " " + right(germanAmount(termValue(t, amount)), 18) + " " + vat);
    };
    for (const auto& a : inv.allowances) one(a, "Nachlass", "BT-92", "BT-97", "BT-98", "BT-95", "BT-96");
    for (const auto& c : inv.charges) one(c, "Zuschlag", "BT-99", "BT-104", "BT-105", "BT-102", "BT-103");
  }

  void vat() {
    heading("Umsatzsteuer");
    line(left("Kategorie", 36) + right("Satz", 8) + right("Basis", 16) + right("Steuer", 16));
    for (const auto& t : inv.vat) {
      std::string cat = termValue(t, "BT-118") + " " + categoryName(termValue(t, "BT-118"));
      // hasTerm separates a missing rate, left blank, from a rate of zero, which is printed.
      std::string rate = hasTerm(t, "BT-119") ? quantityText(termValue(t, "BT-119")) + " %" : "";
      line(left(cat, 36) + right(rate, 8) + right(germanAmount(termValue(t, "BT-116")), 16) +
           right(germanAmount(termValue(t, "BT-117")), 16));
      std::string reason = termValue(t, "BT-120");
      // The exemption code follows the reason in brackets, or stands alone when no reason text is
      // given.
      if (!termValue(t, "BT-121").empty()) reason += (reason.empty() ? "" : " ") + ("(" + termValue(t, "BT-121") + ")");
      if (!reason.empty())
        for (const auto& w : wrap("Grund: " + reason, kReceivedTextWidth - 2)) line("  " + w);
    }
  }

  void totals() {
    heading("Summen");
    const std::string cur = v("BT-5");
    auto row = [&](const std::string& label, const char* id) {
      if (v(id).empty()) return;
      // Without a currency the row would end in a blank, which line() strips.
      line(left(label, 40) + right(germanAmount(v(id)), 18) + " " + cur);
    };
    row("Summe der Positionen", "BT-106");
    row("Summe der Nachlässe", "BT-107");
    row("Summe der Zuschläge", "BT-108");
    row("Gesamtbetrag ohne Umsatzsteuer", "BT-109");
    row("Umsatzsteuer", "BT-110");
    row("Gesamtbetrag mit Umsatzsteuer", "BT-112");
    row("Bereits gezahlt", "BT-113");
    row("Rundung", "BT-114");
    row("Zahlbetrag", "BT-115");
  }

  void payment() {
    heading("Zahlung");
    labelled("Zahlungsbedingungen:", v("BT-20"));
    labelled("Zahlungsart:", v("BT-81").empty() ? "" : paymentName(v("BT-81")));
    labelled("Verwendungszweck:", v("BT-83"));
    // An invoice may name several accounts; following the stored order keeps each holder and BIC
    // where the document has them beside their IBAN.
    for (std::size_t i = 0; i < inv.document.size(); ++i) {
      const auto& t = inv.document[i];
      if (t.id == "BT-84") labelled("Konto (IBAN):", t.value);
      if (t.id == "BT-85") labelled("Kontoinhaber:", t.value);
      if (t.id == "BT-86") labelled("BIC:", t.value);
      if (t.id == "BT-89") labelled("Mandatsreferenz:", t.value);
      if (t.id == "BT-91") labelled("Belastetes Konto:", t.value);
    }
    if (!v("BT-59").empty()) labelled("Zahlungsempfänger:", v("BT-59"));
  }

  void notes() {
    bool any = false;
    for (const auto& t : inv.document) {
      if (t.id != "BT-22") continue;
      // The heading waits for the first note, so an invoice without notes shows no empty section;
      // the attachments below work the same way.
      if (!any) heading("Bemerkungen");
      any = true;
      // "#ADU#text": UBL's way of giving a note its subject code.
      std::string text = t.value;
      // "#ADU#Text" becomes "(ADU) Text". The size test guards the index 4 and requires text after
      // the code, so a bare "#ADU#" stays as it is.
      if (text.size() > 5 && text[0] == '#' && text[4] == '#') text = "(" + text.substr(1, 3) + ") " + text.substr(5);
      for (const auto& w : wrap(text, kReceivedTextWidth)) line(w);
    }
    bool attachments = false;
    for (const auto& t : inv.document) {
      if (t.id != "BT-122" && t.id != "BT-125") continue;
      if (!attachments) heading("Anlagen");
      attachments = true;
      labelled(t.id == "BT-122" ? "Beleg:" : "Datei:", t.value);
    }
  }
};

}  // namespace

// Opens wrap to other callers; `width` must be at least 1 here too.
std::vector<std::string> wrapText(const std::string& text, int width) { return wrap(text, width); }

std::string checkLine(const std::vector<Finding>& findings) {
  if (findings.empty()) return "Prüfung: keine Befunde (EN 16931)";
  std::string s = "Prüfung: " + std::to_string(findings.size()) + (findings.size() == 1 ? " Befund: " : " Befunde: ");
  // Findings are joined on one unwrapped line, each as rule and text with "; " between, so a long
  // list exceeds the page width.
  for (std::size_t i = 0; i < findings.size(); ++i) s += (i ? "; " : "") + findings[i].rule + " " + findings[i].text;
  return s;
}

std::vector<std::string> receivedInvoiceText(const ReceivedInvoice& invoice, const std::vector<Finding>& findings) {
  Layout l{invoice, {}};
  l.document();
  l.lines();
  l.allowancesAndCharges();
  l.vat();
  l.totals();
  l.payment();
  l.notes();
  l.line();
  l.line(checkLine(findings));
  return l.out;
}

std::string businessTermsText(const ReceivedInvoice& invoice, const std::vector<Finding>& findings) {
  std::string out;
  for (const auto& t : invoice.document) out += t.id + "\t" + escaped(t.value) + "\n";
  auto groups = [&](const char* id, const std::vector<Terms>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      // A group opens with its id and its number from 1, such as BG-25 and 1, and its terms follow
      // until the next group line; the ERROR lines come last.
      out += std::string(id) + "\t" + std::to_string(i + 1) + "\n";
      for (const auto& t : list[i]) out += t.id + "\t" + escaped(t.value) + "\n";
    }
  };
  groups("BG-25", invoice.lines);
  groups("BG-23", invoice.vat);
  groups("BG-20", invoice.allowances);
  groups("BG-21", invoice.charges);
  for (const auto& f : findings) out += "ERROR\t" + f.rule + "\t" + escaped(f.text) + "\n";
  return out;
}

}  // namespace orv
