#include "flow/cancelled_items.h"

#include <set>

#include "flow/dunning_file.h"
#include "flow/invoice_register.h"
#include "services/core/control.h"

namespace orv {
namespace {

// Every occupied slot up to the counter with the number it was printed as; a
// slot that cannot be read ends the list, as it ends the dunning lists.
template <typename Visit>
void forEachOpenItem(Visit visit) {
  const std::int32_t count = readSlotCount();
  for (std::int32_t n = 1; n <= count && n <= kMaxDunningSlot; ++n) {
    DunningRecord rec;
    bool unreadable = false;
    withHandler([&] { rec = readDunningSlot(n); }, [&] { unreadable = true; });
    if (unreadable) return;
    if (rec.invoice_date.compare(0, 10, kFreeSlotDate) == 0) continue;
    visit(n, documentNumberText(rec.invoice_date, rec.invoice_number));
  }
}

}  // namespace

std::vector<std::int32_t> openItemSlots(const std::string& printed_number) {
  std::vector<std::int32_t> slots;
  forEachOpenItem([&](std::int32_t slot, const std::string& number) {
    if (number == printed_number) slots.push_back(slot);
  });
  return slots;
}

int dropCancelledOpenItems() {
  std::set<std::string> cancelled;
  for (const IssuedInvoice& r : readRegister())
    if (r.kind == IssuedKind::Cancellation && !r.copy && !r.cancels.empty()) cancelled.insert(r.cancels);
  if (cancelled.empty()) return 0;
  std::vector<std::int32_t> slots;
  forEachOpenItem([&](std::int32_t slot, const std::string& number) {
    if (cancelled.count(number)) slots.push_back(slot);
  });
  for (std::int32_t slot : slots) freeDunningSlot(slot);
  return static_cast<int>(slots.size());
}

}  // namespace orv
