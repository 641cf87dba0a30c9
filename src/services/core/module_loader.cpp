#include "services/core/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace orv {
namespace {

// The program's own folder: /proc/self/exe, else the file the dynamic linker
// loaded this code from. "" when neither says; never the working folder,
// where anyone may have put a file of the modules' names.
std::string executableDir() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n > 0 && static_cast<std::size_t>(n) < path.size()) {
    path.resize(static_cast<std::size_t>(n));
  } else {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&moduleSymbol), &info) || !info.dli_fname) return "";
    char* real = ::realpath(info.dli_fname, nullptr);
    if (!real) return "";
    path = real;
    std::free(real);
  }
  auto slash = path.rfind('/');
  if (slash == std::string::npos || path[0] != '/') return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// $ORV_MODULE_DIR, beside the executable (the build folder), then the library
// folder of an installation relative to it, so that an unpacked package works
// from any root.
std::vector<std::string> moduleDirs() {
  std::vector<std::string> dirs;
  if (const char* dir = std::getenv("ORV_MODULE_DIR"); dir && *dir) dirs.push_back(dir);
  if (const std::string own = executableDir(); !own.empty()) {
    dirs.push_back(own);
    dirs.push_back(own + "/../lib/orvantikus");
  }
  return dirs;
}

// Only a plain file is a module: a FIFO of that name would hold the start for
// good in dlopen's read.
bool plainFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void* moduleSymbol(const std::string& file_name, const std::string& symbol, std::string& why_not) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, std::pair<void*, std::string>> found;
  std::lock_guard<std::mutex> lock(mutex);
  auto key = std::make_pair(file_name, symbol);
  auto it = found.find(key);
  if (it == found.end()) {
    std::string path, tried;
    for (const auto& dir : moduleDirs()) {
      tried += (tried.empty() ? "" : ", ") + dir;
      if (plainFile(dir + "/" + file_name)) {
        path = dir + "/" + file_name;
        break;
      }
    }
    void* address = nullptr;
    std::string error = file_name + " nicht gefunden (gesucht in " + tried + ")";
    // RTLD_NOW: a missing library shows here, not as a crash at its first call.
    if (!path.empty()) {
      if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        address = ::dlsym(handle, symbol.c_str());
        error = address ? "" : path + ": " + symbol + " fehlt";
      } else {
        const char* e = ::dlerror();
        error = e ? e : path + " nicht ladbar";
      }
    }
    it = found.emplace(key, std::make_pair(address, error)).first;
  }
  why_not = it->second.second;
  return it->second.first;
}

}  // namespace orv
