#pragma once
// The flow entries of the shell (title, main menu, error alert and the menu's own
// keys), as app/ puts them into the flow table (flow/flow.h).

namespace orv {

void runProgramStart();
void runShowTitleScreen();
void runEnterMainMenu();
void runMainMenu();
void runGlobalErrorAlert();
// The settings read last stay current: the next main menu need not read them.
void runKeepSettings();
void runDeleteSavedDocuments();
void runShowFreeSpace();
void runSettingsEditor();
void runLoadSavedDocument();
void runEInvoiceMenu();

// Key I of the menu, the shell's own.
void infoAlert();

}  // namespace orv
