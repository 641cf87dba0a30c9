#pragma once
// The host's clock, in local time, with real waits.
#include "services/devices.h"

namespace orv {
TimeDevice& realTime();
}
