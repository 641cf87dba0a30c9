#pragma once
// The command line.
#include <optional>
#include <string>
#include <vector>

#include "services/dos/clock.h"

namespace orv {

struct Options {
  std::string drive_c, drive_a, drive_b;
  std::string ui;  // terminal, headless, window; "" = by the terminal
  std::string printer;
  std::string currency;  // DM, EUR; "" = from the platform settings, else DM
  std::string einvoice;  // DIR or off; "" = from the platform settings, else off
  std::string keys, screen;
  std::optional<CivilTime> date;  // day, month, year
  std::optional<CivilTime> time;  // hour, minute, second
  bool install = false, help = false, version = false;
  bool convert_to_eur = false;  // --convert-to-eur: the stored DM amounts converted, then the end
  std::string verify_journal;   // --verify-journal DIR: check that print folder's journal
  // --export-datev FROM TO --out FILE [--empty-ok]: the DATEV booking batch of FROM to TO
  bool export_datev = false, export_empty_ok = false;
  std::string export_from, export_to, export_out;

  std::vector<std::string> receive;  // --receive FILE...: into the inbox
  std::string show_einvoice;         // --show-einvoice FILE
  bool business_terms = false;       // --bt: shown as business terms
  // --cancel-invoice NUMBER [--reason TEXT]: the cancellation of that issued invoice
  std::string cancel_invoice, cancel_reason;
  bool has_reason = false;
};

// Gives false and an error text for a usage error.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
std::string usageText();
// The German --help: every option with its default, the files, the environment, the exit statuses.
std::string helpText();

// $XDG_DATA_HOME/orvantikus (or ~/.local/share/orvantikus).
std::string dataHome();

}  // namespace orv
