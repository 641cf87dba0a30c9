/*
 * Keeps one shared document state that callers read and change in place by reference, and gives
 * the text for each document kind.
 */
#include "flow/document.h"

namespace orv {
namespace {
DocumentState document_state;
}  // namespace

std::string kindText(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::None: return "";
    case DocumentKind::Invoice: return "Rechnung";
    // Blank padded to the eight characters of "Rechnung", as are "Beleg" and "Mahnung".
    case DocumentKind::Offer: return "Angebot ";
    case DocumentKind::Letter: return "Brief";
    case DocumentKind::Loaded: return "Speichertext laden";
    case DocumentKind::Confirmation: return "Beleg   ";
    case DocumentKind::Reminder: return "Mahnung ";
  }
  return "";
}

DocumentState& document() { return document_state; }

// Assigns in place, so references already taken from document() stay valid and see the fresh
// values.
void resetDocument() { document_state = DocumentState{}; }

}  // namespace orv
