#pragma once
#include "dunning/letters.h"
