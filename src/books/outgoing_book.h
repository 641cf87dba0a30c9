#pragma once
// The book of issued documents (Rechnungsausgangsbuch): one line per
// invoice, credit note and cancellation of a period, with the sums per VAT
// rate, as the screen pages it and the printer lists it (code page 437).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "books/period.h"
#include "flow/invoice_register.h"

namespace orv {

enum class BookState { Open, Paid, Cancelled, CreditNote, Cancellation };

struct BookEntry {
  std::string date, number, customer;        // customer: the name (UTF-8)
  std::int64_t net = 0, vat = 0, gross = 0;  // cents as printed; a cancellation counts negative
  BookState state = BookState::Paid;
};

struct BookRateSum {
  std::int64_t net = 0, vat = 0, gross = 0;
};

struct OutgoingBook {
  BookPeriod period;
  std::vector<BookEntry> entries;
  std::map<int, BookRateSum> sums;  // per VAT rate
  BookRateSum total;
};

// The key of an open item: the invoice's date and its number without the year.
std::string openItemKey(const std::string& date, std::int32_t number);
// The number of the dunning file of a number as printed ("27-00042" -> 42); 0 for another form.
std::int32_t invoiceNumberOf(const std::string& printed);

// The documents of the period in the register's order, reprints left out; an
// invoice is open while the dunning file holds its item (`open_items`, keys
// of openItemKey), cancelled once a cancellation names it.
OutgoingBook outgoingBook(const std::vector<IssuedInvoice>& issued, const BookPeriod& period,
                          const std::set<std::string>& open_items);

// "-1234,56": cents with a decimal comma.
std::string commaCentsText(std::int64_t cents);

// The lines as the screen pages them and the printer prints them: the column
// heading, one line per document, then the sums (code page 437, 80 columns).
std::string bookHeading();
std::vector<std::string> bookLines(const OutgoingBook& book);

}  // namespace orv
