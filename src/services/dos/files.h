#pragma once
// File channels: sequential files of integers and random files of fixed records.
#include <cstdint>
#include <string>
#include <vector>

#include "services/text/cp437.h"

namespace orv {

enum class FileMode { Input, Output, Random };
enum class FieldKind { Text, Bytes };

struct FieldSpec {
  int width;
  FieldKind kind = FieldKind::Text;
};

constexpr int kMaxChannels = 4;

void openFile(FileMode mode, int channel, const std::string& dos_path, int record_len = 0);
// Closes the channel; an output file replaces the old one only now, whole.
void closeFile(int channel);
// Closes every channel. With `abandon`, unfinished output files are dropped and
// the old files stay (the way out after a failure).
void closeAllChannels(bool abandon);
bool channelOpen(int channel);

// The first of the program's two channels that is free (a caller may hold
// channel 1 while a file operation runs); a failure when both are taken.
int freeChannel();
// Reads the one integer of a counter file, on a free channel closed again after.
std::int32_t readCounterFile(const std::string& dos_path);
// A counter's line: digits only (blanks around them, a minus allowed), as the
// program writes it; anything else (a second number, a comma, a letter) fails
// as damaged, as the start's check of the installation calls it.
std::int32_t readCounter(int channel);

std::int32_t readInteger(int channel);
void writeInteger(int channel, std::int32_t value);

void defineFields(int channel, const std::vector<FieldSpec>& fields);
void getRecord(int channel, std::int32_t n);
void putRecord(int channel, std::int32_t n);
// Field contents of the channel's record buffer (index from 0).
const std::string& field(int channel, int index);
void setLeft(int channel, int index, const DosText& text);
void setRight(int channel, int index, const DosText& text);
// For byte fields: stores exactly width bytes.
void setBytes(int channel, int index, const std::string& bytes);

// A random file of fixed records, open on a free channel with its fields
// defined for as long as the object lives; closed on every way out of the
// scope, a failure included (closing a random file has nothing to write).
class RecordFile {
 public:
  RecordFile(const std::string& dos_path, int record_len, const std::vector<FieldSpec>& fields);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  int channel() const { return channel_; }

 private:
  int channel_;
};

}  // namespace orv
