#pragma once
#include "services/screen.h"
