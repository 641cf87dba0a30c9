#include "services/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace orv {
namespace {

std::string executableDir() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return ".";
  path.resize(static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string moduleDir() {
  if (const char* dir = std::getenv("ORV_MODULE_DIR"); dir && *dir) return dir;
  return executableDir();
}

}  // namespace

void* moduleSymbol(const std::string& file_name, const std::string& symbol, std::string& why_not) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, std::pair<void*, std::string>> found;
  std::lock_guard<std::mutex> lock(mutex);
  auto key = std::make_pair(file_name, symbol);
  auto it = found.find(key);
  if (it == found.end()) {
    std::string path = moduleDir() + "/" + file_name;
    void* address = nullptr;
    std::string error;
    // RTLD_NOW: a missing library shows here, not as a crash at its first call.
    if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      address = ::dlsym(handle, symbol.c_str());
      if (!address) error = path + ": " + symbol + " fehlt";
    } else {
      const char* e = ::dlerror();
      error = e ? e : path + " nicht ladbar";
    }
    it = found.emplace(key, std::make_pair(address, error)).first;
  }
  why_not = it->second.second;
  return it->second.first;
}

}  // namespace orv
