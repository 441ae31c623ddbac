// The common-controls start-up call: the system's.
#pragma once

#include "wintypes.h"

#include <commctrl.h>
