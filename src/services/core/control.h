#pragma once
// Failures and transfers of control.
//
// A failure abandons the work in progress and runs the handler of the innermost
// running function that declared one (withHandler). A transfer abandons every
// running function and hands control to the top-level loop, which calls the
// named entry next; so control never nests deeper, however many documents pass.
#include <exception>
#include <functional>
#include <string>

namespace orv {

// A refused service: missing file, read past the end, printer not ready, ...
struct Failure : std::exception {
  std::string what_text;
  explicit Failure(std::string what = "Fehler") : what_text(std::move(what)) {}
  const char* what() const noexcept override { return what_text.c_str(); }
};

using Entry = void (*)();

// Thrown to unwind to the top-level loop, which then runs `next`.
struct Transfer {
  Entry next;
};

// Thrown to end the program with an exit status.
struct ProgramEnd {
  int status;
};

[[noreturn]] inline void transferTo(Entry next) { throw Transfer{next}; }
[[noreturn]] inline void endWith(int status) { throw ProgramEnd{status}; }
[[noreturn]] inline void fail(const std::string& why) { throw Failure(why); }

// Runs body; a failure inside it (not a transfer) runs handler instead, after
// which the declaring function returns to its caller.
template <class Body, class Handler>
void withHandler(Body&& body, Handler&& handler) {
  try {
    body();
  } catch (const Failure&) {
    handler();
  }
}

// Runs entries from `first` on until the program ends; gives the exit status.
// A failure that no inner handler caught runs `on_failure` (the global error
// alert): every function a flow passes control to declares it. An entry that
// simply ends has nothing to return to: `on_return` (the main menu) runs next.
int runTopLevel(Entry first, Entry on_failure, Entry on_return);

// Deepest stack address seen at a key request since the last reset; lets tests
// show that repeated round trips do not nest control.
void noteStackDepth();
std::size_t maxStackDepth();
void resetStackDepth();

}  // namespace orv
