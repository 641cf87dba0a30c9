#pragma once
// The drawing of PDF job files with cairo and fontconfig, in the module
// orvantikus-pdf.so beside the binary: loaded when the PDF printer is first
// asked whether it is ready (the start of the first print job), so that a
// start maps none of cairo's libraries. The printer itself (job collection,
// file names, journal) stays in the program.
#include <string>
#include <vector>

#include "services/printers/printer_pdf.h"

namespace orv {

struct PdfRenderer {
  // Whether the monospaced face can be found (looked up again until it is).
  bool (*font_available)();
  // Writes the pages as one A4 PDF to fd; false when the face is missing or a
  // write fails. The title and author (UTF-8, may be "") and the creation
  // date ("YYYY-MM-DDTHH:MM:SS+HH:MM") go into the document information.
  bool (*render)(int fd, const std::vector<PdfPage>& pages, const std::string& title_utf8,
                 const std::string& author_utf8, const std::string& create_date);
  // The same PDF into memory (appended to out), for what is added to it
  // before it is written (the hybrid e-invoice).
  bool (*render_to_memory)(std::string& out, const std::vector<PdfPage>& pages, const std::string& title_utf8,
                           const std::string& author_utf8, const std::string& create_date);
};

// The module's one entry point.
inline constexpr const char* kPdfModuleName = "orvantikus-pdf.so";
inline constexpr const char* kPdfModuleEntry = "orvPdfRenderer";
using PdfRendererFn = const PdfRenderer* (*)();

// Loads the module at the first call; nullptr and the reason when it or one
// of its libraries is missing (kept for the rest of the run).
const PdfRenderer* pdfRenderer(std::string& why_not);

}  // namespace orv
