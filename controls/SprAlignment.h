#pragma once
// Horizontal text alignment (0 left, 1 right, 2 centred); defined once in base.
#include "base/OBLBasicTypes.h"
