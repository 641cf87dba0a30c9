#pragma once
// The end of a document's print job where the document is complete, so that
// a job (a PDF, a dir: file, a spooler job) holds one document and the next
// printout, before or after the main menu, starts a job of its own.
namespace orv {

// Hands a spooler's job over (its refusal said as at the end-of-print
// question) and ends the job of every other printer. Nothing without output.
void endDocumentJob();

}  // namespace orv
