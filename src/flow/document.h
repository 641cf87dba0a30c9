#pragma once
// The document being worked on: its kind, mode, customer and numbers.
// Program-wide, as every step of a flow shares it.
#include <cstdint>
#include <string>

namespace orv {

// None until a document is started; Loaded while a saved document is chosen
// for the help mode; Confirmation is an offer printed as an order confirmation.
enum class DocumentKind { None, Invoice, Offer, Letter, Loaded, Confirmation, Reminder };
// The kind as the screen and the page show it ("Angebot " with its blanks;
// "" for None).
std::string kindText(DocumentKind kind);

enum class DocumentMode { Normal, Loaded, PrintLoaded };

struct DocumentState {
  DocumentKind kind = DocumentKind::None;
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

DocumentState& document();
// Back to start-up values (restart).
void resetDocument();

}  // namespace orv
