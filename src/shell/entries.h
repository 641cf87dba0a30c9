#pragma once
// The flow entries of the main menu's own functions, as app/ puts them into the flow table
// (flow/flow.h). Everyone else calls them by their names there.

namespace orv {

void runDeleteSavedDocuments();
void runShowFreeSpace();
void runSettingsEditor();
void runLoadSavedDocument();

}  // namespace orv
