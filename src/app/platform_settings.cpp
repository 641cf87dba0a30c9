#include "app/platform_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "services/host_files.h"

namespace orv {
namespace {

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool knownKey(const std::string& key) {
  return key == "printer" || key == "currency" || key == "einvoice" || key == "inbox";
}

}  // namespace

PlatformSettings readPlatformSettings(const std::string& path) {
  PlatformSettings s;
  s.path = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    s.error = path + ": keine Datei";
    return s;
  }
  // Read by hand: a C++ file stream would set up the locale at every start.
  const std::string text = readPlainFile(path, SIZE_MAX, true);
  std::size_t at = 0;
  for (int n = 1; at < text.size(); ++n) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string t = trim(text.substr(at, end - at));
    at = end + 1;
    if (t.empty() || t[0] == '#') continue;
    const auto eq = t.find('=');
    if (eq == std::string::npos) {
      if (s.error.empty()) s.error = path + ":" + std::to_string(n) + ": erwartet wird: name = wert";
      continue;
    }
    const std::string key = trim(t.substr(0, eq));
    s.values[key] = trim(t.substr(eq + 1));
    if (!knownKey(key))
      s.unknown.push_back(path + ":" + std::to_string(n) + ": unbekannte Einstellung \"" + key +
                          "\" wird übergangen (bekannt: printer, currency, einvoice, inbox)");
  }
  return s;
}

bool platformSetting(const PlatformSettings& settings, const std::string& key, std::string& value, std::string& error) {
  if (!settings.error.empty()) return error = settings.error, false;
  auto it = settings.values.find(key);
  if (it != settings.values.end()) value = it->second;
  return true;
}

}  // namespace orv
