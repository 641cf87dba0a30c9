#pragma once
// The PDF printer kind (pdf:DIR): each print job becomes one PDF file in DIR,
// laid out as a character printer puts it on an A4 sheet.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "services/devices.h"
#include "services/dos/clock.h"
#include "services/print/journal.h"
#include "services/printers/print_job.h"

namespace orv {

// The sheet of a 10-pitch, 6-lines-per-inch printer on A4 paper.
constexpr int kPdfLinesPerPage = 66;  // between a top and a bottom margin of 1/3 inch
constexpr int kPdfColumns = 77;       // what fits beside a left margin of 1/2 inch
constexpr double kPdfPitchPt = 7.2;   // 10 characters per inch
constexpr double kPdfLinePt = 12.0;   // 6 lines per inch
constexpr double kPdfLeftPt = 36.0;
constexpr double kPdfTopPt = 24.0;

// One printed character: column and line on its page (both from 0), Unicode glyph.
struct PdfCell {
  int col = 0, line = 0;
  char32_t glyph = 0;
};
// The printed (non-blank) characters of one page, in the order they were printed.
using PdfPage = std::vector<PdfCell>;

// Lays a job's byte stream (code page 437, CR LF) out on pages. `sheet_starts`
// holds the byte offsets at which the print side started a new sheet, in
// ascending order. A new page begins at each new sheet (unless nothing was
// printed on the current one yet), at a form feed, and when a line feed would
// run past the last line; a line longer than the sheet wraps as on a printer
// at its right margin. CR returns to column 0, BS steps back one column (the
// next character overstrikes), TAB goes to the next multiple of 8; other
// control bytes print nothing.
std::vector<PdfPage> layOutPages(const std::string& bytes, const std::vector<std::size_t>& sheet_starts);

// The job folder's append-only journal (services/print/journal.h): one line per job
// written, with the job's start time, file name, title, SHA-256 of the PDF and
// of the byte stream, separated by tabs, ended by LF; the chain column follows
// when it is appended. A job file is never rewritten or deleted.
std::string journalLine(const CivilTime& when, const std::string& file_name, const std::string& title_cp437,
                        const std::string& pdf_sha256, const std::string& bytes_sha256);

// Draws a job as the PDF printer does, into `pdf`. False, and why, when the
// drawing module or the font is missing or drawing fails.
bool renderJobPdf(const std::string& bytes, const std::vector<std::size_t>& sheet_starts,
                  const std::string& title_cp437, const std::string& author_cp437, const CivilTime& start,
                  std::string& pdf, std::string& why_not);
// The same, written into fd.
bool writeJobPdf(int fd, const std::string& bytes, const std::vector<std::size_t>& sheet_starts,
                 const std::string& title_cp437, const std::string& author_cp437, const CivilTime& start,
                 std::string& why_not);
// Puts the "D:" in front of a PDF's creation date where the drawing library
// left it out, moving the cross-reference offsets behind it.
void addPdfDatePrefix(std::string& pdf);

// The printer for "pdf:DIR". Not ready while DIR cannot be written (it is
// created when missing, one level), while its journal is no plain file, while
// no font can be found, or while an earlier job that could not be written
// still fails.
std::unique_ptr<PrinterDevice> makePdfPrinter(const std::string& dir);

}  // namespace orv
