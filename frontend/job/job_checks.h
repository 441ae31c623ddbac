// What a job checks before it creates, deletes or starts anything: that the
// movie path names a movie file that is there, that both tools lie
// runnable in the program folder, and that the job can write what it
// writes: the movie folder and the work folder writable, the work folder a
// folder, the frames' names not too long, the .mox not write-protected. Each refusal names the path as the
// program saw it, in quotes, so that a blank at its end or a ~ (which
// nothing expands here) can be seen.
#pragma once

#include "job_paths.h"

// The message for a movie path without a '/': "Invalid movie path." and,
// on a line of its own, the path in quotes.
CString RefusalOfPathWithoutFolder(const CString& moviePath);

// The message that turns the job away, or an empty text when it may run.
CString RefusalOf(const JobPaths& paths);

// The message for a job whose base name another job in the work folder
// holds (see WorkLock).
CString RefusalOfHeldWork(const JobPaths& paths);

// The message for a lock file that another user's job left in the work
// folder: this user can neither take nor remove it.
CString RefusalOfAnotherUsersLock(const CString& lockPath);

// The log's note for a work folder whose file system takes no locks: the
// job goes on, but cannot tell whether another runs on this name.
CString NoteOfNoLocks(const JobPaths& paths);
