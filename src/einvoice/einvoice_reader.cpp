/*
 * Turns the XML of a CII or UBL invoice into the terms of a ReceivedInvoice. readInvoiceXml parses
 * the text with entities and outer files refused, picks the rule table by the root element and
 * lets Reader walk it. For each rule Walk finds the nodes its path leads to, and Reader stores
 * their values or descends into a group's own rules. Paths are small expressions, parsed once and
 * kept between readings together with names resolved for the latest document. The tree lives only
 * during the call; the invoice holds copies of the texts.
 */
#include "einvoice/einvoice_reader.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "einvoice/term_binding.h"

namespace orv {
namespace {

// ---- paths ----------------------------------------------------------------

struct Name {
  // Without the prefix, which stands for `uri`. An empty `uri` matches elements that have no
  // namespace.
  std::string local;
  std::string uri;
  // Per document: the name as the document's dictionary holds it, and the
  // namespace text last found equal to `uri` (both compare by address).
  mutable unsigned long resolved_for = 0;  // the reading it was resolved for
  // Null when the document does not use the name at all, so that no element can match it.
  mutable const xmlChar* interned = nullptr;
  mutable const xmlChar* href = nullptr;
};

// Declared ahead because the two types contain each other: a step has a condition, and a condition
// has a path of steps.
struct Step;
// The part of a step in brackets: [p] asks that p finds something, [p=a|b] that a value found is a
// or b, [p!=a|b] that a value found is neither. A "!" right after the bracket turns the result
// round.
struct Condition {
  bool present = false;
  bool negated = false;
  enum class Test { Exists, Equals, Differs } test = Test::Exists;
  std::vector<Step> path;
  std::vector<std::string> values;
};

// One part of a path between slashes. "a:B|a:C" is a single step with two names, either of which
// will do.
struct Step {
  enum class Kind { Child, Parent, Root, Self, Attribute } kind = Kind::Child;
  std::vector<Name> names;  // alternatives; for Attribute the attribute's name
  Condition condition;
};

// The alternatives are tried in order, and the first that finds something wins; see Walk::find.
struct Path {
  std::vector<std::vector<Step>> alternatives;  // "A || B"
};

std::string_view trimView(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Splits at `sep` outside brackets.
std::vector<std::string_view> splitOutside(std::string_view s, std::string_view sep) {
  // The parts are views into `s`, so its text must outlive them. With "/" as the separator,
  // "a/b[c/d]/e" gives "a", "b[c/d]" and "e".
  std::vector<std::string_view> out;
  int depth = 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '[') ++depth;
    if (s[i] == ']') --depth;
    if (depth == 0 && s.substr(i, sep.size()) == sep) {
      out.push_back(s.substr(from, i - from));
      from = i + sep.size();
      // Together with the loop's own step this passes the whole separator, so the second character
      // of "||" is not looked at again.
      i += sep.size() - 1;
    }
  }
  // The rest is added even when empty, so an empty text gives one empty part; callers that do not
  // want it must drop it.
  out.push_back(s.substr(from));
  return out;
}

// An unknown prefix gives the empty URI, and the name then matches only elements without a
// namespace.
std::string uriOf(std::string_view prefix) {
  for (const auto& ns : termNamespaces())
    if (prefix == ns.prefix) return ns.uri;
  return "";
}

std::vector<Step> parseSteps(std::string_view text);

Step parseStep(std::string_view text) {
  Step step;
  if (auto open = text.find('['); open != std::string_view::npos && text.back() == ']') {
    // The text between the brackets: for "a:B[c=d]", with 8 characters and the bracket at 3, it is
    // the 3 characters from 4 on, "c=d".
    std::string_view cond = text.substr(open + 1, text.size() - open - 2);
    text = text.substr(0, open);
    step.condition.present = true;
    if (!cond.empty() && cond[0] == '!') step.condition.negated = true, cond.remove_prefix(1);
    std::string_view lhs = cond, rhs;
    // "!=" is looked for before "=", since a search for "=" would also hit the second half of "!="
    // and leave the "!" on the left side.
    if (auto ne = cond.find("!="); ne != std::string_view::npos) {
      step.condition.test = Condition::Test::Differs, lhs = cond.substr(0, ne), rhs = cond.substr(ne + 2);
    } else if (auto eq = cond.find('='); eq != std::string_view::npos) {
      step.condition.test = Condition::Test::Equals, lhs = cond.substr(0, eq), rhs = cond.substr(eq + 1);
    }
    // An empty left side gives a path without steps, which finds the node itself: [=x] tests the
    // node's own value.
    step.condition.path = parseSteps(lhs);
    for (auto v : splitOutside(rhs, "|"))
      if (!v.empty()) step.condition.values.emplace_back(v);
  }
  if (text == "..") {
    step.kind = Step::Kind::Parent;
  } else if (!text.empty() && text[0] == '@') {
    step.kind = Step::Kind::Attribute;
    step.names.push_back({std::string(text.substr(1)), "", 0, nullptr, nullptr});
  } else {
    for (auto alt : splitOutside(text, "|")) {
      auto colon = alt.find(':');
      // Without a colon, find gives npos, and npos + 1 wraps to 0, so the whole text becomes the
      // local name.
      step.names.push_back({std::string(alt.substr(colon + 1)), uriOf(alt.substr(0, colon)), 0, nullptr, nullptr});
    }
  }
  return step;
}

std::vector<Step> parseSteps(std::string_view text) {
  std::vector<Step> steps;
  text = trimView(text);
  if (!text.empty() && text[0] == '/') {
    // A leading slash starts from the root element itself and not from above it: "/a:B" means a
    // child B of the root element.
    steps.push_back(Step{Step::Kind::Root, {}, {}});
    text.remove_prefix(1);
  }
  if (text.empty()) return steps;
  for (auto part : splitOutside(text, "/")) steps.push_back(parseStep(part));
  return steps;
}

// Each table path parsed once, at its first use.
const Path& compiled(const char* text) {
  // The key is the address of the text, not its content, so callers must pass strings that stay in
  // place for the whole run, as those of the rule tables do. The unique_ptr keeps each Path at its
  // address while the map grows.
  static std::map<const char*, std::unique_ptr<Path>> cache;
  auto& slot = cache[text];
  if (!slot) {
    slot = std::make_unique<Path>();
    for (auto alt : splitOutside(text, "||")) slot->alternatives.push_back(parseSteps(alt));
  }
  return *slot;
}

// ---- walking the document --------------------------------------------------

struct Hit {
  // Both pointers lead into the document's tree and are good only as long as it exists.
  xmlNode* node = nullptr;
  const xmlChar* attribute = nullptr;  // the value, for a path that ends at an attribute
};

struct Walk {
  xmlDoc* doc;
  xmlNode* root;
  // Counts the readings: a later document may well have the address of an
  // earlier one, never its number.
  unsigned long reading;
  // Element names are interned in the document's dictionary: a name the
  // document never uses matches nothing, and the rest compare by address.
  void resolve(const Name& n) {
    n.resolved_for = reading;
    // xmlDictExists looks a name up without adding it, so asking for names the document lacks does
    // not fill its dictionary.
    n.interned = doc->dict ? xmlDictExists(doc->dict, BAD_CAST n.local.c_str(), -1) : nullptr;
    n.href = nullptr;
  }

  bool matches(xmlNode* node, const std::vector<Name>& names) {
    if (node->type != XML_ELEMENT_NODE) return false;
    for (const auto& n : names) {
      if (n.resolved_for != reading) resolve(n);
      // The second half of the test matters when the name was not found: a null `interned` must
      // not match a node whose name is null too.
      bool same = doc->dict ? node->name == n.interned && node->name
                            : std::strcmp(reinterpret_cast<const char*>(node->name), n.local.c_str()) == 0;
      if (!same) continue;
      const xmlChar* href = node->ns ? node->ns->href : nullptr;
      // The quick way: nodes under the same declaration share one namespace text, so after the
      // first comparison by content the address is enough. A null href must not take it, because
      // `href` is also null before anything has matched.
      if (href && href == n.href) return true;
      if (n.uri == (href ? reinterpret_cast<const char*>(href) : "")) {
        n.href = href;
        return true;
      }
    }
    return false;
  }

  // Follows the path from step `at` on, depth first, so hits come in document order. A path that
  // is used up makes the node reached a hit.
  void steps(const std::vector<Step>& path, std::size_t at, xmlNode* node, std::vector<Hit>& out) {
    if (at == path.size()) {
      out.push_back({node, nullptr});
      return;
    }
    const Step& s = path[at];
    switch (s.kind) {
      case Step::Kind::Root: steps(path, at + 1, root, out); return;
      case Step::Kind::Self: steps(path, at + 1, node, out); return;
      case Step::Kind::Parent:
        // The root element's parent is the document, not an element, so ".." from there finds
        // nothing.
        if (node->parent && node->parent->type == XML_ELEMENT_NODE) steps(path, at + 1, node->parent, out);
        return;
      case Step::Kind::Attribute:
        // Attributes are compared by local name, without regard to a namespace. One with an empty
        // value has no text node and gives no hit.
        for (xmlAttr* a = node->properties; a; a = a->next)
          if (std::strcmp(reinterpret_cast<const char*>(a->name), s.names[0].local.c_str()) == 0 && a->children &&
              a->children->content)
            out.push_back({node, a->children->content});
        return;
      case Step::Kind::Child:
        for (xmlNode* c = node->children; c; c = c->next)
          if (matches(c, s.names) && holds(s.condition, c)) steps(path, at + 1, c, out);
        return;
    }
  }

  // Without a hit both = and != are false, so the two ways to say "not" differ: where p is
  // missing, [p!=A] fails but [!p=A] holds. With several hits one fitting value is enough.
  bool holds(const Condition& cond, xmlNode* node) {
    if (!cond.present) return true;
    std::vector<Hit> hits;
    steps(cond.path, 0, node, hits);
    bool result = false;
    if (cond.test == Condition::Test::Exists) {
      result = !hits.empty();
    } else {
      for (const auto& h : hits) {
        const std::string v = valueOf(h);
        bool equal = false;
        for (const auto& want : cond.values) equal = equal || v == want;
        if (cond.test == Condition::Test::Equals ? equal : !equal) result = true;
      }
    }
    return cond.negated ? !result : result;
  }

  // The values of the first alternative that finds any, each node once, in
  // the order of the contexts.
  std::vector<Hit> find(const char* text, const std::vector<xmlNode*>& contexts) {
    std::vector<Hit> hits;
    for (const auto& alt : compiled(text).alternatives) {
      for (xmlNode* ctx : contexts) steps(alt, 0, ctx, hits);
      if (!hits.empty()) break;
    }
    // Several contexts can lead to the same node, for example by ".." from two siblings; without
    // this its value would be stored twice.
    if (contexts.size() > 1) {
      std::vector<Hit> distinct;
      for (const auto& h : hits) {
        bool seen = false;
        for (const auto& d : distinct) seen = seen || (d.node == h.node && d.attribute == h.attribute);
        if (!seen) distinct.push_back(h);
      }
      hits.swap(distinct);
    }
    return hits;
  }

  static std::string trimmed(std::string s) {
    const char* ws = " \t\n\r\f\v";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
  }

  static void textOf(xmlNode* node, std::string& out) {
    // Collects text through nested elements in document order; comments and processing
    // instructions add nothing.
    for (xmlNode* c = node->children; c; c = c->next) {
      if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
        out += reinterpret_cast<const char*>(c->content);
      else if (c->type == XML_ELEMENT_NODE)
        textOf(c, out);
    }
  }

  static std::string valueOf(const Hit& h) {
    if (h.attribute) return trimmed(reinterpret_cast<const char*>(h.attribute));
    // A lone text node, the usual case, is read directly, without building the string piece by
    // piece.
    xmlNode* c = h.node->children;
    if (c && !c->next && c->type == XML_TEXT_NODE && c->content)
      return trimmed(reinterpret_cast<const char*>(c->content));
    std::string s;
    textOf(h.node, s);
    return trimmed(s);
  }

  static std::string attributeOf(xmlNode* node, const char* name) {
    // xmlGetProp returns a copy that the caller owns, so it is freed once its text is in the
    // string.
    xmlChar* v = xmlGetProp(node, BAD_CAST name);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return trimmed(s);
  }
};

// YYYYMMDD or YYYY-MM-DD as YYYY-MM-DD; false when it is no date.
bool isoDate(const std::string& text, std::string& iso) {
  std::string digits;
  for (char c : text)
    if (c != '-') digits += c;
  if (digits.size() != 8) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  const int y = std::stoi(digits.substr(0, 4)), m = std::stoi(digits.substr(4, 2)), d = std::stoi(digits.substr(6, 2));
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it serves as an index into kDays. February has 29 days in that
  // table, and the next line takes the 29th away outside leap years: 2024-02-29 and 2000-02-29
  // pass, 2023-02-29 and 1900-02-29 do not.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
  if (m == 2 && d == 29 && !((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return false;
  iso = digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
  return true;
}

struct Reader {
  Walk walk;
  ReceivedInvoice& invoice;

  std::string dateValue(const std::string& id, const std::string& text) {
    std::string iso;
    if (isoDate(text, iso)) return iso;
    // An unreadable date is kept as written and noted as well, so the term does not count as
    // missing and the checks can quote its text.
    invoice.unreadable.push_back({id, text});
    return text;
  }

  void term(const TermRule& rule, const std::vector<xmlNode*>& contexts, Terms& out) {
    std::vector<Hit> hits = walk.find(rule.path, contexts);
    std::vector<std::string> values;
    for (const auto& h : hits) {
      // Totals may be given in two currencies and are told apart by currencyID: the document
      // amount must bear the currency of BT-5, the tax amount that of BT-6. Both are read from
      // what is already stored, so in the rule tables BT-5 and BT-6 must come before the amounts
      // that depend on them.
      if (rule.value == TermValue::DocumentAmount || rule.value == TermValue::TaxAmount) {
        const std::string& currency =
            termValue(invoice.document, rule.value == TermValue::DocumentAmount ? "BT-5" : "BT-6");
        if (currency.empty() || Walk::attributeOf(h.node, "currencyID") != currency) continue;
      }
      std::string v = Walk::valueOf(h);
      // An empty element stores nothing, so the term counts as absent.
      if (v.empty()) continue;
      const bool date = rule.value == TermValue::Date || rule.value == TermValue::JoinedDates ||
                        rule.value == TermValue::DistinctDates;
      if (date) v = dateValue(rule.id, v);
      // Compared after the conversion, so "20240131" and "2024-01-31" are the same date and are
      // kept once.
      if (rule.value == TermValue::DistinctDates) {
        bool seen = false;
        for (const auto& have : values) seen = seen || have == v;
        if (seen) continue;
      }
      values.push_back(v);
    }
    const bool joined = rule.value == TermValue::JoinedDates || rule.value == TermValue::DistinctDates ||
                        rule.value == TermValue::JoinedText;
    // Joined values become one term, such as "2024-01-31;2024-02-29"; otherwise a repeated value
    // gives a term of its own each time.
    if (joined && !values.empty()) {
      std::string all;
      for (std::size_t i = 0; i < values.size(); ++i) all += (i ? ";" : "") + values[i];
      out.push_back({rule.id, all});
      return;
    }
    for (auto& v : values) out.push_back({rule.id, std::move(v)});
  }

  // Opens a new group in the invoice or stays with the current one. The reference holds until the
  // next group is added to the same list, so the rules inside a group must not open another group
  // of the same kind.
  Terms& targetOf(const TermRule& rule, Terms& here) {
    switch (rule.target) {
      case TermTarget::Lines: return invoice.lines.emplace_back();
      case TermTarget::Vat: return invoice.vat.emplace_back();
      case TermTarget::Allowances: return invoice.allowances.emplace_back();
      case TermTarget::Charges: return invoice.charges.emplace_back();
      case TermTarget::Here: break;
    }
    return here;
  }

  void rules(std::span<const TermRule> list, const std::vector<xmlNode*>& contexts, const std::vector<xmlNode*>& first,
             Terms& out) {
    for (const auto& rule : list) {
      // The two lists differ only below paymentMeans(), where `contexts` has the nodes of one code
      // and `first` just the first of them; there a first_only rule reads its value once instead
      // of once per node.
      const auto& ctx = rule.first_only ? first : contexts;
      if (rule.special == TermSpecial::PaymentMeans) {
        paymentMeans(rule, walk.find(rule.path, ctx), out);
      } else if (rule.special == TermSpecial::UblNotes) {
        ublNotes(walk.find(rule.path, ctx), out);
      } else if (rule.children.empty()) {
        term(rule, ctx, out);
      } else {
        // Every node found becomes the sole context of the group's rules, so their relative paths
        // stay inside that node unless they climb out by "..". The group is opened before its
        // rules run and remains even if they find nothing.
        for (const auto& h : walk.find(rule.path, ctx)) {
          if (h.attribute) continue;
          std::vector<xmlNode*> one{h.node};
          rules(rule.children, one, one, targetOf(rule, out));
        }
      }
    }
  }

  // One group per payment means code, in the order the codes first appear.
  void paymentMeans(const TermRule& rule, const std::vector<Hit>& means, Terms& out) {
    // The first child rule must be the one for the payment means code, since its path gives the
    // key.
    const char* code_path = rule.children[0].path;
    std::vector<std::pair<std::string, std::vector<xmlNode*>>> groups;
    // A list searched from the front rather than a map, to keep the order: codes 58, 30, 58 give
    // the group 58 with two nodes and then 30 with one. Nodes without a code share the empty key.
    for (const auto& m : means) {
      std::vector<Hit> code = walk.find(code_path, {m.node});
      std::string key = code.empty() ? "" : Walk::valueOf(code[0]);
      auto it = groups.begin();
      while (it != groups.end() && it->first != key) ++it;
      if (it == groups.end()) it = groups.insert(groups.end(), {key, {}});
      it->second.push_back(m.node);
    }
    for (const auto& [key, members] : groups) rules(rule.children, members, {members.front()}, out);
  }

  // UBL keeps a note's subject code as a note of three capitals before it.
  void ublNotes(const std::vector<Hit>& notes, Terms& out) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
      std::string text = Walk::valueOf(notes[i]);
      // The last note is never taken for a code, as no text follows it: "AAI" then "Text" gives
      // BT-21 and BT-22, while "AAI" alone is a text, BT-22.
      const bool code = i + 1 < notes.size() && text.size() == 3 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
      if (code) {
        out.push_back({"BT-21", text});
        text = Walk::valueOf(notes[++i]);
      }
      if (!text.empty()) out.push_back({"BT-22", text});
    }
  }
};

// ---- parsing -------------------------------------------------------------

constexpr const char* kEntityRefused = "das XML erklärt Entitäten (<!ENTITY ...>), die nicht aufgelöst werden";

// An entity declaration ends the parse: nothing is expanded or loaded.
extern "C" void refuseEntity(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  // `_private` is the context's field for the application's own use; it carries the reason out of
  // the callback to readInvoiceXml, which tests it after the parse.
  ctxt->_private = const_cast<char*>(kEntityRefused);
  xmlStopParser(ctxt);
}
extern "C" void refuseUnparsedEntity(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
  refuseEntity(ctx, nullptr, 0, nullptr, nullptr, nullptr);
}
// A document type that names an outer DTD is refused: it is never loaded,
// and what it would declare is not there.
extern "C" void refuseOuterDtd(void* ctx, const xmlChar* name, const xmlChar* public_id, const xmlChar* system_id) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  if (public_id || system_id) {
    ctxt->_private = const_cast<char*>("das XML verweist auf eine äußere DTD, die nicht geladen wird");
    xmlStopParser(ctxt);
    return;
  }
  // A document type without an outer DTD goes on to libxml2's own handler, whose place this
  // function has taken.
  xmlSAX2InternalSubset(ctx, name, public_id, system_id);
}
// No file, no network: every external resource is refused.
extern "C" xmlParserInputPtr refuseExternal(const char*, const char*, xmlParserCtxtPtr ctxt) {
  if (ctxt) ctxt->_private = const_cast<char*>("das XML verweist auf eine äußere Datei, die nicht geladen wird");
  return nullptr;
}

// The first error of a parse: later ones follow from it.
struct FirstError {
  int code = 0, line = 0;
};
// Reset by readInvoiceXml before each parse; code 0 means that no error has been noted.
FirstError first_error;

// Messages libxml2 would print by itself (an encoding error among them)
// would land on the program's screen.
extern "C" void sayNothing(void*, const char*, ...) {}

extern "C" void noteFirstError(void*, xmlErrorPtr e) {
  if (!e || first_error.code != 0) return;
  first_error.code = e->code;
  first_error.line = e->line;
}

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
// Freeing the context does not free the tree it produced, so the document has an owner of its own.
struct CtxtFree {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

}  // namespace

// Gives false with a German reason in `why_not` when the text cannot be read as an invoice; `out`
// is then empty, as it is cleared first and filled only after the syntax is known.
bool readInvoiceXml(const std::string& xml, ReceivedInvoice& out, std::string& why_not) {
  out = ReceivedInvoice{};
  // These two handlers are set for libxml2 as a whole, not for one context, so they are installed
  // once, at the first reading.
  static const bool loader_set =
      (xmlSetExternalEntityLoader(refuseExternal), xmlSetGenericErrorFunc(nullptr, sayNothing), true);
  (void)loader_set;
  std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) return why_not = "kein Speicher für den XML-Leser", false;
  // The callbacks belong to this context and must be in place before the parse starts.
  ctxt->sax->entityDecl = refuseEntity;
  ctxt->sax->unparsedEntityDecl = refuseUnparsedEntity;
  ctxt->sax->internalSubset = refuseOuterDtd;
  ctxt->sax->serror = noteFirstError;
  first_error = FirstError{};
  // Blank text between elements carries no term: left out, the tree is half as long to walk.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA |
                      XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;
  std::unique_ptr<xmlDoc, DocFree> doc(
      xmlCtxtReadMemory(ctxt.get(), xml.data(), static_cast<int>(xml.size()), "invoice.xml", nullptr, options));
  // Tested before the well-formedness, because a parse stopped by a callback looks like broken XML
  // too, and the real reason would be lost.
  if (ctxt->_private) return why_not = static_cast<const char*>(ctxt->_private), false;
  if (!doc || !ctxt->wellFormed) {
    const xmlError* last = xmlCtxtGetLastError(ctxt.get());
    // Falls back on the context's last error when the callback noted none.
    const FirstError e = first_error.code ? first_error : FirstError{last ? last->code : 0, last ? last->line : 0};
    const int line = e.line;
    // Cut off: the first error is the end of the text in the middle of the
    // document, or on its last line when that stops inside a tag or a text.
    const std::size_t end = xml.find_last_not_of(" \t\r\n");
    const int lines = 1 + static_cast<int>(std::count(xml.begin(), xml.end(), '\n'));
    const bool cut = e.code == XML_ERR_DOCUMENT_END || e.code == XML_ERR_TAG_NOT_FINISHED ||
                     (e.line >= lines - 1 && end != std::string::npos && xml[end] != '>');
    if (xml.find('<') == std::string::npos || e.code == XML_ERR_DOCUMENT_EMPTY)
      return why_not = "die Datei ist kein XML", false;
    why_not = cut ? "das XML bricht vor seinem Ende ab" : "das XML ist nicht wohlgeformt";
    if (line > 0) why_not += " (Zeile " + std::to_string(line) + ")";
    return false;
  }
  xmlNode* root = xmlDocGetRootElement(doc.get());
  const Syntax* syntax = nullptr;
  // Both the local name and the namespace must fit; the prefix the sender chose does not matter.
  for (const Syntax* s : {&ciiSyntax(), &ublInvoiceSyntax(), &ublCreditNoteSyntax()})
    if (root && root->ns && std::strcmp(reinterpret_cast<const char*>(root->name), s->root_name) == 0 &&
        std::strcmp(reinterpret_cast<const char*>(root->ns->href), s->root_ns) == 0)
      syntax = s;
  if (!syntax) {
    why_not = std::string("das XML ist weder eine CII- noch eine UBL-Rechnung (Wurzelelement ") +
              (root ? reinterpret_cast<const char*>(root->name) : "") + ")";
    return false;
  }
  out.syntax = syntax == &ciiSyntax()          ? InvoiceSyntax::Cii
               : syntax == &ublInvoiceSyntax() ? InvoiceSyntax::UblInvoice
                                               : InvoiceSyntax::UblCreditNote;
  // Counted up before use, so the first reading has number 1 and never equals the 0 of a Name not
  // yet resolved.
  static unsigned long readings = 0;
  Reader r{Walk{doc.get(), root, ++readings}, out};
  std::vector<xmlNode*> top{root};
  // The root element is the one context at the start, and the terms go to the document's own list
  // until a rule opens a group.
  r.rules(syntax->rules, top, top, out.document);
  return true;
}

}  // namespace orv
