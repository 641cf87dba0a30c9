/*
 * Turns the command line into an Options value and holds the usage and help texts. parseOptions
 * lets getopt_long walk the arguments; the id it returns selects a case that checks and stores one
 * value. Rules that involve several options are tested after the loop, so the order in which they
 * are typed does not matter. The first problem ends the parsing with a German message in error and
 * the result false.
 */
#include "app/options.h"

#include <getopt.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "services/text/currency.h"

namespace orv {

// A variable that is set but empty counts as not set. With neither variable the result is
// ./.local/share/orvantikus, relative to the current directory.
std::string dataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/orvantikus";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/orvantikus";
}

// Also the head of helpText, so a change here shows in both.
std::string usageText() {
  return "Aufruf: orvantikus [--drive-c DIR] [--drive-a DIR] [--drive-b DIR]\n"
         "                  [--ui terminal|window|headless] [--printer SPEC]\n"
         "                  [--currency DM|EUR] [--einvoice DIR|off]\n"
         "                  [--keys FILE] [--screen FILE] [--date TT.MM.JJJJ] [--time HH:MM:SS]\n"
         "                  [--install] [--help] [--version] [--verify-journal DIR]\n"
         "                  [--export-datev TT.MM.JJJJ TT.MM.JJJJ --out DATEI [--empty-ok]]\n"
         "                  [--convert-to-eur] [--cancel-invoice NUMMER [--reason TEXT]]\n"
         "                  [--receive FILE...] [--show-einvoice FILE [--bt]]\n"
         "  --printer pdf:DIR | lp | lp:QUEUE | lp-text | lp-text:QUEUE | dir:DIR | file:PATH\n";
}

std::string helpText() {
  return usageText() +
         "\n"
         "Fakturierungsprogramm: Angebote, Auftragsbestätigungen, Rechnungen, Kundenkartei,\n"
         "Mahnungen und Briefe in einem Vollbildmenü von 80 x 25 Zeichen.\n"
         "\n"
         "Optionen (Werte auch als --option=WERT):\n"
         "  --drive-c DIR     Ordner des Laufwerks C:, darin C:\\FK\\ mit den Daten\n"
         "                    (Vorgabe: $XDG_DATA_HOME/orvantikus/C)\n"
         "  --drive-a DIR     Ordner des Laufwerks A: (Vorgabe: keiner, A: ist nicht bereit)\n"
         "  --drive-b DIR     Ordner des Laufwerks B: (Vorgabe: keiner, B: ist nicht bereit)\n"
         "  --ui ART          terminal, window (eigenes Fenster 640 x 350) oder headless\n"
         "                    (Vorgabe: terminal an einem Terminal, sonst headless)\n"
         "  --printer SPEC    wohin gedruckt wird (Vorgabe: pdf: mit dem Druckordner):\n"
         "                      pdf:DIR     ein PDF je Druckauftrag in DIR, dazu journal.txt\n"
         "                      lp, lp:QUEUE  an den Druckspooler (lp) als dasselbe PDF,\n"
         "                                  ohne QUEUE an dessen Vorgabe\n"
         "                      lp-text, lp-text:QUEUE  an den Druckspooler als UTF-8-Text\n"
         "                      dir:DIR     eine UTF-8-Textdatei je Druckauftrag in DIR\n"
         "                      file:PATH   jedes Druckerbyte an PATH angehängt (Codepage 437)\n"
         "                    pdf: und dir: ohne DIR nehmen den Druckordner; ist der Drucker\n"
         "                    nicht bereit, nennt eine Zeile auf der Standardfehlerausgabe den Grund\n"
         "  --currency DM|EUR Währung aller Beträge auf Bildschirm und Papier (Vorgabe: DM);\n"
         "                    EUR schreibt \"EUR\" und das Dezimalkomma, rechnet aber nichts um\n"
         "  --einvoice DIR|off  zu jeder gedruckten Rechnung eine E-Rechnung (EN 16931, CII) als\n"
         "                    XML in DIR, mit dem pdf:-Drucker auch im PDF (ZUGFeRD/Factur-X);\n"
         "                    braucht currency = EUR (Vorgabe: off)\n"
         "  --keys FILE       Tastenskript für headless (- = Standardeingabe; Vorgabe: -)\n"
         "  --screen FILE     Datei für die Bildschirmabzüge von headless (Vorgabe: keine)\n"
         "  --date TT.MM.JJJJ Startdatum der Programmuhr (Vorgabe: Datum des Rechners)\n"
         "  --time HH:MM:SS   Startzeit der Programmuhr (Vorgabe: Zeit des Rechners)\n"
         "  --install         legt jede fehlende Datei in C:\\FK\\ an, ändert keine vorhandene\n"
         "  -h, --help        zeigt diese Hilfe\n"
         "  --version         zeigt die Version\n"
         "  --verify-journal DIR\n"
         "                    prüft journal.txt in DIR: Kette der Zeilen und jede Datei;\n"
         "                    nennt die erste Zeile, die nicht passt (Exit-Status 0 oder 1)\n"
         "  --export-datev VON BIS --out DATEI\n"
         "                    schreibt die Rechnungen, Gutschriften und Stornos vom Tag VON bis\n"
         "                    zum Tag BIS (TT.MM.JJJJ) als DATEV-Buchungsstapel nach DATEI; dazu in\n"
         "                    platform.conf datev-berater und datev-mandant (Exit-Status 0, 1\n"
         "                    wenn nichts geschrieben wurde); --empty-ok schreibt auch einen\n"
         "                    leeren Stapel\n"
         "  --cancel-invoice NUMMER [--reason TEXT]\n"
         "                    storniert die Rechnung NUMMER (wie gedruckt, z.B. 95-00042): druckt\n"
         "                    eine Stornorechnung mit neuer Nummer und E-Rechnung (Typ 381), mit\n"
         "                    TEXT als Grund; der offene Posten entfällt; braucht E-Rechnungen\n"
         "                    (Exit-Status 0, 1 wenn nichts storniert wurde)\n"
         "  --convert-to-eur  rechnet die gespeicherten DM-Beträge in C:\\FK\\ in EUR um\n"
         "                    (1 EUR = 1,95583 DM; offene Posten, gespeicherte Rechnungen und\n"
         "                    Angebote, Mahngebühr), nach einer Sicherung neben dem Laufwerk C;\n"
         "                    ein schon umgerechneter Ordner bleibt, wie er ist\n"
         "  --receive FILE... nimmt jede Datei (E-Rechnung als CII- oder UBL-XML, oder PDF mit\n"
         "                    eingebetteter Rechnung) unverändert in den Eingang auf, mit einer\n"
         "                    Zeile im Journal des Eingangs; eine Zeile je Datei (Exit-Status 0,\n"
         "                    1 wenn eine abgelehnt wurde)\n"
         "  --show-einvoice FILE [--bt]\n"
         "                    zeigt eine E-Rechnung (Datei oder Name im Eingang) als Text, mit\n"
         "                    --bt als Geschäftsbegriffe (BT-1 ...); Exit-Status 0 ohne, 1 mit\n"
         "                    Befunden der Prüfung, 2 wenn es keine E-Rechnung ist\n"
         "  --                beendet die Optionen\n"
         "\n"
         "Ohne Daten in C:\\FK\\ legt der erste Start sie an. Handbuch: man orvantikus\n"
         "\n"
         "Dateien und Ordner:\n"
         "  $XDG_DATA_HOME/orvantikus/C        Laufwerk C: (Vorgabe für XDG_DATA_HOME: ~/.local/share)\n"
         "  $XDG_DATA_HOME/orvantikus/C/FK     die Daten: mwst, BRIEF.RDM, NUM, kartei.rdm, ADN,\n"
         "                                     mahn.rdm, MDN, inter.rdm, *.RDX, brtex.rdm\n"
         "  $XDG_DATA_HOME/orvantikus/print    Druckordner (PDF-Druckaufträge, journal.txt)\n"
         "  $XDG_DATA_HOME/orvantikus/eingang  Eingang der empfangenen E-Rechnungen (journal.txt)\n"
         "  $XDG_DATA_HOME/orvantikus/platform.conf\n"
         "                                     Einstellungen (Zeilen \"printer = SPEC\",\n"
         "                                     \"currency = DM|EUR\", \"einvoice = DIR|on|off\",\n"
         "                                     # Kommentar);\n"
         "                                     liegt neben dem Ordner von --drive-c\n"
         "  $XDG_DATA_HOME/orvantikus/date-offset\n"
         "                                     das im Programm gesetzte Systemdatum\n"
         "\n"
         "Umgebungsvariablen:\n"
         "  XDG_DATA_HOME     Ort der Ordner oben (Vorgabe: ~/.local/share)\n"
         "  ORV_WINDOW_FONT   8 x 14-PSF-Schrift für --ui window\n"
         "                    (Vorgabe: /usr/share/consolefonts/Uni2-VGA14.psf.gz)\n"
         "  ORV_MODULE_DIR    Ordner der Module orvantikus-window.so, orvantikus-pdf.so und\n"
         "                    orvantikus-einvoice.so\n"
         "                    (Vorgabe: neben dem Programm, dann ../lib/orvantikus/ von dort)\n"
         "  ORV_LP_TIMEOUT    Sekunden, die lp und lpstat brauchen dürfen (Vorgabe: 30)\n"
         "\n"
         "Exit-Status:\n"
         "  0  normales Ende (Q im Hauptmenü, Fenster geschlossen, SIGTERM)\n"
         "  1  interner Fehler, Daten nicht anlegbar\n"
         "  2  Aufruffehler, die Daten von einem anderen Programm belegt, oder ein\n"
         "     Terminal ohne Cursorsteuerung (Meldung auf der Standardfehlerausgabe)\n"
         "  3  Tastenskript von headless zu Ende\n";
}

namespace {

// Each id needs a row in kLong and a case in parseOptions. An id without a case would end in the
// default branch and be reported as an unknown option.
enum OptionId {
  // Starts above the range of a character, so no id can collide with the 'h', ':' or '?' that
  // getopt_long also returns.
  kDriveC = 256,
  kDriveA,
  kDriveB,
  kUi,
  kPrinter,
  kKeys,
  kScreen,
  kDate,
  kTime,
  kInstall,
  kHelp,
  kVersion,
  kCurrency,
  kEinvoice,
  kVerifyJournal,
  kExportDatev,
  kOut,
  kEmptyOk,
  kConvertToEur,
  kReceive,
  kShowEInvoice,
  kBusinessTerms,
  kCancelInvoice,
  kReason
};

// Writes day, month and year into t even when it returns false, so t counts only after a true
// result.
bool parseDate(const std::string& v, CivilTime& t) {
  int n = 0;
  // %n gives the number of characters read, which must be the whole length: "14.07.1995" reads 10
  // of 10 and passes, "14.07.1995x" reads 10 of 11 and fails. The widths are upper limits, so
  // "1.7.1995" passes too.
  return std::sscanf(v.c_str(), "%2d.%2d.%4d%n", &t.day, &t.month, &t.year, &n) == 3 &&
         n == static_cast<int>(v.size()) && validDate(t.year, t.month, t.day);
}

std::string lowerCase(std::string s) {
  // The cast matters for bytes above 127: as a negative char they would be outside the range
  // tolower accepts.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upperCase(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Works like parseDate, with the ranges checked here, and likewise may alter t before it fails.
bool parseTime(const std::string& v, CivilTime& t) {
  int n = 0;
  // The lower limits are needed because %2d also reads a sign: "-1:00:00" gives the hour -1.
  return std::sscanf(v.c_str(), "%2d:%2d:%2d%n", &t.hour, &t.minute, &t.second, &n) == 3 &&
         n == static_cast<int>(v.size()) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
         t.second >= 0 && t.second <= 59;
}

// --reason belongs to --cancel-invoice, which is a run of its own.
bool checkCancelOptions(const Options& o, std::string& error) {
  if (o.cancel_invoice.empty()) {
    // The comma operator sets the message and then returns false; the same form is used throughout
    // the parsing. has_reason is tested and not the text, so an empty --reason is noticed as well.
    if (o.has_reason) return error = "--reason nur mit --cancel-invoice", false;
    return true;
  }
  // Each of these is a task of its own, so a combination is refused instead of one being picked
  // silently.
  if (o.export_datev || o.convert_to_eur || o.install)
    return error = "--cancel-invoice nicht zusammen mit --export-datev, --convert-to-eur oder --install", false;
  return true;
}

// --out and --empty-ok belong to --export-datev, whose period runs forward.
bool checkExportOptions(const Options& o, std::string& error) {
  if (!o.export_datev) {
    // An empty export_out means that --out was not given, since parseOptions refuses an empty
    // value for it.
    if (!o.export_out.empty() || o.export_empty_ok) return error = "--out und --empty-ok nur mit --export-datev", false;
    return true;
  }
  if (o.export_out.empty()) return error = "--export-datev braucht --out DATEI", false;
  CivilTime from, to;
  // The results are not tested because parseOptions has already accepted both texts; this function
  // must therefore run after its loop.
  parseDate(o.export_from, from);
  parseDate(o.export_to, to);
  // Day numbers are compared, so the order holds across months: 31.01.1995 to 01.02.1995 is
  // accepted. Equal days are accepted too and make a period of one day.
  if (daysFromCivil(to.year, to.month, to.day) < daysFromCivil(from.year, from.month, from.day))
    return error = "--export-datev: der Tag BIS liegt vor dem Tag VON", false;
  return true;
}

}  // namespace

// Fills o as it goes, so after a false result o may hold the values of the options before the
// error. When an option is repeated its last value counts, except for --receive, which collects.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  // The null flag pointer in each row makes getopt_long return the id. The row of zeros ends the
  // table and must stay last. Unambiguous beginnings are accepted as well, so --curr means
  // --currency, and a new name can make such a short form ambiguous.
  static const option kLong[] = {{"drive-c", required_argument, nullptr, kDriveC},
                                 {"drive-a", required_argument, nullptr, kDriveA},
                                 {"drive-b", required_argument, nullptr, kDriveB},
                                 {"ui", required_argument, nullptr, kUi},
                                 {"printer", required_argument, nullptr, kPrinter},
                                 {"keys", required_argument, nullptr, kKeys},
                                 {"currency", required_argument, nullptr, kCurrency},
                                 {"einvoice", required_argument, nullptr, kEinvoice},
                                 {"verify-journal", required_argument, nullptr, kVerifyJournal},
                                 {"export-datev", required_argument, nullptr, kExportDatev},
                                 {"out", required_argument, nullptr, kOut},
                                 {"empty-ok", no_argument, nullptr, kEmptyOk},
                                 {"receive", required_argument, nullptr, kReceive},
                                 {"show-einvoice", required_argument, nullptr, kShowEInvoice},
                                 {"bt", no_argument, nullptr, kBusinessTerms},
                                 {"screen", required_argument, nullptr, kScreen},
                                 {"date", required_argument, nullptr, kDate},
                                 {"time", required_argument, nullptr, kTime},
                                 {"install", no_argument, nullptr, kInstall},
                                 {"help", no_argument, nullptr, kHelp},
                                 {"version", no_argument, nullptr, kVersion},
                                 {"convert-to-eur", no_argument, nullptr, kConvertToEur},
                                 {"cancel-invoice", required_argument, nullptr, kCancelInvoice},
                                 {"reason", required_argument, nullptr, kReason},
                                 {nullptr, 0, nullptr, 0}};
  // getopt's own messages are English: it stays silent and the errors are ours.
  opterr = 0;
  // Zero makes glibc start its scan afresh, so the function can be called more than once in a
  // process.
  optind = 0;
  int c;
  // The plus sign stops the scan at the first argument that is not an option and keeps argv in its
  // order, which the cases reading argv[optind] themselves rely on. The colon makes a missing
  // value come back as ':' and not as '?'. The only short option is -h.
  while ((c = getopt_long(argc, argv, "+:h", kLong, nullptr)) != -1) {
    // optarg is null for options that take no value, and a string must not be built from null.
    std::string v = optarg ? optarg : "";
    CivilTime t;
    switch (c) {
      case kDriveC: o.drive_c = v; break;
      case kDriveA: o.drive_a = v; break;
      case kDriveB: o.drive_b = v; break;
      case kUi:
        // Any mix of capitals is accepted, but the stored value is in lower case.
        v = lowerCase(v);
        if (v != "terminal" && v != "headless" && v != "window")
          return error = "--ui: terminal, window oder headless", false;
        o.ui = v;
        break;
      case kPrinter: o.printer = v; break;
      case kCurrency: {
        // Needed only for the check; what is kept is the text in capitals, so "eur" is stored as
        // "EUR".
        Currency cur;
        v = upperCase(v);
        if (!parseCurrency(v, cur)) return error = "--currency: DM oder EUR erwartet", false;
        o.currency = v;
        break;
      }
      case kEinvoice:
        if (v.empty()) return error = "--einvoice braucht einen Ordner oder off", false;
        // A folder called "On" or "OFF" is meant as the switch.
        if (lowerCase(v) == "on" || lowerCase(v) == "off") v = lowerCase(v);
        // Other values stay as typed, since capitals matter in a folder name.
        o.einvoice = v;
        break;
      case kVerifyJournal:
        if (v.empty()) return error = "--verify-journal braucht einen Ordner", false;
        o.verify_journal = v;
        break;
      case kExportDatev:
        // The period's second date is the argument after the first.
        if (optind >= argc) return error = "--export-datev braucht zwei Daten: VON BIS", false;
        o.export_datev = true;
        o.export_from = v;
        // Stepping optind past the second date keeps getopt_long from meeting it as a stray
        // argument. If the date is left out and --out follows, "--out" is taken here and fails the
        // date check below.
        o.export_to = argv[optind++];
        if (!parseDate(o.export_from, t) || !parseDate(o.export_to, t))
          return error = "--export-datev: TT.MM.JJJJ TT.MM.JJJJ erwartet", false;
        break;
      case kOut:
        if (v.empty()) return error = "--out braucht eine Datei", false;
        o.export_out = v;
        break;
      case kEmptyOk: o.export_empty_ok = true; break;
      case kReceive:
        // getopt_long delivers only the first file. With --receive a.xml b.xml --ui headless the
        // loop adds b.xml and stops at --ui, so a further file whose name begins with a dash has
        // to be written as ./-name.
        o.receive.push_back(v);
        // The files after the first, up to the next option.
        while (optind < argc && argv[optind][0] != '-') o.receive.push_back(argv[optind++]);
        break;
      case kShowEInvoice: o.show_einvoice = v; break;
      case kBusinessTerms: o.business_terms = true; break;
      case kKeys: o.keys = v; break;
      case kScreen: o.screen = v; break;
      case kDate:
        if (!parseDate(v, t)) return error = "--date: TT.MM.JJJJ erwartet", false;
        // Only day, month and year come from this option; the time of day is kept apart in o.time.
        o.date = t;
        break;
      case kTime:
        if (!parseTime(v, t)) return error = "--time: HH:MM:SS erwartet", false;
        o.time = t;
        break;
      case kInstall: o.install = true; break;
      // Only a flag is set and the parsing goes on, so a faulty option after --help is still
      // reported as an error.
      case 'h':
      case kHelp: o.help = true; break;
      case kVersion: o.version = true; break;
      case kConvertToEur: o.convert_to_eur = true; break;
      case kCancelInvoice:
        // True for an empty value as well as for blanks alone. An empty cancel_invoice stands for
        // "not given" in checkCancelOptions, so it must not be stored here.
        if (v.find_first_not_of(' ') == std::string::npos)
          return error = "--cancel-invoice braucht die Nummer einer Rechnung", false;
        o.cancel_invoice = v;
        break;
      case kReason:
        o.cancel_reason = v;
        // Lets checkCancelOptions tell an empty reason from none.
        o.has_reason = true;
        break;
      // optind is already past the option, so the one before it is the option as typed: a final
      // --out gives "--out braucht einen Wert".
      case ':': return error = std::string(argv[optind - 1]) + " braucht einen Wert", false;
      default: {
        std::string a = argv[optind - 1];
        // An unknown short option is named from optopt, because within a group such as -xy optind
        // has not moved on yet. Long options keep the whole word: for --install=1, a value where
        // none is allowed, optopt holds an id from OptionId and not a character.
        if (optopt && a.rfind("--", 0) != 0) a = std::string("-") + static_cast<char>(optopt);
        return error = "unbekannte Option: " + a, false;
      }
    }
  }
  // The scan ends at the first argument that is no option, or after "--". Whatever is left belongs
  // to no option, because --export-datev and --receive have already taken their extra arguments.
  if (optind < argc) return error = std::string("unerwartetes Argument: ") + argv[optind], false;
  // Tested after the loop, so --bt may stand before or after --show-einvoice.
  if (o.business_terms && o.show_einvoice.empty()) return error = "--bt gehört zu --show-einvoice", false;
  if (!o.receive.empty() && !o.show_einvoice.empty())
    return error = "--receive und --show-einvoice gehen nur einzeln", false;
  // The second check runs only if the first succeeds, so error keeps the message of the first rule
  // broken.
  return checkExportOptions(o, error) && checkCancelOptions(o, error);
}

}  // namespace orv
