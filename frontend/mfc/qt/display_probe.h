// Whether the program has a display to open its windows on. Qt's platform
// plugin cannot fail gently: when it finds no display it aborts the program
// (status 134, with advice to reinstall it), so the layer looks first.
#pragma once

#include <string>

namespace mfc {

// The reason, in a few words, why no window can be shown here; empty when
// Qt may go ahead (a display answers, or Qt was told to use another platform).
std::string missingDisplay();

} // namespace mfc
