/*
 * Carries out the inbox commands of the command line: files are read and stored one after another
 * with a German line for each, or a single invoice is printed. What happened goes back to the
 * caller as a status number.
 */
#include "inbox/inbox_commands.h"

#include <sys/stat.h>

#include "einvoice/received_text.h"
#include "inbox/inbox_store.h"
#include "services/core/messages.h"

namespace orv {

std::string receivedPath(const std::string& file, const std::string& inbox) {
  struct stat st {};
  // Only a bare name is looked up, and lstat with S_ISREG passes over folders and symbolic links.
  // If the inbox and the current folder both hold a.xml, the inbox's file wins; ./a.xml contains a
  // slash and stays as given.
  if (file.find('/') == std::string::npos && !inbox.empty() && file != "." && file != ".." &&
      ::lstat((inbox + "/" + file).c_str(), &st) == 0 && S_ISREG(st.st_mode))
    return inbox + "/" + file;
  return file;
}

int runReceive(const std::vector<std::string>& files, const std::string& inbox) {
  // Once set to 1 the status stays so, but the loop goes on: with the second of three files
  // refused, the third is still handled.
  int status = 0;
  for (const auto& file : files) {
    const ReceivedReading reading = readReceivedFile(file);
    if (!reading.ok) {
      writeToStdout({"Abgelehnt: ", file, ": ", reading.why, " (nichts abgelegt)\n"});
      status = 1;
      continue;
    }
    // The time is taken per file, so the files of one run may carry different times of receipt.
    const ReceiveOutcome kept = keepInInbox(inbox, reading, hostTimeNow());
    const Terms& d = reading.invoice.document;
    switch (kept.kind) {
      case ReceiveOutcome::Kind::Taken: {
        std::string what =
            termValue(d, "BT-27") + ", Nr. " + termValue(d, "BT-1") + ", Zahlbetrag " + amountDueText(reading.invoice);
        // Findings do not keep an invoice out of the inbox; they are only counted in the message.
        if (!reading.findings.empty())
          what += ", " + std::to_string(reading.findings.size()) +
                  (reading.findings.size() == 1 ? " Befund" : " Befunde") + " der Prüfung";
        writeToStdout({"Übernommen: ", file, " als ", kept.name, ": ", what, "\n"});
        break;
      }
      case ReceiveOutcome::Kind::AlreadyThere:
        writeToStdout({"Schon im Eingang: ", file, " (als ", kept.name, ", gleiche SHA-256): nichts abgelegt\n"});
        break;
      case ReceiveOutcome::Kind::Refused:
        writeToStdout({"Abgelehnt: ", file, ": ", kept.why, " (nichts abgelegt)\n"});
        status = 1;
        break;
    }
  }
  return status;
}

int runShowEInvoice(const std::string& file, bool terms, const std::string& inbox) {
  const ReceivedReading reading = readReceivedFile(receivedPath(file, inbox));
  // 2 is kept apart from 1, which means that the invoice was shown but has findings.
  if (!reading.ok) {
    writeToStderr({"orvantikus: ", file, ": ", reading.why, "\n"});
    return 2;
  }
  if (terms) {
    writeToStdout({businessTermsText(reading.invoice, reading.findings)});
  } else {
    std::string text;
    for (const auto& line : receivedInvoiceText(reading.invoice, reading.findings)) text += line + "\n";
    writeToStdout({text});
  }
  return reading.findings.empty() ? 0 : 1;
}

}  // namespace orv
