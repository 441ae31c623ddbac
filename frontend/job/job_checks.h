// What a job checks before it creates, deletes or starts anything: that the
// movie path names a movie file that is there, and that both tools lie
// runnable in the program folder.
#pragma once

#include "job_paths.h"

// The message that turns the job away, or an empty text when it may run.
CString RefusalOf(const JobPaths& paths);
