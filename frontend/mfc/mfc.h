// The whole MFC-shaped layer, over Qt Widgets or the Win32 user interface.
#pragma once

#include "app.h"
#include "common_controls.h"
#include "controls.h"
#include "cstring.h"
#include "dc.h"
#include "dialog.h"
#include "drop_files.h"
#include "file_dialog.h"
#include "menu.h"
#include "message_map.h"
#include "wintypes.h"
#include "wnd.h"
