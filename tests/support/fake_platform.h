#pragma once
// In-process services over fakes: scripted keys, a recording printer, a
// virtual clock and a temporary drive C.
#include <deque>
#include <string>
#include <vector>

#include "services/core/control.h"
#include "services/devices.h"

namespace orv::test {

class FakePlatform : public KeyDevice, public SoundDevice, public TimeDevice, public PrinterDevice {
 public:
  FakePlatform();  // installs itself into platform(), drive C in a temp folder with FK
  ~FakePlatform() override;

  // Queues keys: characters as typed, plus the tokens {RET} {ESC} {LEFT} ... of the key scripts.
  void type(const std::string& keys);
  void click(int col, int row);
  std::string fk() const { return root_ + "/C/FK"; }
  std::string root() const { return root_; }
  void writeHost(const std::string& name_in_fk, const std::string& bytes) const;
  std::string readHost(const std::string& name_in_fk) const;

  std::optional<InputEvent> request(KeyWait wait) override;
  void discardTypeAhead() override {}
  void beep() override { ++beeps; }
  void tone(int, int) override {}
  std::int64_t nowMs() override { return ms; }
  void passTicks(int n) override { ms += n * 55; }
  bool ready() override { return printer_ready; }
  bool send(const std::string& bytes) override {
    if (!printer_ready) return false;
    printed += bytes;
    return true;
  }

  std::deque<InputEvent> keys;
  int beeps = 0;
  std::int64_t ms = 0;
  bool printer_ready = true;
  std::string printed;

 private:
  std::string root_;
};

// Thrown by the fake keyboard when it runs out of keys.
struct KeysExhausted {};

// Runs the whole program in this process with these keys until they run out;
// gives the deepest stack seen at a key request.
std::size_t deepestStack(FakePlatform& fp, const std::string& keys);
// How a flow run in this process ended.
enum class FlowEnd {
  MainMenu,    // it passed control to the main menu
  Restart,     // it restarted the program
  KeysRanOut,  // it asked for a key the test did not type
  Failure,     // a failure no handler of the flow caught
  Other,       // an entry returned, or 50 transfers passed
};
struct FlowRun {
  std::vector<Entry> passed;  // every entry control went to, in order
  FlowEnd end = FlowEnd::Other;
  Entry last() const { return passed.empty() ? nullptr : passed.back(); }
};
// Runs the flow from `first` with the keys typed so far, following each
// transfer, until one of the ends above.
FlowRun runFlow(Entry first);

// `s` written n times.
std::string repeatText(const std::string& s, int n);

}  // namespace orv::test
