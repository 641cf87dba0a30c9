/*
 * Turns the settings text into a map of values and answers lookups from it. Reading always hands
 * back a result: a problem is recorded there as text, and the lookup later turns it into false
 * plus that reason. Unknown keys are only noted and leave the file usable.
 */
#include "app/platform_settings.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/setting_values.h"
#include "services/dos/host_files.h"

namespace orv {
namespace {

std::string trim(const std::string& s) {
  // The "\r" drops the end of CRLF lines; a blank line has no first character to find and gives
  // "".
  auto b = s.find_first_not_of(" \t\r");
  auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The DATEV export's keys, datev-konto-N for any rate N among them.
bool datevKey(const std::string& key) {
  // The prefix has 12 characters, so a size of 13 or 14 leaves one or two digits: "datev-konto-19"
  // passes, "datev-konto-190" does not.
  return key == "datev-berater" || key == "datev-mandant" || key == "datev-kontenrahmen" || key == "datev-wj-beginn" ||
         (key.rfind("datev-konto-", 0) == 0 && key.size() > 12 && key.size() <= 14 &&
          key.find_first_not_of("0123456789", 12) == std::string::npos);
}

bool knownKey(const std::string& key) {
  return key == "printer" || key == "currency" || key == "einvoice" || key == "inbox" || datevKey(key);
}

}  // namespace

PlatformSettings readPlatformSettings(const std::string& path) {
  PlatformSettings s;
  s.path = path;
  struct stat st {};
  // stat follows links, so a link to a regular file passes; a directory is refused too.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    s.error = path + ": keine Datei";
    return s;
  }
  // Read by hand: a C++ file stream would set up the locale at every start.
  const std::string text = readPlainFile(path, kMaxPlatformSettingsBytes + 1, true);
  // One byte more than the limit was asked for, so a file of exactly 64 KiB still passes.
  if (text.size() > kMaxPlatformSettingsBytes) {
    s.refusal = path + ": größer als 64 KiB, keine Einstellungsdatei";
    s.error = s.refusal;
    return s;
  }
  // An editor's byte order mark is no part of the first key.
  std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (int n = 1; at < text.size(); ++n) {
    // A last line without a line feed ends at the text's end; end + 1 then stops the loop.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string t = trim(text.substr(at, end - at));
    at = end + 1;
    if (t.empty() || t[0] == '#') continue;
    // The first "=" splits, so "inbox = /a=b" gives "/a=b".
    const auto eq = t.find('=');
    if (eq == std::string::npos) {
      // Only the first bad line is reported.
      if (s.error.empty()) s.error = path + ":" + std::to_string(n) + ": erwartet wird: name = wert";
      continue;
    }
    const std::string key = trim(t.substr(0, eq));
    s.values[key] = trim(t.substr(eq + 1));
    if (!knownKey(key))
      s.unknown.push_back(path + ":" + std::to_string(n) + ": unbekannte Einstellung \"" + escapedForMessage(key) +
                          "\" wird übergangen (bekannt: printer, currency, einvoice, inbox, datev-...)");
  }
  return s;
}

bool platformSetting(const PlatformSettings& settings, const std::string& key, std::string& value, std::string& error) {
  if (!settings.error.empty()) return error = settings.error, false;
  auto it = settings.values.find(key);
  // A key not set leaves `value` as the caller passed it.
  if (it != settings.values.end()) value = it->second;
  return true;
}

}  // namespace orv
