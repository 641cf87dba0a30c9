#pragma once
// orvantikus --export-datev FROM TO --out FILE [--empty-ok]: the register's
// documents of the period as the tax adviser's DATEV booking batch.
#include "app/options.h"
#include "app/platform_settings.h"

namespace orv {

// With the drives set and locked and the clock started: writes the file and
// says so on standard output; the exit status (0 written, 1 refused or not
// written, 2 for platform settings that cannot be used).
int runDatevExportCommand(const Options& o, const PlatformSettings& conf);

}  // namespace orv
