/*
 * Calls one entry after another from a single loop, so a transfer unwinds the stack before the
 * next entry starts. Stack depth is measured from an address taken when that loop begins.
 */
#include "services/core/control.h"

#include <cstdint>

namespace orv {
namespace {
std::uintptr_t stack_top = 0;
std::size_t max_depth = 0;
}  // namespace

int runTopLevel(Entry first, Entry on_failure, Entry on_return) {
  int here = 0;
  stack_top = reinterpret_cast<std::uintptr_t>(&here);
  Entry next = first;
  for (;;) {
    try {
      next();
      next = on_return;
    } catch (const Transfer& t) {
      next = t.next;
    } catch (const ProgramEnd& e) {
      return e.status;
    } catch (const Failure&) {
      next = on_failure;
    }
  }
}

void noteStackDepth() {
  int here = 0;
  auto addr = reinterpret_cast<std::uintptr_t>(&here);
  // Counts on a stack that grows downward; until runTopLevel has run, stack_top is 0 and nothing
  // is recorded.
  if (stack_top > addr && stack_top - addr > max_depth) max_depth = stack_top - addr;
}
std::size_t maxStackDepth() { return max_depth; }
void resetStackDepth() { max_depth = 0; }

}  // namespace orv
