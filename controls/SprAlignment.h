#pragma once
// Horizontal text alignment: base's TAlignment (0 left, 1 right, 2 centred),
// one type for the controls and the file list.
#include "base/OBLBasicTypes.h"
