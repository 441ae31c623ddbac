// A job's claim on its base name in a work folder.
//
// The clean-up deletes frames by prefix, so two jobs clash not only on one
// base name: a job on "clip" deletes the frames of one on "clip1", and one
// on "clip1" deletes those of "clip" from clip10000.png on. A job is refused
// while another holds a claim on its base name, on a name that begins with
// it or on one that it begins with.
//
// A claim is a lock on the file ".<base name>.lock" in the work folder. The
// system drops the lock when the process ends, however it ends, so a job
// that was killed refuses nobody; the file itself goes with the claim, or
// stays behind, unlocked, after a kill.
#pragma once

#include "cstring.h"

#include <string>

class WorkLock {
public:
    enum class Outcome {
        Taken,        // this job holds the claim
        Held,         // another job holds a claim this one clashes with
        NotLockable,  // no lock file can be made there: the folder is missing
                      // or not writable, so this job cannot change it either
        NotOurs,      // the lock file is another user's (a leftover of a job
                      // of theirs), which this user can neither lock nor remove
        NoLocks,      // the file system takes no locks: nothing can be told
                      // of other jobs, and this one goes on unclaimed
    };

    static WorkLock Take(const CString& folder, const CString& baseName);

    WorkLock(WorkLock&& other) noexcept;
    WorkLock& operator=(WorkLock&&) = delete;
    WorkLock(const WorkLock&) = delete;
    WorkLock& operator=(const WorkLock&) = delete;
    // Removes the lock file and lets the claim go.
    ~WorkLock();

    Outcome outcome() const { return outcome_; }
    // The lock file's path, for a refusal that names it.
    static CString PathOf(const CString& folder, const CString& baseName);

    // Lets the claim go now, as the destructor would: once the last tool
    // has ended, while a message may still be open.
    void Release();

private:
    WorkLock(Outcome outcome, int fd, std::string path);

    Outcome outcome_;
    int fd_;
    std::string path_;
};
