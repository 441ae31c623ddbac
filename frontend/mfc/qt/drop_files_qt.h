// What an HDROP stands for on the Qt backend. The layer makes it for one
// drop and frees it once the message has been handled.
#pragma once

#include "cstring.h"

#include <vector>

namespace mfc {

struct DropFiles {
    std::vector<CString> paths;  // full paths, as the file system names them
};

} // namespace mfc
