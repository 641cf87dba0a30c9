/*
 * Keeps a table of numbered file channels, each open in one of three modes. Input reads the whole
 * file at the opening and serves numbers from memory; Output collects text that replaces the file
 * in closeFile; Random keeps the file open and moves fixed-length records between it and the
 * channel's fields. A Random channel needs defineFields before getRecord or putRecord, and the
 * field setters fill the buffer that putRecord writes. A call that does not fit the channel's mode
 * fails.
 */
#include "services/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "services/atomic_file.h"
#include "services/control.h"
#include "services/drives.h"
#include "services/input_items.h"
#include "services/number_text.h"
#include "services/text_rules.h"

namespace orv {
namespace {

struct Channel {
  bool open = false;
  FileMode mode = FileMode::Input;
  OpenedFile file;
  // input
  std::string data;
  // Start of the next unread line in data.
  std::size_t pos = 0;
  std::optional<std::string> rest;  // remainder of a line after a comma
  // output: collected, replaces the file at close
  std::string out;
  // random
  int record_len = 0;
  // specs and fields run in parallel: fields[i] must hold exactly specs[i].width bytes whenever a
  // record is read or written.
  std::vector<FieldSpec> specs;
  std::vector<std::string> fields;
};

// Slot 0 is unused, so that a channel number is its index.
std::array<Channel, kMaxChannels + 1> channels;

Channel& channelFor(int n) {
  if (n < 1 || n > kMaxChannels) fail("bad channel");
  return channels[n];
}

Channel& openChannel(int n, FileMode mode) {
  Channel& c = channelFor(n);
  if (!c.open || c.mode != mode) fail("channel not open in this mode");
  return c;
}

// The sequential files the program writes are a few lines of numbers; one far
// larger is damaged and not read whole into memory.
constexpr std::size_t kMaxSequentialFile = 4u << 20;

// False means a read error or a file over the limit. The size is checked after each block, so
// memory use passes the limit by one block at most.
bool readAll(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) return true;
    out.append(buf, static_cast<std::size_t>(r));
    if (out.size() > kMaxSequentialFile) return false;
  }
}

// The record buffer must match the record length, and no field may have been
// given another length.
void checkFields(const Channel& c) {
  int sum = 0;
  for (std::size_t i = 0; i < c.specs.size(); ++i) {
    sum += c.specs[i].width;
    if (static_cast<int>(c.fields[i].size()) != c.specs[i].width) fail("field length changed");
  }
  // Fields of 2 and 8 bytes fit a record length of 10. Empty specs mean that defineFields has not
  // run or was given nothing.
  if (c.specs.empty() || sum != c.record_len) fail("fields do not add up to the record length");
}

}  // namespace

void openFile(FileMode mode, int channel, const std::string& dos_path, int record_len) {
  Channel& c = channelFor(channel);
  if (c.open) fail("channel already open");
  // Filled aside and moved into the table last, so a failed opening leaves the channel closed and
  // free.
  Channel fresh;
  fresh.mode = mode;
  if (mode == FileMode::Input) {
    fresh.file = openDosPath(dos_path, O_RDONLY);
    bool ok = fresh.file.fd >= 0 && readAll(fresh.file.fd, fresh.data);
    closeOpened(fresh.file);
    if (!ok) fail("cannot open " + dos_path);
  } else if (mode == FileMode::Output) {
    // Opened just to settle the folder and the host name; a missing file is fine here, and an
    // existing one keeps its content until closeFile.
    fresh.file = openDosPath(dos_path, O_RDONLY);
    if (fresh.file.fd >= 0) ::close(fresh.file.fd);
    fresh.file.fd = -1;
    keepFolder(fresh.file);  // replaced there at the close, after other channels' openings
  } else {
    if (record_len <= 0) fail("bad record length");
    fresh.record_len = record_len;
    // Creates a missing file but does not empty an existing one, whose records stay readable.
    fresh.file = openDosPath(dos_path, O_RDWR | O_CREAT);
    if (fresh.file.fd < 0) {
      closeOpened(fresh.file);
      fail("cannot open " + dos_path);
    }
  }
  fresh.open = true;
  c = std::move(fresh);
}

void closeFile(int channel) {
  if (channel < 1 || channel > kMaxChannels) return;
  Channel& c = channels[channel];
  if (!c.open) return;
  // The slot is emptied before the write, so the channel is free again even when the write throws
  // to the caller.
  Channel old = std::move(c);
  c = Channel{};
  if (old.mode == FileMode::Output) {
    try {
      writeFileAtomicallyAt(old.file.dir_fd, old.file.name, old.out);
    } catch (...) {
      closeOpened(old.file);
      throw;
    }
  }
  closeOpened(old.file);
}

void closeAllChannels(bool abandon) {
  for (int n = 1; n <= kMaxChannels; ++n) {
    if (abandon) {
      // Abandoning drops collected Output text, and the old file stays. Records already written by
      // putRecord are in their file and remain.
      closeOpened(channels[n].file);
      channels[n] = Channel{};
    } else {
      try {
        closeFile(n);
      } catch (const Failure&) {
        // Closing everything goes on; the old file stays where writing failed.
      }
    }
  }
}

RecordFile::RecordFile(const std::string& dos_path, int record_len, const std::vector<FieldSpec>& fields)
    : channel_(freeChannel()) {
  openFile(FileMode::Random, channel_, dos_path, record_len);
  // A constructor that throws gets no destructor call, so the channel must be closed here.
  try {
    defineFields(channel_, fields);
  } catch (...) {
    closeFile(channel_);
    throw;
  }
}

RecordFile::~RecordFile() { closeFile(channel_); }

bool channelOpen(int channel) {
  return channel >= 1 && channel <= kMaxChannels && channels[channel].open;
}

std::int32_t readInteger(int channel) {
  Channel& c = openChannel(channel, FileMode::Input);
  std::string item;
  // A line "12,7" serves two calls: the first returns 12 and leaves "7" in rest, the second takes
  // it from there before a new line is read.
  if (c.rest) {
    item = takeItem(*c.rest, c.rest);
  } else {
    // A line counts only with its line end; a last line without one is past the end.
    auto lf = c.data.find('\n', c.pos);
    if (lf == std::string::npos) fail("read past end of file");
    std::string line = c.data.substr(c.pos, lf - c.pos);
    // Moved on before the number is parsed, so a line without a number is used up although the
    // call fails.
    c.pos = lf + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    item = takeItem(line, c.rest);
  }
  bool found = false;
  double v = parseNumber(item, found);
  if (!found) fail("no number in file");
  return toInt32(v);
}

void writeInteger(int channel, std::int32_t value) {
  Channel& c = openChannel(channel, FileMode::Output);
  // readInteger accepts only lines with a line end, so the last number needs one too. Nothing
  // reaches the disk before closeFile.
  c.out += integerText(value) + "\r\n";
}

void defineFields(int channel, const std::vector<FieldSpec>& specs) {
  Channel& c = openChannel(channel, FileMode::Random);
  c.specs = specs;
  c.fields.clear();
  // Fields start as blanks. The widths are not checked here but at the first record: a negative
  // one gives an empty field, which checkFields refuses.
  for (auto& s : specs) c.fields.emplace_back(static_cast<std::size_t>(std::max(s.width, 0)), ' ');
}

void getRecord(int channel, std::int32_t n) {
  Channel& c = openChannel(channel, FileMode::Random);
  checkFields(c);
  if (n < 0) fail("bad record number");
  std::string buf(static_cast<std::size_t>(c.record_len), ' ');
  // Records count from 0: number 3 of length 10 starts at byte 30. The cast comes first so that
  // the product is not cut to 32 bits.
  off_t off = static_cast<off_t>(n) * c.record_len;
  ssize_t got = ::pread(c.file.fd, buf.data(), buf.size(), off);
  // A short read fails before a field is touched, so the fields keep their former content.
  if (got != static_cast<ssize_t>(buf.size())) fail("record beyond end of file");
  std::size_t at = 0;
  for (std::size_t i = 0; i < c.specs.size(); ++i) {
    c.fields[i] = buf.substr(at, static_cast<std::size_t>(c.specs[i].width));
    at += static_cast<std::size_t>(c.specs[i].width);
  }
}

void putRecord(int channel, std::int32_t n) {
  Channel& c = openChannel(channel, FileMode::Random);
  checkFields(c);
  if (n < 0) fail("bad record number");
  std::string buf;
  for (auto& f : c.fields) buf += f;
  off_t off = static_cast<off_t>(n) * c.record_len;
  struct stat st {};
  // -1 stands for an unknown size and rules out the cutting back below.
  off_t old_size = ::fstat(c.file.fd, &st) == 0 ? st.st_size : -1;
  ssize_t put = ::pwrite(c.file.fd, buf.data(), buf.size(), off);
  if (put != static_cast<ssize_t>(buf.size())) {
    // A record is written whole or not at all: a file that grew by a torn
    // record goes back to its old length.
    if (old_size >= 0 && off >= old_size) {
      // With 30 bytes in the file and record 3 of length 10, a write that stops after 4 bytes
      // leaves 34, and this cuts it back to 30.
      int r = ::ftruncate(c.file.fd, old_size);
      (void)r;
    }
    fail("cannot write record");
  }
}

// The reference points into the channel's buffer: later reads and setters change its text, and
// defineFields or closing the channel ends it.
const std::string& field(int channel, int index) {
  Channel& c = openChannel(channel, FileMode::Random);
  if (index < 0 || index >= static_cast<int>(c.fields.size())) fail("no such field");
  return c.fields[static_cast<std::size_t>(index)];
}

void setLeft(int channel, int index, const DosText& text) {
  Channel& c = openChannel(channel, FileMode::Random);
  if (index < 0 || index >= static_cast<int>(c.fields.size())) fail("no such field");
  c.fields[static_cast<std::size_t>(index)] = padRight(text, c.specs[static_cast<std::size_t>(index)].width);
}

void setRight(int channel, int index, const DosText& text) {
  Channel& c = openChannel(channel, FileMode::Random);
  if (index < 0 || index >= static_cast<int>(c.fields.size())) fail("no such field");
  c.fields[static_cast<std::size_t>(index)] = padLeft(text, c.specs[static_cast<std::size_t>(index)].width);
}

void setBytes(int channel, int index, const std::string& bytes) {
  Channel& c = openChannel(channel, FileMode::Random);
  if (index < 0 || index >= static_cast<int>(c.fields.size())) fail("no such field");
  std::string b = bytes;
  // Fills up with zero bytes, not blanks, and cuts what is too long: "AB" in a field of 4 becomes
  // 41 42 00 00 in hex.
  b.resize(static_cast<std::size_t>(c.specs[static_cast<std::size_t>(index)].width), '\0');
  c.fields[static_cast<std::size_t>(index)] = b;
}

// Reserves nothing: the same number comes back until openFile has succeeded on it.
int freeChannel() {
  for (int ch : {1, 2})
    if (!channelOpen(ch)) return ch;
  fail("no free file channel");
}

// Returns the first number of the file and ignores the rest. The channel is closed on both ways
// out, as a failed read would otherwise keep one of the two that freeChannel offers.
std::int32_t readCounterFile(const std::string& dos_path) {
  const int ch = freeChannel();
  openFile(FileMode::Input, ch, dos_path);
  std::int32_t value = 0;
  try {
    value = readInteger(ch);
  } catch (...) {
    closeFile(ch);
    throw;
  }
  closeFile(ch);
  return value;
}

}  // namespace orv
