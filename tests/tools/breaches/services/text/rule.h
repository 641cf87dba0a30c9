#pragma once
#include "services/screen/console.h"
