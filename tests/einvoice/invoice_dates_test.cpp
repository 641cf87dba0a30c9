/*
 * Checks which delivery dates an invoice gets from the dates typed on its lines, and on which day
 * payment falls due. Each delivery case hands its line records to deliveryDates together with one
 * fixed issue date, then compares the first and last day and the two flags of the result. The
 * due-date table counts from that same issue date, so moving kIssued means working out the
 * expected due dates again.
 */
#include "einvoice/invoice_dates.h"

#include <gtest/gtest.h>

#include "einvoice_test_data.h"

namespace orv::test {
namespace {

const EInvoiceDate kIssued{2027, 3, 20};

// from_lines tells that some line gave a usable date. said_by_lines is stricter: the priced lines
// that count must all carry that one date, so a single undated one clears it.
struct DeliveryCase {
  const char* name;
  std::vector<LineRecord> records;
  EInvoiceDate first, last;
  bool from_lines, said_by_lines;
};
// GoogleTest finds this by argument-dependent lookup and names the case in a failure instead of
// dumping its bytes.
void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }

class DeliveryDatesOf : public testing::TestWithParam<DeliveryCase> {};

TEST_P(DeliveryDatesOf, Lines) {
  const DeliveryCase& c = GetParam();
  const DeliveryDates d = deliveryDates(c.records, kIssued);
  EXPECT_EQ(d.first, c.first);
  EXPECT_EQ(d.last, c.last);
  EXPECT_EQ(d.from_lines, c.from_lines);
  EXPECT_EQ(d.saidByLines(), c.said_by_lines);
  EXPECT_EQ(d.period(), !(c.first == c.last));
}

const LineRecord kUndated = pricedLine("", "Montage", 1, "1", 10);

// In the period case 27.02. stands first and 01.02. second, yet the first day is the 1st, and "KW
// 7" adds no date. In the last case the deleted 01.01. does not become the first day, and the
// deleted undated line does not clear said_by_lines.
INSTANTIATE_TEST_SUITE_P(
    Rule, DeliveryDatesOf,
    testing::Values(
        DeliveryCase{"NoDateIsTheInvoiceDate", {kUndated}, kIssued, kIssued, false, false},
        DeliveryCase{
            "CalendarWeekIsNoDate", {pricedLine("KW 10", "Montage", 1, "1", 10)}, kIssued, kIssued, false, false},
        DeliveryCase{
            "DayRangeIsNoDate", {pricedLine("01.-05.03.", "Montage", 1, "1", 10)}, kIssued, kIssued, false, false},
        DeliveryCase{
            "ImpossibleDayIsNoDate", {pricedLine("30.02.27", "Montage", 1, "1", 10)}, kIssued, kIssued, false, false},
        DeliveryCase{"OneDateOnEveryLine",
                     {pricedLine("03.03.27", "A", 1, "1", 10), textLine("Text ohne Datum"),
                      pricedLine("03.03.2027", "B", 1, "1", 10)},
                     {2027, 3, 3},
                     {2027, 3, 3},
                     true,
                     true},
        DeliveryCase{"OneDateNotOnEveryPricedLine",
                     {pricedLine("03.03.27", "A", 1, "1", 10), kUndated},
                     {2027, 3, 3},
                     {2027, 3, 3},
                     true,
                     false},
        DeliveryCase{"SeveralDatesGiveThePeriodInAnyOrder",
                     {pricedLine("27.02.27", "A", 1, "1", 10), pricedLine("01.02.27", "B", 1, "1", 10),
                      pricedLine("KW 7", "C", 1, "1", 10), pricedLine("10.02.27", "D", 1, "1", 10)},
                     {2027, 2, 1},
                     {2027, 2, 27},
                     true,
                     false},
        DeliveryCase{"DeletedLinesCountNot",
                     {deletedLine(pricedLine("01.01.27", "A", 1, "1", 10)), pricedLine("05.03.27", "B", 1, "1", 10),
                      deletedLine(kUndated)},
                     {2027, 3, 5},
                     {2027, 3, 5},
                     true,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaymentDueDate, NoteOrDunningDelay) {
  struct Case {
    PaymentNoteChoice note;
    int delay;
    EInvoiceDate due;
  };
  // A note that is set wins over the delay of 14: ten days from 20 March give 30 March. Without a
  // note the delay counts, and 20 March plus 14 days passes the 31st to 3 April.
  const Case cases[] = {
      {{}, 14, {2027, 4, 3}},
      {{}, 0, kIssued},
      {{true, 0, 30, false, {}}, 14, {2027, 4, 19}},
      {{true, 2, 10, false, {}}, 14, {2027, 3, 30}},
      {{true, 3, 8, true, {}}, 14, {2027, 4, 19}},  // the 30-day line is the last day
      {{true, 0, 0, false, {}}, 14, kIssued},       // "sofort"
  };
  for (const Case& c : cases)
    EXPECT_EQ(paymentDueDate(kIssued, c.note, c.delay), c.due) << c.note.days << " " << c.delay;
}

}  // namespace
}  // namespace orv::test
