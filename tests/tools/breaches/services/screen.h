#pragma once
#include "services/frontends/window.h"
