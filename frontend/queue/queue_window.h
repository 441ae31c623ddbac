// The queue window: several movies dropped on the dialog or chosen together
// in Browse, converted one after another. A list of the movies with the
// part of each (a start and a length the user may type while it waits) and
// its state; the running movie's bar and the whole queue's time left;
// buttons to remove a waiting movie, cancel the running one, stop the
// queue, start it, open the Settings for the selected movie, and close.
// Modal over its owner while it is open. QueueModel decides; the face
// (queue_window_qt.cpp, queue_window_win32.cpp) only shows it.
#pragma once

#include "cstring.h"
#include "job_range.h"
#include "wintypes.h"

#include <functional>
#include <vector>

struct QueueWindowRequest {
    std::vector<CString> movies;
    bool withSound = true;
    // Opens the Settings dialog over the queue window for the movie, its
    // preview over the part.
    std::function<void(HWND queueWindow, const CString& movie, const JobRange& range)> openSettings;
};

// Whether this platform's face is there (queue_window_win32.cpp is not yet).
bool HasQueueWindow();
// Returns when the user has closed the window; a running queue stops first.
void RunQueueWindow(HWND owner, const QueueWindowRequest& request);
