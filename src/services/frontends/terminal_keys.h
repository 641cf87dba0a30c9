#pragma once
// Bytes from a terminal in raw mode (UTF-8 and the escape sequences of xterm,
// tmux and the Linux console) turned into key events. Pure: no terminal needed.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/devices.h"

namespace orv {

// Scan codes beyond those the program names, delivered for completeness.
constexpr std::uint8_t kScanBackTab = 0x0F, kScanF11 = 0x85, kScanF12 = 0x86;

struct DecodedKey {
  // Refused: a character code page 437 lacks (or broken UTF-8); the front end beeps.
  enum class Kind { Event, Refused } kind = Kind::Event;
  InputEvent event;
};

class KeyDecoder {
 public:
  // Adds bytes as they were read; complete keys become available through next().
  void feed(std::string_view bytes);
  // No further bytes came in time: an unfinished sequence counts as typed so
  // far, so a lone ESC is the Escape key.
  void flush();
  // Bytes of an unfinished sequence wait for more.
  bool pending() const { return !buffer_.empty(); }
  bool ready() const { return !out_.empty(); }
  std::optional<DecodedKey> next();
  void clear();

 private:
  void decode(bool final);
  // Decodes one key at the start of b; gives the bytes it used, or 0 when the
  // sequence needs more bytes.
  std::size_t decodeOne(std::string_view b, bool final);
  std::size_t decodeEscape(std::string_view b, bool final);
  std::size_t decodeCsi(std::string_view b, bool final);
  std::size_t decodeSs3(std::string_view b, bool final);
  std::size_t decodeUtf8Char(std::string_view b, bool final);
  void key(std::uint8_t ch, std::uint8_t scan = 0);
  void refuse();

  std::string buffer_;
  std::deque<DecodedKey> out_;
};

// Every key of a byte string, flushed at its end (for tests and scripts).
std::vector<DecodedKey> decodeKeys(std::string_view bytes);

}  // namespace orv
