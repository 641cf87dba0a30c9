#pragma once
// The document being worked on: its kind, mode, customer and numbers, and the
// entry state of its lines. Program-wide, as every step of a flow shares it.
#include <cstdint>
#include <string>

#include "services/screen_model.h"

namespace orv {

// Kind texts, compared exactly.
inline const char* const kKindInvoice = "Rechnung";
inline const char* const kKindOffer = "Angebot ";
inline const char* const kKindLetter = "Brief";
inline const char* const kKindLoaded = "Speichertext laden";
inline const char* const kKindConfirmation = "Beleg   ";
inline const char* const kKindReminder = "Mahnung ";

enum class DocumentMode { Normal, Loaded, PrintLoaded };

struct DocumentState {
  std::string kind;
  DocumentMode mode = DocumentMode::Normal;
  std::string loaded_file;  // full path of the chosen saved document (loaded modes)
  double customer_number = 0;
  std::string anrede, name, strasse, plz_ort;  // the address texts
  std::int32_t invoice_number = 0, offer_number = 0;
  bool take_over = false;  // a typed address waits for the address manager
  // With e-invoicing on: an issued invoice printed again unchanged (its
  // copy), and an invoice of a negative total titled as a credit note.
  bool reprint = false, credit_note_title = false;
  std::int32_t letter_line = 0;
};

struct EntryState {
  double line_counter = 0;
  std::int32_t record_number = 0;
  double running_total = 0;
  double last_amount = 0;
  std::string last_position, last_description;
  std::string built_description = std::string(50, ' ');  // the last one built
  int quantity_start = 0, price_start = 0;               // layout starts kept from earlier lines
  AreaImage snapshot[3];                                 // the entry screen, for the help mode
};

DocumentState& document();
EntryState& entryState();

// What every pass of the main menu resets: normal mode, empty entry counters.
void resetEntryCounters();
// Everything of this subsystem back to start-up values (restart).
void resetEntrySubsystem();

}  // namespace orv
