#pragma once
// The functions the main menu hands its keys to. Each lives in its subsystem.
#include <string>

namespace orv {

void addressManager();        // D  customers/address_manager.cpp
void deleteSavedDocuments();  // K  shell/file_utilities.cpp
void showFreeSpace();         // F  shell/file_utilities.cpp
void settingsEditor();        // E  shell/settings_editor.cpp
void startInvoice();          // R  entry/document_start.cpp
void startOffer();            // A  entry/document_start.cpp
void startLetter();           // B  entry/document_start.cpp
void dunningManagement();     // M  dunning/dunning_management.cpp
void loadSavedDocument();     // L  shell/file_utilities.cpp

}  // namespace orv
