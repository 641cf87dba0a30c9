/*
 * Turns laid-out pages of character cells into an A4 PDF, written to a file descriptor or appended
 * to a string. The exported function at the end hands out a table of three functions: one tells
 * whether a font is there, the other two render. Both renderers fetch the shared face and run the
 * same drawing code, which splits each page into lines and sets every line cell by cell. Cairo
 * passes the finished bytes to a callback, and a failure there or in drawing makes the result
 * false.
 */
#include "services/printers/pdf_render.h"

// The PDF module (orvantikus-pdf.so): cairo draws the pages, fontconfig finds
// the monospaced face. It uses nothing of the program but the page layout it
// is handed, so any program of ours can load it.

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>

namespace orv {
namespace {

// Cairo's PDF unit is the point, 1/72 inch: 210 / 25.4 * 72 = 595.2756.
constexpr double kA4WidthPt = 595.2756;   // 210 mm
constexpr double kA4HeightPt = 841.8898;  // 297 mm
constexpr double kFontPt = 11.96;         // DejaVu Sans Mono advances 0.602 em: 7.2 pt, 10 per inch
constexpr double kBaselinePt = 9.5;       // from the top of a line's 12-point cell
constexpr const char* kFontPattern = "DejaVu Sans Mono:spacing=mono";

// Lead byte first, then six bits per following byte: U+00E4 becomes C3 A4 (E4h >> 6 = 3, E4h & 3Fh
// = 24h).
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A write may take only part of the data, so the loop goes on from where it stopped. An
// interrupted call is repeated; a result of 0 counts as failure, since it would otherwise loop for
// ever.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

struct WriteTarget {
  int fd = -1;
  std::string* memory = nullptr;  // instead of fd when set
  // Once set it stays set, so that no later chunk is written behind a gap.
  bool failed = false;
};

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* target = static_cast<WriteTarget*>(closure);
  if (target->memory && !target->failed) {
    target->memory->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  }
  if (target->failed || !writeAll(target->fd, data, length)) {
    target->failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Looks at the lead byte alone, which is enough for the well-formed text that appendUtf8 builds.
std::size_t utf8Length(std::uint8_t lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// Draws the cells of one line, each at its own column, so the columns stay
// exact whatever the advance widths of the face. The text goes along with the
// glyphs, so that the PDF can be searched and copied.
void drawRun(cairo_t* cr, const PdfCell* cells, std::size_t count) {
  // Needs at least one cell, all of the same line: the first one gives the baseline for the whole
  // run.
  std::string utf8;
  for (std::size_t i = 0; i < count; ++i) appendUtf8(utf8, cells[i].glyph);
  double y = kPdfTopPt + cells[0].line * kPdfLinePt + kBaselinePt;
  cairo_glyph_t* glyphs = nullptr;
  cairo_text_cluster_t* clusters = nullptr;
  int num_glyphs = 0, num_clusters = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, y, utf8.data(), static_cast<int>(utf8.size()),
                                       &glyphs, &num_glyphs, &clusters, &num_clusters, &flags) != CAIRO_STATUS_SUCCESS)
    return;
  std::size_t byte = 0, cell = 0;
  int g = 0;
  for (int c = 0; c < num_clusters && cell < count; ++c) {
    // Cairo has spaced the glyphs by the font's own advances. The whole cluster moves by the
    // distance from its first glyph to the column of its cell, so glyphs within a cluster keep
    // their places relative to each other.
    double shift = kPdfLeftPt + cells[cell].col * kPdfPitchPt - (g < num_glyphs ? glyphs[g].x : 0);
    for (int k = 0; k < clusters[c].num_glyphs && g + k < num_glyphs; ++k) glyphs[g + k].x += shift;
    g += clusters[c].num_glyphs;
    // Steps over as many cells as the cluster has characters, not bytes: a three-byte "€" is one
    // cell, while a ligature of two letters takes two.
    for (std::size_t end = byte + static_cast<std::size_t>(clusters[c].num_bytes); byte < end; ++cell)
      byte += utf8Length(static_cast<std::uint8_t>(utf8[byte]));
  }
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, num_glyphs, clusters, num_clusters,
                         flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

void drawPage(cairo_t* cr, const PdfPage& page) {
  std::size_t start = 0;
  for (std::size_t i = 1; i <= page.size(); ++i) {
    if (i == page.size() || page[i].line != page[start].line) {
      drawRun(cr, page.data() + start, i - start);
      start = i;
    }
  }
}

bool renderPdf(WriteTarget target, const std::vector<PdfPage>& pages, const std::string& title_utf8,
               const std::string& author_utf8, const std::string& create_date, cairo_font_face_t* face) {
  // Cairo keeps the address of target, which must therefore stay valid until the surface is
  // finished.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeChunk, &target, kA4WidthPt, kA4HeightPt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "ORVANTIKUS PC");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, create_date.c_str());
  if (!title_utf8.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title_utf8.c_str());
  if (!author_utf8.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, author_utf8.c_str());
  cairo_t* cr = cairo_create(surface);
  cairo_font_options_t* options = cairo_font_options_create();
  // Without hinting, glyph shapes and metrics are not fitted to a pixel grid, which a PDF page
  // does not have.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, kFontPt);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // Ends the page before, so it is skipped for the first; what was drawn on the last page goes
    // out when the surface is finished.
    if (p > 0) cairo_show_page(cr);
    drawPage(cr, pages[p]);
  }
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  // Finishing still sends data through writeChunk, so the surface status and target.failed tell
  // the outcome only after this call. The surface must also outlive that check.
  cairo_surface_finish(surface);
  ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && !target.failed;
  cairo_surface_destroy(surface);
  return ok;
}

// ---- The face ------------------------------------------------------------

// The monospaced face fontconfig gives for DejaVu Sans Mono (or its best stand-in).
cairo_font_face_t* loadFace() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontPattern));
  if (!pattern) return nullptr;
  // FcFontMatch expects both substitutions beforehand: they add the configured rules and the
  // defaults for what the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  // Cairo reports failure through an error object, not a null pointer, so the status has to be
  // asked.
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  return face;
}

// Found once for the run and kept while the module is loaded; looked up
// again as long as it is missing.
cairo_font_face_t* face() {
  static std::mutex mutex;
  static cairo_font_face_t* found = nullptr;
  // Threads asking at the same time wait here, so only one loads the face. Callers borrow it and
  // must not destroy it.
  std::lock_guard<std::mutex> lock(mutex);
  if (!found) found = loadFace();
  return found;
}

bool fontAvailable() { return face() != nullptr; }

bool render(int fd, const std::vector<PdfPage>& pages, const std::string& title_utf8, const std::string& author_utf8,
            const std::string& create_date) {
  // The descriptor stays open and belongs to the caller; without a face nothing is written to it.
  cairo_font_face_t* f = face();
  return f && renderPdf(WriteTarget{fd}, pages, title_utf8, author_utf8, create_date, f);
}

bool renderToMemory(std::string& out, const std::vector<PdfPage>& pages, const std::string& title_utf8,
                    const std::string& author_utf8, const std::string& create_date) {
  // The PDF is appended to out, which is not cleared first and may hold part of a PDF after a
  // failure.
  cairo_font_face_t* f = face();
  return f && renderPdf(WriteTarget{-1, &out}, pages, title_utf8, author_utf8, create_date, f);
}

}  // namespace
}  // namespace orv

// C linkage keeps the name unmangled, so that dlsym finds it as written. The table is static: the
// pointer holds as long as the module stays loaded, and the caller does not free it.
extern "C" __attribute__((visibility("default"))) const orv::PdfRenderer* orvPdfRenderer() {
  static const orv::PdfRenderer renderer{orv::fontAvailable, orv::render, orv::renderToMemory};
  return &renderer;
}
