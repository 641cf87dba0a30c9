// The test program is not in the folder of the modules (they sit beside the
// binary in the build folder): the module loader is told where they are,
// unless the caller already said so. The binaries the end-to-end tests start
// inherit it.
#include <cstdlib>

namespace {
const int kModuleDirSet = ::setenv("ORV_MODULE_DIR", ORV_MODULE_DIR, 0);
}  // namespace
