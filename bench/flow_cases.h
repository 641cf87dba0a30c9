#pragma once
// The whole-process benchmark cases: for each flow and size the data files of
// C:\FK\, the key script that walks the flow headless from the title screen to
// the end of the program, and a check that the run really did the flow.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orv::bench {

// What a finished run left: the data folder, the printer bytes, and the
// headless snapshots (`{SNAP}` in the script). A run through a real terminal
// takes no snapshots: has_screen is false and the screen checks are skipped.
struct RunOutput {
  std::string fk_dir;
  std::string printer;
  std::string screens;
  bool has_screen = true;
  // Text rows (25, UTF-8) of snapshot `number` (from 1); empty when missing.
  std::vector<std::string> snapshot(int number) const;
  int snapshots() const;
  // "" when the last snapshot shows the main menu, else what is wrong.
  std::string atMainMenu() const;
};

struct FlowCase {
  std::string flow;                             // flow name, also the floor program's first argument
  int size = 0;                                 // positions, customers, slots or keys
  int floor_size = 0;                           // what the floor program repeats (lines typed for entry)
  std::string label;                            // for the table
  std::string keys;                             // headless key script
  std::map<std::string, std::string> fk_files;  // written over the installation
  // Every script shows its last screen (`{SNAP}`) just before the final Q,
  // which the runner checks to be the main menu.
  // Gives "" when the finished run shows the flow was walked to its end as a
  // user would see it (screens, data files, printer bytes), else what is wrong.
  std::function<std::string(const RunOutput&)> check;
};

// Every case; `flows` empty means all, else the flow names to keep.
std::vector<FlowCase> flowCases(const std::vector<std::string>& flows);

// The flow names in table order.
const std::vector<std::string>& flowNames();

// Key presses a script makes (tokens in braces count as one key).
int keyCount(const std::string& script);

// The record builders, shared with the floor program's data layout.
std::string lineRecord(const std::string& position, const std::string& description, const std::string& amount);
std::string customerRecord(const std::string& name);
std::string dunningSlot(const std::string& date, int invoice, const std::string& amount, int customer);

// Carry-over alerts of an invoice of n lines under the installed carry-over
// setting of 27: the first sheet holds 28 lines, every further one 27.
int carryOverAlerts(int n);

}  // namespace orv::bench
