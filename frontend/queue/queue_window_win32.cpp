// The queue window on Windows: not written yet. Until it is, several movies
// dropped or chosen on Windows do what they always did (the first goes into
// the path box), and the queue runs on Linux alone.
#include "queue_window.h"

bool HasQueueWindow() { return false; }

void RunQueueWindow(HWND, const QueueWindowRequest&) {}
