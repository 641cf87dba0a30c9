#pragma once
// Main-menu keys K, F and L: deleting saved documents, the free space of a
// drive, and loading a saved document into the help mode.
#include <string>

namespace orv {

// Back to start-up values (a program restart).
void resetFileUtilities();

// The saved document a typed delete name stands for ("r_12" gives
// C:\FK\R_12.RDX), or "" when the name holds "\", "/", ":" or "..": only
// saved documents in C:\FK\ may be deleted.
std::string savedDocumentToDelete(const std::string& typed);

// Is a file selector result a saved document (a name with the extension .RDX)?
// Other names would let the help mode rewrite data files in place.
bool isSavedDocumentName(const std::string& path);

}  // namespace orv
