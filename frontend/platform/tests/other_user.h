// Another user's run of the test program that is running now: root may read
// and write anything, so what a user may not do is tried as "nobody".
#pragma once

#include <string>
#include <utility>
#include <vector>

struct OtherUserRun {
    bool exitedNormally = false;
    int status = -1;
    std::string output;  // standard output and error
};

// Runs the current test again as "nobody" (setpriv), with these variables
// added to the environment. nobody may not reach the build (a clone in /root,
// which only root may enter), so it runs a copy of this program and of the
// tools named, taken from beside it, from a temporary folder of its own
// that everyone may enter; it has a home and a runtime folder of its own
// there. The sanitizers' suppression files go along.
OtherUserRun RunThisTestAsNobody(const std::vector<std::string>& toolsBesideIt = {},
                                 const std::vector<std::pair<std::string, std::string>>& variables = {});
