// The claim on Windows: the lock file is opened with no sharing at all, so
// no other job can open it while this one holds it, and it is deleted when
// its handle closes. The system closes the handles of a process however it
// ends, so a job that was killed leaves neither a claim nor a file.
#include "system_api_win32.h"

#include "work_lock.h"

#include "file_system.h"

#include <io.h>
#include <utility>

namespace {

constexpr std::u16string_view kLockPrefix = u".";
constexpr std::u16string_view kLockSuffix = u".lock";

CString LockPathOf(const CString& folder, const CString& baseName)
{
    return folder + u"\\" + CString(kLockPrefix) + baseName + CString(kLockSuffix);
}

// Another job holds the file when it cannot be opened for reading while it
// is there. Reading it is asked for: an open for no access at all is never
// refused by the holder's sharing, and saw every claim as free.
bool IsHeldByAnother(const CString& path)
{
    const SystemHandle file(::CreateFileW(WidePath(path), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file)
        return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// The system compares names without regard to case, and so does the
// clean-up: a job on "CLIP" deletes the frames of one on "clip1".
bool SameNames(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size()
           && ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()), static_cast<int>(a.size()),
                                     reinterpret_cast<const wchar_t*>(b.data()), static_cast<int>(b.size()), TRUE)
                  == CSTR_EQUAL;
}

bool BeginsWith(std::u16string_view text, std::u16string_view start)
{
    return text.size() >= start.size() && SameNames(text.substr(0, start.size()), start);
}

bool Clashes(std::u16string_view other, std::u16string_view base)
{
    return BeginsWith(other, base) || BeginsWith(base, other);
}

bool AnotherClaimClashes(const CString& folder, const CString& baseName)
{
    WIN32_FIND_DATAW entry{};
    const CString pattern = folder + u"\\" + CString(kLockPrefix) + u"*" + CString(kLockSuffix);
    HANDLE find = ::FindFirstFileW(WidePath(pattern), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool clash = false;
    do {
        const std::u16string_view name(reinterpret_cast<const char16_t*>(entry.cFileName));
        if (name.size() <= kLockPrefix.size() + kLockSuffix.size() || !name.starts_with(kLockPrefix)
            || !name.ends_with(kLockSuffix))
            continue;
        const std::u16string_view other =
            name.substr(kLockPrefix.size(), name.size() - kLockPrefix.size() - kLockSuffix.size());
        // The same name in another case is this job's own file.
        if (!SameNames(other, baseName.str()) && Clashes(other, baseName.str())
            && IsHeldByAnother(folder + u"\\" + CString(name)))
            clash = true;
    } while (!clash && ::FindNextFileW(find, &entry));
    ::FindClose(find);
    return clash;
}

}  // namespace

WorkLock::WorkLock(Outcome outcome, int fd, std::string path) : outcome_(outcome), fd_(fd), path_(std::move(path))
{
}

WorkLock::WorkLock(WorkLock&& other) noexcept
    : outcome_(other.outcome_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
}

WorkLock::~WorkLock() { Release(); }

// The descriptor stands for the lock file's handle; closing it deletes the file.
void WorkLock::Release()
{
    if (fd_ >= 0)
        ::_close(std::exchange(fd_, -1));
}

CString WorkLock::PathOf(const CString& folder, const CString& baseName) { return LockPathOf(folder, baseName); }

WorkLock WorkLock::Take(const CString& folder, const CString& baseName)
{
    const CString path = LockPathOf(folder, baseName);
    SystemHandle file(::CreateFileW(WidePath(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION)
            return WorkLock(Outcome::Held, -1, {});
        // Access denied to a lock file that is there: one being deleted by
        // its last holder refuses every open, while another user's file,
        // which this user may not write, can still be opened to be looked at.
        // The system's file systems all honour sharing, so there is no
        // NoLocks here.
        if (error == ERROR_ACCESS_DENIED && PathExists(path))
            return WorkLock(IsHeldByAnother(path) ? Outcome::Held : Outcome::NotOurs, -1, {});
        return WorkLock(Outcome::NotLockable, -1, {});
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.get()), 0);
    if (fd < 0)
        return WorkLock(Outcome::NotLockable, -1, {});
    file.release();
    WorkLock taken(Outcome::Taken, fd, Utf8Of(path));
    // Claims are taken before others are looked at, so of two clashing jobs
    // that start at once at least one sees the other.
    if (AnotherClaimClashes(folder, baseName))
        return WorkLock(Outcome::Held, -1, {});
    return taken;
}
