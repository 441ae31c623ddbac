// The common-controls start-up call, InitCommonControlsEx: the system's on
// Windows; on the Qt backend the controls are Qt's and always there, and the
// call only checks its argument. Both come with the backend's wintypes.h.
#pragma once

#include "wintypes.h"
