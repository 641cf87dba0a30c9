#pragma once
// The entries of the flows: the steps one subsystem hands control to in
// another, and the functions the main menu hands its keys to. A flow step
// passes control on with transferTo and never returns to its caller.
//
// A subsystem names only these; the table behind them is filled by app/
// (app/subsystems.cpp) with each subsystem's own functions (its entries.h),
// so that no subsystem includes or calls another one directly.
#include "services/core/control.h"

namespace orv {

struct FlowEntries {
  Entry program_start, show_title_screen, enter_main_menu, main_menu, global_error_alert;  // flow/main_menu.h
  Entry keep_settings, reset_entry_counters, reset_printing_counters;  // not flow steps: they return
  Entry document_start, position_entry, help_mode, letter_text_entry;
  Entry print_start, document_header, position_list, print_totals;
  Entry letter_body;
  Entry address_manager, delete_saved_documents, show_free_space, settings_editor;
  Entry start_invoice, start_offer, start_letter, dunning_management, load_saved_document;
  Entry einvoice_menu, inbox_screen, cancel_invoice_screen, outgoing_book, turnover_chart, datev_export_screen;
};
FlowEntries& flowEntries();

// What every pass of the main menu resets in entry and printing: normal mode, empty counters.
inline void resetEntryCounters() { flowEntries().reset_entry_counters(); }
inline void resetPrintingCounters() { flowEntries().reset_printing_counters(); }
inline void documentStart() { flowEntries().document_start(); }       // entry: kind and mode set by the caller
inline void positionEntry() { flowEntries().position_entry(); }       // entry
inline void helpMode() { flowEntries().help_mode(); }                 // entry
inline void letterTextEntry() { flowEntries().letter_text_entry(); }  // entry

inline void printStart() { flowEntries().print_start(); }          // printing: every page of every document
inline void documentHeader() { flowEntries().document_header(); }  // printing
inline void positionList() { flowEntries().position_list(); }      // printing
inline void printTotals() { flowEntries().print_totals(); }        // printing: totals, payments, notes, then saving
inline void letterBody() { flowEntries().letter_body(); }  // dunning: reminder or free letter after the page top

// The main menu's keys.
inline void addressManager() { flowEntries().address_manager(); }               // D  customers
inline void deleteSavedDocuments() { flowEntries().delete_saved_documents(); }  // K  shell
inline void showFreeSpace() { flowEntries().show_free_space(); }                // F  shell
inline void settingsEditor() { flowEntries().settings_editor(); }               // E  shell
inline void startInvoice() { flowEntries().start_invoice(); }                   // R  entry
inline void startOffer() { flowEntries().start_offer(); }                       // A  entry
inline void startLetter() { flowEntries().start_letter(); }                     // B  entry
inline void dunningManagement() { flowEntries().dunning_management(); }         // M  dunning
inline void loadSavedDocument() { flowEntries().load_saved_document(); }        // L  shell
inline void eInvoiceMenu() { flowEntries().einvoice_menu(); }                   // U  shell, only with e-invoicing on

// The entries of the e-invoice menu (key U).
inline void inboxScreen() { flowEntries().inbox_screen(); }                    // inbox: received e-invoices
inline void cancelInvoiceScreen() { flowEntries().cancel_invoice_screen(); }   // printing: a cancellation
inline void outgoingBook() { flowEntries().outgoing_book(); }                  // books: the issued invoices
inline void turnoverChart() { flowEntries().turnover_chart(); }                // books: turnover per month
inline void datevExportScreen() { flowEntries().datev_export_screen(); }       // books: DATEV export

}  // namespace orv
