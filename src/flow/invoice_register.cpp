#include "flow/invoice_register.h"

namespace orv {

// Placeholder until the register file is written: no record is kept.
std::vector<IssuedInvoice> readRegister() { return {}; }

std::optional<IssuedInvoice> findIssued(const std::string& number) {
  for (auto& r : readRegister())
    if (r.number == number && !r.copy) return r;
  return std::nullopt;
}

std::string cancelledBy(const std::string& number) {
  for (auto& r : readRegister())
    if (r.kind == IssuedKind::Cancellation && r.cancels == number) return r.number;
  return "";
}

void appendToRegister(const IssuedInvoice&) {}

}  // namespace orv
