// A folder of the program's own in the system's place for temporary files,
// removed with what it holds when the object goes.
#pragma once

#include "cstring.h"

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when no folder could be made.
    const CString& path() const { return path_; }

private:
    CString path_;
};
