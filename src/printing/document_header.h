#pragma once
// The header of every page of an invoice, offer or order confirmation: number,
// customer, date and page lines, the title, the column heading and, on
// continuation pages, the carry-over line. documentHeader is a flow entry
// (flow/flow.h).
#include <cstdint>
#include <string>
#include <vector>

#include "flow/document.h"

namespace orv {

struct HeaderValues {
  DocumentKind kind = DocumentKind::Invoice;  // an invoice, an offer or a confirmation
  std::int32_t number = 0;                    // invoice number, or offer number for offers and confirmations
  double customer_number = 0;
  std::string date;  // dd.mm.yyyy
  double page_number = 1;
  double carried_total = 0;  // printed under the heading from page 2 on
};

// The number as printed after "Nr.: " (e.g. "27-00042"): the date's year, then the number.
std::string documentNumber(const std::string& date, std::int32_t number);
// The header's lines in printing order (code page 437), each to be ended by CR LF.
std::vector<std::string> headerLines(const HeaderValues& v);
inline constexpr int kHeadColumn = 52;  // where the header texts at the right start
// Its parts, for documents of their own title: the four lines from `column`
// ("<kind> Nr.: <number as printed>", customer, date, page), and from the two
// empty lines under the title to the carry-over of a continuation page, with
// the column heading of an invoice (dated lines) or of an offer.
std::vector<std::string> headBlockLines(const std::string& kind, const std::string& number_text, double customer_number,
                                        const std::string& date, double page_number, int column);
std::vector<std::string> columnHeadLines(bool dated_lines, double page_number, double carried_total);

}  // namespace orv
