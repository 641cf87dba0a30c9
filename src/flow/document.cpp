#include "flow/document.h"

namespace orv {
namespace {
DocumentState document_state;
}  // namespace

DocumentState& document() { return document_state; }

void resetDocument() { document_state = DocumentState{}; }

}  // namespace orv
