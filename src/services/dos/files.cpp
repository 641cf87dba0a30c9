#include "services/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "services/core/control.h"
#include "services/dos/atomic_file.h"
#include "services/dos/drives.h"
#include "services/text/input_items.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

struct Channel {
  bool open = false;
  FileMode mode = FileMode::Input;
  OpenedFile file;
  // input
  std::string data;
  std::size_t pos = 0;
  std::optional<std::string> rest;  // remainder of a line after a comma
  // output: collected, replaces the file at close
  std::string out;
  // random: the layout and the buffers stay from one opening to the next
  int record_len = 0;
  long long size = 0;  // the file's length as far as this channel knows it
  bool defined = false;
  std::vector<FieldSpec> specs;
  std::vector<std::string> fields;
  std::string record;
};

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
  if (!c.defined) fail("fields do not add up to the record length");
  int sum = 0;
  for (std::size_t i = 0; i < c.specs.size(); ++i) {
    sum += c.specs[i].width;
    if (static_cast<int>(c.fields[i].size()) != c.specs[i].width) fail("field length changed");
  }
  if (c.specs.empty() || sum != c.record_len) fail("fields do not add up to the record length");
}

}  // namespace

void openFile(FileMode mode, int channel, const std::string& dos_path, int record_len) {
  Channel& c = channelFor(channel);
  if (c.open) fail("channel already open");
  c.mode = mode;
  c.data.clear();
  c.pos = 0;
  c.rest.reset();
  c.out.clear();
  c.defined = false;
  if (mode == FileMode::Input) {
    OpenedFile f = openDataFile(dos_path, O_RDONLY);
    const bool ok = f.fd.valid() && readAll(f.fd.get(), c.data);
    if (!ok) fail("cannot open " + dos_path);
  } else if (mode == FileMode::Output) {
    OpenedFile f = openDosPath(dos_path, O_RDONLY);
    f.fd.reset();
    keepFolder(f);  // replaced there at the close, after other channels' openings
    c.file = std::move(f);
  } else {
    if (record_len <= 0) fail("bad record length");
    OpenedFile f = openDataFile(dos_path, O_RDWR | O_CREAT);
    if (!f.fd.valid()) fail("cannot open " + dos_path);
    c.record_len = record_len;
    c.size = f.size;
    c.file = std::move(f);
  }
  c.open = true;
}

void closeFile(int channel) {
  if (channel < 1 || channel > kMaxChannels) return;
  Channel& c = channels[channel];
  if (!c.open) return;
  c.open = false;
  OpenedFile file = std::move(c.file);
  c.file = OpenedFile{};
  if (c.mode == FileMode::Output) {
    try {
      writeFileAtomicallyAt(file.dir_fd, file.name, c.out);
    } catch (...) {
      c.out.clear();
      throw;
    }
    c.out.clear();
  }
}

void closeAllChannels(bool abandon) {
  for (int n = 1; n <= kMaxChannels; ++n) {
    if (abandon) {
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
  try {
    defineFields(channel_, fields);
  } catch (...) {
    closeFile(channel_);
    throw;
  }
}

RecordFile::~RecordFile() { closeFile(channel_); }

bool channelOpen(int channel) { return channel >= 1 && channel <= kMaxChannels && channels[channel].open; }

namespace {

// The next line of an input channel, without its line end; a last line
// without one is past the end.
std::string nextLine(Channel& c) {
  auto lf = c.data.find('\n', c.pos);
  if (lf == std::string::npos) fail("read past end of file");
  std::string line = c.data.substr(c.pos, lf - c.pos);
  c.pos = lf + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::int32_t readCounter(int channel) {
  Channel& c = openChannel(channel, FileMode::Input);
  if (c.rest) fail("counter damaged");
  const std::string line = nextLine(c);
  auto first = line.find_first_not_of(' ');
  const auto last = line.find_last_not_of(' ');
  if (first != std::string::npos && line[first] == '-') ++first;
  if (first == std::string::npos || first > last) fail("counter damaged");
  for (std::size_t i = first; i <= last; ++i)
    if (line[i] < '0' || line[i] > '9') fail("counter damaged");
  // The value as every number of the file is read (a long one at the 32-bit end).
  return toInt32(parseNumber(line));
}

std::int32_t readInteger(int channel) {
  Channel& c = openChannel(channel, FileMode::Input);
  std::string item;
  if (c.rest) {
    item = takeItem(*c.rest, c.rest);
  } else {
    std::string line = nextLine(c);
    item = takeItem(line, c.rest);
  }
  bool found = false;
  double v = parseNumber(item, found);
  if (!found) fail("no number in file");
  return toInt32(v);
}

void writeInteger(int channel, std::int32_t value) {
  Channel& c = openChannel(channel, FileMode::Output);
  c.out += integerText(value) + "\r\n";
}

bool sameLayout(const std::vector<FieldSpec>& a, const std::vector<FieldSpec>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const FieldSpec& x, const FieldSpec& y) { return x.width == y.width && x.kind == y.kind; });
}

void defineFields(int channel, const std::vector<FieldSpec>& specs) {
  Channel& c = openChannel(channel, FileMode::Random);
  if (!sameLayout(c.specs, specs)) {
    c.specs = specs;
    c.fields.resize(specs.size());
  }
  for (std::size_t i = 0; i < specs.size(); ++i)
    c.fields[i].assign(static_cast<std::size_t>(std::max(specs[i].width, 0)), ' ');
  c.defined = true;
}

void getRecord(int channel, std::int32_t n) {
  Channel& c = openChannel(channel, FileMode::Random);
  checkFields(c);
  if (n < 0) fail("bad record number");
  c.record.resize(static_cast<std::size_t>(c.record_len));
  off_t off = static_cast<off_t>(n) * c.record_len;
  ssize_t got = ::pread(c.file.fd.get(), c.record.data(), c.record.size(), off);
  if (got != static_cast<ssize_t>(c.record.size())) fail("record beyond end of file");
  std::size_t at = 0;
  for (std::size_t i = 0; i < c.specs.size(); ++i) {
    c.fields[i].assign(c.record, at, static_cast<std::size_t>(c.specs[i].width));
    at += static_cast<std::size_t>(c.specs[i].width);
  }
}

void putRecord(int channel, std::int32_t n) {
  Channel& c = openChannel(channel, FileMode::Random);
  checkFields(c);
  if (n < 0) fail("bad record number");
  c.record.clear();
  for (auto& f : c.fields) c.record += f;
  off_t off = static_cast<off_t>(n) * c.record_len;
  ssize_t put = ::pwrite(c.file.fd.get(), c.record.data(), c.record.size(), off);
  if (put != static_cast<ssize_t>(c.record.size())) {
    // A record is written whole or not at all: a file that grew by a torn
    // record goes back to its old length (as found at the opening, or grown
    // by this channel's own writes since).
    if (off >= c.size) {
      int r = ::ftruncate(c.file.fd.get(), static_cast<off_t>(c.size));
      (void)r;
    }
    fail("cannot write record");
  }
  c.size = std::max<long long>(c.size, off + static_cast<off_t>(c.record.size()));
}

const std::string& field(int channel, int index) {
  Channel& c = openChannel(channel, FileMode::Random);
  if (index < 0 || index >= static_cast<int>(c.fields.size())) fail("no such field");
  return c.fields[static_cast<std::size_t>(index)];
}

// Field contents are set in the buffer in place: left- or right-aligned in
// spaces, cut at the width (a right-aligned text keeps its start).
static void setField(int channel, int index, const std::string& text, bool right, char fill) {
  Channel& c = openChannel(channel, FileMode::Random);
  if (index < 0 || index >= static_cast<int>(c.fields.size())) fail("no such field");
  std::string& f = c.fields[static_cast<std::size_t>(index)];
  const auto width = static_cast<std::size_t>(std::max(c.specs[static_cast<std::size_t>(index)].width, 0));
  const std::size_t len = std::min(text.size(), width);
  f.assign(width, fill);
  f.replace(right ? width - len : 0, len, text, 0, len);
}

void setLeft(int channel, int index, const DosText& text) { setField(channel, index, text, false, ' '); }
void setRight(int channel, int index, const DosText& text) { setField(channel, index, text, true, ' '); }
void setBytes(int channel, int index, const std::string& bytes) { setField(channel, index, bytes, false, '\0'); }

int freeChannel() {
  for (int ch : {1, 2})
    if (!channelOpen(ch)) return ch;
  fail("no free file channel");
}

std::int32_t readCounterFile(const std::string& dos_path) {
  const int ch = freeChannel();
  openFile(FileMode::Input, ch, dos_path);
  std::int32_t value = 0;
  try {
    value = readCounter(ch);
  } catch (...) {
    closeFile(ch);
    throw;
  }
  closeFile(ch);
  return value;
}

}  // namespace orv
