#include "app/startup.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/cancel_command.h"
#include "app/datev_command.h"
#include "app/options.h"
#include "app/platform_settings.h"
#include "app/setting_values.h"
#include "app/subsystems.h"
#include "books/books_platform.h"
#include "einvoice/einvoice_output.h"
#include "flow/cancelled_items.h"
#include "flow/main_menu.h"
#include "inbox/inbox_commands.h"
#include "inbox/inbox_journal.h"
#include "inbox/inbox_store.h"
#include "services/core/control.h"
#include "services/core/messages.h"
#include "services/dos/atomic_file.h"
#include "services/dos/clock.h"
#include "services/dos/drives.h"
#include "services/dos/host_files.h"
#include "services/dos/instance_lock.h"
#include "services/dos/temp_sweep.h"
#include "services/frontends/frontends.h"
#include "services/frontends/headless.h"
#include "services/frontends/real_time.h"
#include "services/frontends/window_frontend.h"
#include "services/platform.h"
#include "services/print/journal.h"
#include "services/print/printer.h"
#include "services/print/written_job.h"
#include "services/printers/printers.h"
#include "services/session/system.h"
#include "services/text/currency.h"
#include "shell/euro_conversion.h"
#include "shell/first_start.h"
#include "shell/install.h"
#include "shell/platform_stage.h"

namespace orv {
namespace {

// The folders the program keeps its data and output in; one that cannot be
// made shows at its first use.
void makeFolders(const std::string& path) {
  std::string error;
  makeFolderPath(path, error);
}

std::string parentOf(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  auto pos = d.rfind('/');
  if (pos == std::string::npos) return ".";
  return pos == 0 ? "/" : d.substr(0, pos);
}

constexpr const char* kPlatformConfName = "platform.conf";

// Takes the data folders for this run; a second program on them is refused
// before it touches any file.
bool in_window = false;  // --ui window: a refusal is shown in a message box as well

void refuse(const std::string& message) {
  writeToStderr({message});
#ifdef ORV_HAVE_WINDOW
  if (in_window) showWindowRefusal(message);
#endif
}

bool lockOrRefuse(const std::string& drive_c) {
  long other = 0;
  if (lockDataFolders(drive_c, other)) return true;
  refuse(dataInUseMessage(drive_c, other));
  return false;
}

int refused(const std::string& why) {
  writeToStderr({"orvantikus: ", why, "\n"});
  return 2;
}

// The inbox of received e-invoices: the platform settings' "inbox", else
// the folder in the data home. Read before any drive is touched.
std::string chosenInbox(const PlatformSettings& conf) {
  std::string dir, error;
  if (!platformSetting(conf, "inbox", dir, error) || dir.empty()) dir = dataHome() + "/eingang";
  return dir;
}
std::string chosenInbox(const std::string& drive_c) {
  return chosenInbox(readPlatformSettings(parentOf(drive_c) + "/" + kPlatformConfName));
}

bool sameFolder(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// --verify-journal: the print folder's journal, and the inbox's where it has one.
int verifyJournals(const std::string& dir, const std::string& inbox) {
  if (sameFolder(dir, inbox)) return reportInboxJournal(inbox);
  int status = runVerifyJournal(dir);
  struct stat st {};
  if (::lstat((inbox + "/" + kJournalName).c_str(), &st) == 0 && reportInboxJournal(inbox) != 0) status = 1;
  return status;
}

// The command line; a status when the program ends here (usage, --help,
// --version, --verify-journal, --install).
std::optional<int> parse(int argc, char** argv, Options& o) {
  std::string error;
  if (!parseOptions(argc, argv, o, error)) {
    writeToStderr({"orvantikus: ", error, "\n", usageText()});
    return 2;
  }
  if (o.help) {
    writeToStdout({helpText()});
    return 0;
  }
  if (o.version) {
    writeToStdout({"ORVANTIKUS PC 3.0\n"});
    return 0;
  }
  if (auto why = folderPathRefusal("--verify-journal", o.verify_journal); !why.empty()) return refused(why);
  std::string home = dataHome();
  if (o.drive_c.empty()) o.drive_c = home + "/C";
  for (const auto& [what, path] :
       {std::pair{"--drive-c", &o.drive_c}, std::pair{"--drive-a", &o.drive_a}, std::pair{"--drive-b", &o.drive_b},
        std::pair{"--printer", &o.printer}, std::pair{"--einvoice", &o.einvoice}})
    if (auto why = folderPathRefusal(what, *path); !why.empty()) return refused(why);
  if (!o.verify_journal.empty()) return verifyJournals(o.verify_journal, chosenInbox(o.drive_c));
  if (!o.receive.empty()) return runReceive(o.receive, chosenInbox(o.drive_c));
  if (!o.show_einvoice.empty()) return runShowEInvoice(o.show_einvoice, o.business_terms, chosenInbox(o.drive_c));
  if (o.install) {
    makeFolders(o.drive_c + "/FK");
    setDriveFolder(3, o.drive_c);
    if (!lockOrRefuse(o.drive_c)) return 2;
    try {
      for (auto& line : installData(o.drive_c + "/FK")) writeToStdout({line, "\n"});
    } catch (const Failure& f) {
      writeToStderr({"orvantikus: Installation fehlgeschlagen: ", f.what(), "\n"});
      return 1;
    }
    return 0;
  }
  return std::nullopt;
}

// The drives, locked for this run, installed at the first start; a status
// when the program cannot go on (another program holds them, no data).
std::optional<int> setUpDrives(const Options& o) {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  setDriveFolder(3, o.drive_c);
  setDriveFolder(1, o.drive_a);
  setDriveFolder(2, o.drive_b);
  // The drive folder first, so that two first starts at once meet one lock.
  makeFolders(o.drive_c);
  if (!lockOrRefuse(o.drive_c)) return 2;
  std::string error;
  if (!installOnFirstStart(o.drive_c, error)) {
    writeToStderr({"orvantikus: Die Daten lassen sich nicht anlegen: ", error, "\n"});
    return 1;
  }
  if (auto hint = faultyInstallationHint(o.drive_c + "/FK", faultyInstallationFiles(o.drive_c + "/FK")); !hint.empty())
    writeToStderr({hint, "\n"});
  sweepDataFolder();
  return std::nullopt;
}

std::string chosenUi(const Options& o) {
  std::string ui = o.ui;
  if (ui.empty()) ui = ::isatty(0) && ::isatty(1) ? "terminal" : "headless";
#ifndef ORV_HAVE_WINDOW
  if (ui == "window") {
    writeToStderr({"orvantikus: --ui window ist in diesem Build nicht vorhanden; Terminal wird benutzt.\n"});
    ui = "terminal";
  }
#endif
  return ui;
}

// The printer: the command line, else the platform settings beside the
// drive folders, else the PDF job folder. nullptr after saying why. Makes no
// folder: `job_folder` is the one to make once every choice is known good.
std::unique_ptr<PrinterDevice> choosePrinter(const Options& o, const PlatformSettings& conf, std::string& job_folder) {
  std::string error;
  std::string home = dataHome();
  std::string printer_spec = o.printer;
  if (printer_spec.empty() && !platformSetting(conf, "printer", printer_spec, error)) {
    writeToStderr({"orvantikus: ", error, "\n"});
    return nullptr;
  }
  for (const auto& line : conf.unknown) writeToStderr({"orvantikus: ", line, "\n"});
  if (auto why = folderPathRefusal("printer", printer_spec); !why.empty()) return refused(why), nullptr;
  // pdf: and dir: without a folder mean the print-job folder.
  if (printer_spec.empty()) printer_spec = "pdf:";
  if (printer_spec == "pdf:" || printer_spec == "dir:") {
    printer_spec += home + "/print";
    job_folder = home + "/print";
  }
  auto printer = makePrinter(printer_spec, error);
  if (!printer) writeToStderr({"orvantikus: ", error, "\n"});
  return printer;
}

// The currency, chosen as the printer is; it converts no amount, it only
// labels them. False after saying why.
bool chooseCurrency(const Options& o, const PlatformSettings& conf) {
  std::string error;
  std::string currency_text = o.currency;
  if (currency_text.empty() && !platformSetting(conf, "currency", currency_text, error)) {
    writeToStderr({"orvantikus: ", error, "\n"});
    return false;
  }
  Currency chosen_currency = Currency::DM;
  if (!currency_text.empty() && !parseCurrency(currency_text, chosen_currency)) {
    writeToStderr({"orvantikus: ", conf.path, ": currency: DM oder EUR erwartet, nicht ", currency_text, "\n"});
    return false;
  }
  setCurrency(chosen_currency);
  return true;
}

// E-invoicing: the command line, else the platform settings; "on" is the
// folder in the data home, and a folder is named by an absolute path or one
// beginning "./", so that a mistyped switch never becomes a folder. Only in
// EUR. False after saying why; `folder` is "" for off. Makes no folder.
bool chooseEInvoicing(const Options& o, const PlatformSettings& conf, std::string& folder) {
  std::string error;
  std::string choice = o.einvoice;
  folder.clear();
  if (choice.empty() && !platformSetting(conf, "einvoice", choice, error)) {
    writeToStderr({"orvantikus: ", error, "\n"});
    return false;
  }
  const std::optional<bool> on = switchValue(choice);
  if (choice.empty() || on == false) return true;
  if (on == true) {
    choice = dataHome() + "/einvoice";
  } else if (choice[0] != '/' && choice.compare(0, 2, "./") != 0) {
    writeToStderr({"orvantikus: einvoice: on, off oder ein Ordner (absolut oder mit ./ davor) erwartet, nicht ",
                   escapedForMessage(choice), "\n"});
    return false;
  }
  if (auto why = folderPathRefusal("einvoice", choice); !why.empty()) return refused(why), false;
  if (currency() != Currency::EUR) {
    writeToStderr({"orvantikus: E-Rechnungen gibt es nur in Euro: dazu gehört currency = EUR in ", conf.path,
                   " (oder --currency EUR)\n"});
    return false;
  }
  folder = choice;
  return true;
}

// Makes the e-invoice folder and switches e-invoicing on there ("" switches
// it off). False after saying why.
bool startEInvoicing(const std::string& folder) {
  if (folder.empty()) {
    setEInvoiceFolder("");
    return true;
  }
  makeFolders(folder);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(folder.c_str(), W_OK | X_OK) != 0) {
    writeToStderr({"orvantikus: E-Rechnungsordner nicht beschreibbar: ", folder, "\n"});
    return false;
  }
  char* absolute = ::realpath(folder.c_str(), nullptr);
  setEInvoiceFolder(absolute ? absolute : folder);
  std::free(absolute);
  // Temporaries of e-invoices that an earlier run left half written.
  sweepTemporariesIn(eInvoiceFolder());
  setJobFinisher(&eInvoiceFinisher());
  prepareEInvoiceWriter();
  return true;
}

// The headless key script; a status for a usage error. A plain file is read
// before anything is made (`early`); standard input or a pipe only once the
// data folders are this program's, as its writer may wait for that.
std::optional<int> readScript(const Options& o, const std::string& ui, bool early, std::string& text) {
  if (ui != "headless") return std::nullopt;
  const std::string path = o.keys.empty() ? "-" : o.keys;
  struct stat st {};
  const bool plain = path != "-" && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  const bool missing = path != "-" && ::stat(path.c_str(), &st) != 0;
  if (early != (plain || missing)) return std::nullopt;
  std::string error;
  if (!readKeyScript(path, text, error)) return refused(error);
  if (!checkKeyScript(text, error)) {
    writeToStderr({"orvantikus: ", error, "\n"});
    return 2;
  }
  return std::nullopt;
}

// Opens the front end `ui` names and makes it the platform's; a status when
// the program cannot start with it.
std::optional<int> chooseFrontEnd(const Options& o, const std::string& ui, std::string script, FrontEnd& f) {
  f = makeFrontEnd(ui, std::move(script), o.screen, refuse);
  // A terminal of a kind that cannot show the screen is a usage error.
  if (!f.keys) return ::isatty(0) && ::isatty(1) ? 2 : 1;
  auto& p = platform();
  p.keys = f.keys;
  p.display = f.display;
  p.sound = f.sound;
  p.time = f.time;
  return std::nullopt;
}

void startClock(const Options& o) {
  CivilTime start;
  bool have_start = o.date || o.time;
  if (have_start) {
    // A missing half comes from the host clock.
    initClock("", nullptr);
    start = clockNow();
    if (o.date) start.day = o.date->day, start.month = o.date->month, start.year = o.date->year;
    if (o.time) start.hour = o.time->hour, start.minute = o.time->minute, start.second = o.time->second;
  }
  initClock(parentOf(o.drive_c) + "/date-offset", have_start ? &start : nullptr);
}

// --export-datev: under the data folders' lock like every run, with the
// program's clock for the file's creation time; installs nothing.
int exportDatev(const Options& o) {
  setDriveFolder(3, o.drive_c);
  makeFolders(o.drive_c);
  if (!lockOrRefuse(o.drive_c)) return 2;
  // No front end runs: the host's clock is the time the program's clock follows.
  platform().time = &realTime();
  startClock(o);
  const int status = runDatevExportCommand(o, readPlatformSettings(parentOf(o.drive_c) + "/" + kPlatformConfName));
  platform().time = nullptr;
  return status;
}

// An open item of a cancelled invoice that a program ended before the
// dunning file left behind goes before anything reads the dunning file.
void settleCancelledItems() {
  try {
    dropCancelledOpenItems();
  } catch (const Failure& f) {
    writeToStderr({"orvantikus: offene Posten stornierter Rechnungen nicht entfernt: ", f.what(), "\n"});
  }
}

// --cancel-invoice: printed on the run's printer with no front end.
int cancelInvoice(const Options& o, std::unique_ptr<PrinterDevice> printer) {
  platform().printer = printer.get();
  takeJobAuthorFromLetterhead(o.drive_c + "/FK");
  startClock(o);
  const int status = runCancelInvoiceCommand(o);
  printerEndJob();
  platform().printer = nullptr;
  return status;
}

// The top loop until the program ends; then the devices are let go.
int run(FrontEnd& f) {
  auto& p = platform();
  setRestartHooks(resetAllSubsystems, programStart);
  int status = 1;
  try {
    status = runTopLevel(programStart, globalErrorAlert, enterMainMenu);
  } catch (const std::exception& e) {
    f.giveBack();
    writeToStderr({"orvantikus: interner Fehler: ", e.what(), "\n"});
    return 1;
  }
  printerEndJob();
  p.keys = nullptr;
  p.display = nullptr;
  p.sound = nullptr;
  p.time = nullptr;
  p.printer = nullptr;
  return status;
}

std::string conf_path_of_run;

// After the settings editor wrote the platform settings: their currency and
// e-invoicing for the rest of the run (the screen's choice is newer than the
// command line's). The printer stays.
void reapplyPlatformSettings() {
  const PlatformSettings conf = readPlatformSettings(conf_path_of_run);
  const Options none;
  if (!chooseCurrency(none, conf)) return;
  std::string folder;
  if (!chooseEInvoicing(none, conf, folder) || !startEInvoicing(folder)) startEInvoicing("");
}

std::string fkOf(const Options& o) {
  auto fk = findFileNoCase(o.drive_c, "FK");
  return fk ? *fk : o.drive_c + "/FK";
}

// --convert-to-eur: the conversion under the data folder's lock, one line.
int runConvertToEur(const Options& o) {
  const std::string fk = fkOf(o);
  try {
    const EuroConversion done = convertToEuro(fk, parentOf(o.drive_c), dateText());
    if (!done.converted) {
      writeToStdout({"Die Beträge in ", fk, " sind bereits in EUR umgerechnet; nichts geändert.\n"});
      return 0;
    }
    std::string names;
    for (const auto& n : done.files) names += (names.empty() ? "" : ", ") + n;
    writeToStdout({"DM-Beträge in ", fk, " in EUR umgerechnet (1 EUR = 1,95583 DM): ", names.empty() ? "-" : names,
                   "; die alten Dateien in ", done.backup, "\n"});
    return 0;
  } catch (const Failure& f) {
    writeToStderr({"orvantikus: Umrechnung in EUR nicht möglich: ", f.what(), "\n"});
    return 1;
  }
}

// A conversion cut off is finished before anything reads the data; a folder
// whose DM amounts were kept says so in EUR. The offer at the first menu is
// made only where the platform settings chose EUR.
void settleEuroState(const Options& o) {
  const std::string fk = fkOf(o);
  if (conversionUnfinished(fk)) {
    try {
      const EuroConversion done = convertToEuro(fk, parentOf(o.drive_c), dateText());
      writeToStderr(
          {"orvantikus: Die unterbrochene Umrechnung in EUR ist beendet; die alten Dateien in ", done.backup, "\n"});
    } catch (const Failure& f) {
      writeToStderr({"orvantikus: Umrechnung in EUR nicht möglich: ", f.what(), "\n"});
    }
  }
  if (currency() == Currency::EUR && euroMark(fk) == EuroMark::Kept)
    writeToStderr({"orvantikus: Die Beträge in ", fk,
                   " sind DM-Beträge und werden als EUR gezeigt (nicht umgerechnet); "
                   "»orvantikus --convert-to-eur« rechnet sie um.\n"});
  setEuroOfferDue(o.currency.empty() && currency() == Currency::EUR);
  setPlatformAccess({conf_path_of_run, reapplyPlatformSettings});
}

}  // namespace

int runProgram(int argc, char** argv) {
  noteProgramStart();
  Options o;
  if (auto end = parse(argc, argv, o)) return *end;
  if (o.export_datev) return exportDatev(o);
  // Every choice is checked before a folder or file is made, so that a usage
  // error leaves nothing behind.
  std::string ui = chosenUi(o);
  in_window = ui == "window";
  conf_path_of_run = parentOf(o.drive_c) + "/" + kPlatformConfName;
  const PlatformSettings conf = readPlatformSettings(conf_path_of_run);
  if (!conf.refusal.empty()) return refused(conf.refusal);
  setBooksPlatform({conf.path, conf.error, conf.values, parentOf(o.drive_c) + "/export"});
  std::string job_folder, einvoice_folder, script;
  auto printer = choosePrinter(o, conf, job_folder);
  if (!printer) return 2;
  if (!chooseCurrency(o, conf)) return 2;
  if (!chooseEInvoicing(o, conf, einvoice_folder)) return 2;
  const bool cancelling = !o.cancel_invoice.empty();
  if (cancelling && einvoice_folder.empty())
    return refused("--cancel-invoice: Stornorechnungen gibt es nur mit E-Rechnungen (einvoice = on in " + conf.path +
                   " oder --einvoice DIR)");
  if (!o.convert_to_eur && !cancelling)
    if (auto end = readScript(o, ui, true, script)) return *end;
  if (auto end = setUpDrives(o)) return *end;
  if (o.convert_to_eur) {
    startClock(o);
    return runConvertToEur(o);
  }
  if (!cancelling)
    if (auto end = readScript(o, ui, false, script)) return *end;
  settleEuroState(o);
  if (!job_folder.empty()) makeFolders(job_folder);
  if (!startEInvoicing(einvoice_folder)) return 2;
  setInboxFolder(chosenInbox(conf));
  settleCancelledItems();
  if (cancelling) return cancelInvoice(o, std::move(printer));
  FrontEnd front_end;
  if (auto end = chooseFrontEnd(o, ui, std::move(script), front_end)) return *end;
  platform().printer = printer.get();
  takeJobAuthorFromLetterhead(o.drive_c + "/FK");
  startClock(o);
  return run(front_end);
}

}  // namespace orv
