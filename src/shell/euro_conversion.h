#pragma once
// The stored DM amounts of a data folder converted to EUR at the fixed rate
// 1 EUR = 1,95583 DM: the open items (MAHN.RDM), the saved documents (*.RDX:
// line amounts and the unit prices in their description column) and the
// dunning fee (MWST, whole units). The folder's mark C:\FK\EURO.RDM keeps what
// was decided, so that no folder is converted twice.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Hundredths of DM in hundredths of EUR, rounded half away from zero.
std::int64_t euroCents(std::int64_t dm_cents);

// The bytes of each kind of file with its amounts converted; every other
// byte stays. A field that holds no amount (a free slot, an empty line) stays.
std::string convertedDunningFile(const std::string& bytes);
std::string convertedDocument(const std::string& bytes);
std::string convertedSettings(const std::string& bytes);

enum class EuroMark {
  None,         // nothing decided yet
  Converted,    // the amounts are in EUR
  Kept,         // the user kept the DM amounts
  StartedInEur  // EUR from the start: nothing in DM
};
// The mark of the data folder `fk` (a host folder).
EuroMark euroMark(const std::string& fk);
// Sets it (the file rewritten whole through a temporary file); throws Failure.
void setEuroMark(const std::string& fk, EuroMark mark, const std::string& date_text);

// Whether `fk` holds open items or saved documents.
bool holdsDmData(const std::string& fk);
// A conversion of `fk` that was cut off (the backup made, the mark not set).
bool conversionUnfinished(const std::string& fk);

struct EuroConversion {
  bool converted = false;     // false: already converted before, nothing done
  std::vector<std::string> files;  // the names of the files changed
  std::string backup;         // the backup folder (host path)
};
// Copies every file it will change into the dated backup folder beside the
// drive folder (`backup_parent`), then rewrites each through a temporary file,
// then sets the mark. A conversion cut off is finished from its backup: a file
// that still equals its copy is converted, one that does not already was.
// Throws Failure (the mark then not set).
EuroConversion convertToEuro(const std::string& fk, const std::string& backup_parent, const std::string& date_text);

// The folder C:\FK of drive C, as the host sees it; "" when there is none.
std::string dataFolderOfDriveC();
// The folder the drive folder of C lies in (its backups go there).
std::string besideDriveC();

}  // namespace orv
