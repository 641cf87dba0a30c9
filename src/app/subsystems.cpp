/*
 * Joins the flows to the subsystems that carry them out. One table holds an entry for each flow
 * and is handed out by reference, so code that starts a flow needs the table and not the
 * subsystem's own header. A second function puts the subsystems' states back one after another; it
 * does not itself touch the table, so the entries stay as they are over a restart.
 */
#include "app/subsystems.h"

#include "books/entries.h"
#include "customers/address_manager.h"
#include "customers/entries.h"
#include "dunning/dunning_management.h"
#include "dunning/entries.h"
#include "einvoice/einvoice_blockers.h"
#include "entry/entries.h"
#include "entry/entry_state.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "flow/settings_file.h"
#include "inbox/entries.h"
#include "printing/entries.h"
#include "printing/printing_state.h"
#include "printing/totals.h"
#include "shell/entries.h"
#include "shell/file_utilities.h"
#include "shell/main_menu.h"

namespace orv {
namespace {

// Constant-initialised, so the table is whole before any code runs (the tests
// run flows without the program's start).
FlowEntries flow_entries{
    .program_start = runProgramStart,
    .show_title_screen = runShowTitleScreen,
    .enter_main_menu = runEnterMainMenu,
    .main_menu = runMainMenu,
    .global_error_alert = runGlobalErrorAlert,
    .keep_settings = runKeepSettings,
    .reset_entry_counters = clearEntryCounters,
    .reset_printing_counters = clearPrintingCounters,
    .document_start = runDocumentStart,
    .position_entry = runPositionEntry,
    .help_mode = runHelpMode,
    .letter_text_entry = runLetterTextEntry,
    .print_start = runPrintStart,
    .document_header = runDocumentHeader,
    .position_list = runPositionList,
    .print_totals = runPrintTotals,
    .letter_body = runLetterBody,
    .address_manager = runAddressManager,
    .delete_saved_documents = runDeleteSavedDocuments,
    .show_free_space = runShowFreeSpace,
    .settings_editor = runSettingsEditor,
    .start_invoice = runStartInvoice,
    .start_offer = runStartOffer,
    .start_letter = runStartLetter,
    .dunning_management = runDunningManagement,
    .load_saved_document = runLoadSavedDocument,
    .einvoice_menu = runEInvoiceMenu,
    .inbox_screen = runInboxScreen,
    .cancel_invoice_screen = runCancelInvoiceScreen,
    .outgoing_book = runOutgoingBook,
    .turnover_chart = runTurnoverChart,
    .datev_export_screen = runDatevExportScreen,
};

}  // namespace

// Hands out the table itself and not a copy, so an entry changed through the reference stays
// changed for later callers.
FlowEntries& flowEntries() { return flow_entries; }

// The platform values of the books are not in this list: the start sets them once, and a restart
// has to keep them.
void resetAllSubsystems() {
  resetMainMenu();
  // The settings go back by assigning a default-built value over the current one.
  settings() = Settings{};
  resetEntrySubsystem();
  resetPrintingSubsystem();
  resetCustomerSubsystem();
  resetTotalsSubsystem();
  resetDunningSubsystem();
  resetFileUtilities();
  resetEInvoiceBlockers();
}

}  // namespace orv
