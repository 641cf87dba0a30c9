#pragma once
// One narrow interface per device. Back ends: terminal (ncurses), headless
// (scripted), window. Nothing above services/ knows which one runs.
#include <cstdint>
#include <optional>
#include <string>

#include "services/screen_model.h"

namespace orv {

// Scan codes of keys without a character (the second byte of a two-byte key).
enum Scan : std::uint8_t {
  kScanF1 = 0x3B,
  kScanF10 = 0x44,
  kScanHome = 0x47,
  kScanUp = 0x48,
  kScanPgUp = 0x49,
  kScanLeft = 0x4B,
  kScanRight = 0x4D,
  kScanEnd = 0x4F,
  kScanDown = 0x50,
  kScanPgDn = 0x51,
  kScanIns = 0x52,
  kScanDel = 0x53,
};

constexpr std::uint8_t kKeyReturn = 13, kKeyEsc = 27, kKeyBackspace = 8, kKeyTab = 9;

struct InputEvent {
  enum class Kind { Key, Click } kind = Kind::Key;
  std::uint8_t ch = 0;    // code page 437 character; 0 for a key without one
  std::uint8_t scan = 0;  // scan code when ch is 0
  int col = 0, row = 0;   // the cell of a click
};

enum class KeyWait {
  Poll,  // never waits for a key (a back end may sleep until the next clock second)
  Block  // waits until an event arrives
};

// The keyboard (and mouse).
class KeyDevice {
 public:
  virtual ~KeyDevice() = default;
  // One key request. Poll gives nullopt when no key is waiting.
  virtual std::optional<InputEvent> request(KeyWait wait) = 0;
  // Drops keys typed ahead (before an alert appeared).
  virtual void discardTypeAhead() = 0;
  // Waits at most `ms` for a key, which stays for the next request: whether
  // one is waiting. nullopt where keys come only when asked for (a script):
  // the caller then lets the time pass as before.
  virtual std::optional<bool> keyWithin(int /*ms*/) { return std::nullopt; }
};

// Shows the screen model.
class DisplayDevice {
 public:
  virtual ~DisplayDevice() = default;
  virtual void show(const ScreenModel& screen) = 0;
  // Called while a drawing animation runs; may present at a limited rate.
  virtual void animate(const ScreenModel& screen) { show(screen); }
  // False where no frame of an animation is seen, so that it may be drawn in one step.
  virtual bool showsFrames() const { return true; }
};

// Loudspeaker.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  virtual void beep() = 0;  // the refusal beep of the editors
  virtual void tone(int hertz, int ticks) = 0;
};

// The timeline the program's clock runs on.
class TimeDevice {
 public:
  virtual ~TimeDevice() = default;
  // Milliseconds since 1970 on this device's timeline (before the date offset).
  virtual std::int64_t nowMs() = 0;
  // Lets n ticks of 1/18.2 s pass (really, or on a virtual clock).
  virtual void passTicks(int n) = 0;
};

enum class PrinterState { Ready, Offline, NoPaper };

// A file that goes with a print job: its bytes, its name inside a document
// that embeds it, and its media type.
struct JobAttachment {
  std::string bytes;
  std::string name;
  std::string media_type;
  bool embed = true;  // false: only beside the job, never inside its file
};

// The printer: a byte stream of code page 437 with CR LF line ends.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual bool ready() = 0;
  // Sends bytes; gives false when the target refuses them (not ready).
  virtual bool send(const std::string& bytes) = 0;
  virtual void newSheet() {}
  virtual void setJobTitle(const std::string&) {}
  // Ends the current job (if any output was sent since the last end).
  virtual bool endJob() { return true; }
  // A spooler learns whether it takes a job only when the job is handed over.
  virtual bool isSpooler() const { return false; }
  // Adds a file to the current job; the program's job finisher
  // (services/print/printer.h) places it when the job ends.
  virtual void attach(const JobAttachment& /*attachment*/) {}
  // The host files the job ended last went into: its own first, then those
  // of its attachments; none for a printer that writes no file of its own.
  virtual std::vector<std::string> lastJobFiles() const { return {}; }
};

}  // namespace orv
