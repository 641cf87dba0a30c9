// Every record and counter file of C:\FK\ read from arbitrary bytes: a read
// either gives a value or fails as a Failure, and the statistics updates
// change nothing but their own fields.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "flow/customer_file.h"
#include "flow/dunning_file.h"
#include "flow/letter_text.h"
#include "flow/letterhead_file.h"
#include "flow/settings_file.h"
#include "flow/working_file.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/drives.h"
#include "services/dos/files.h"
#include "services/platform.h"

namespace {

std::string root() {
  // Made once per process, with the data folder in it; later inputs overwrite the same files.
  static std::string r = [] {
    char tmpl[] = "/dev/shm/orv-fuzzrec-XXXXXX";
    std::string d = ::mkdtemp(tmpl);
    std::filesystem::create_directories(d + "/C/FK");
    return d;
  }();
  return r;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next read.
void put(const std::string& name, const std::string& bytes) {
  std::ofstream(root() + "/C/FK/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

std::string get(const std::string& name) {
  std::ifstream in(root() + "/C/FK/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A Failure is an accepted outcome; any other exception passes through and stops the fuzzer. The
// channels are closed either way, so a read that broke off halfway does not leave its file open
// for the next one.
template <class F>
void tolerant(F&& f) {
  try {
    f();
  } catch (const orv::Failure&) {
  }
  orv::closeAllChannels(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  orv::setDriveFolder(3, root() + "/C");
  orv::setCurrentDrive(3);
  orv::CivilTime start{1995, 7, 14, 9, 0, 0};
  orv::initClock("", &start);

  // Each file gets the same bytes, so one input exercises all the readers.
  for (const char* name :
       {"MWST", "ADN", "MDN", "NUM", "BRIEF.RDM", "KARTEI.RDM", "MAHN.RDM", "INTER.RDM", "BRTEX.RDM"})
    put(name, bytes);
  tolerant([] {
    orv::openFile(orv::FileMode::Input, 1, orv::kSettingsPath);
    orv::loadSettings(1);
  });
  tolerant([] { (void)orv::readAddressCount(); });
  tolerant([] { (void)orv::readSlotCount(); });
  tolerant([] { (void)orv::readLetterhead(); });
  // Each read has its own tolerant call, so a Failure in one does not skip the others.
  for (std::int32_t n : {0, 1, 2, 7}) {
    tolerant([n] { (void)orv::readCustomer(n); });
    tolerant([n] { (void)orv::readDunningSlot(n); });
    tolerant([n] { (void)orv::readLineRecord(orv::kWorkingFile, n); });
    tolerant([n] { (void)orv::readLetterLine(n); });
  }
  // A statistics update rewrites its record with only its own fields changed.
  std::string before = get("KARTEI.RDM");
  tolerant([] { orv::countReminder(1); });
  std::string after = get("KARTEI.RDM");
  // Equal length is a condition of its own, and it also keeps the index into after within bounds
  // in the loop below.
  if (after.size() != before.size()) __builtin_trap();
  // Record 1 begins at offset 146, one record length into the file. Of its bytes only 127 to 129
  // may change, which are file offsets 273 to 275.
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i] && !(i >= 146 + 127 && i < 146 + 130)) __builtin_trap();
  // The pure record conversions round-trip what they read.
  if (size >= 31) {
    // Here only the count has to survive the round trip, whereas the customer record below must
    // come back byte for byte.
    auto rec = orv::dunningRecordFromBytes(bytes.substr(0, 31));
    if (orv::dunningRecordFromBytes(orv::dunningRecordBytes(rec)).dunning_count != rec.dunning_count) __builtin_trap();
  }
  if (size >= 146) {
    auto rec = orv::customerRecordFromBytes(bytes.substr(0, 146));
    if (orv::customerRecordBytes(rec) != bytes.substr(0, 146)) __builtin_trap();
  }
  return 0;
}
