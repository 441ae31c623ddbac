/*
 * Answers questions about running processes by parsing the text files under /proc. ProcessOf reads
 * a single process; the descendants are gathered from an ancestor downwards with a stack of pids
 * still to be expanded, using the kernel's lists of children or, without them, one scan of all
 * processes grouped by parent. Nothing is locked or cached: processes may start or end during a
 * walk, and one that can no longer be read is left out. FindDescendant picks from the result of
 * such a walk by comparing arguments.
 */
#include "process_tree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What can be read of the file; a process may end while it is read.
std::string ReadAll(const fs::path& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A process that has ended gives empty text, which ProcessOf reports as nullopt and
    // SignalPending as false.
    if (fd < 0)
        return text;
    char buffer[4096];
    // Reads until the end or an error, since files in /proc do not tell their size beforehand.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

// Each argument in cmdline ends in a zero byte: "a\0\0b\0" gives "a", "" and "b", so empty
// arguments keep their place. A last part without a zero is taken as well.
std::vector<std::string> SplitAtZeros(const std::string& text)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        parts.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return parts;
}

std::vector<pid_t> AllPids()
{
    std::vector<pid_t> pids;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only the names made of digits alone are processes; "self" or "meminfo" are passed over.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            pids.push_back(static_cast<pid_t>(std::atol(name.c_str())));
    }
    return pids;
}

}  // namespace

std::optional<ProcessInfo> ProcessOf(pid_t pid)
{
    const fs::path folder = fs::path("/proc") / std::to_string(pid);
    // The command name may hold blanks and parentheses: the fields are read
    // after the last ')': the state, the parent, the group.
    const std::string stat = ReadAll(folder / "stat");
    const std::size_t close = stat.rfind(')');
    // Covers the empty text of a vanished process and keeps the index of the state below within
    // the text.
    if (close == std::string::npos || close + 2 >= stat.size())
        return std::nullopt;
    ProcessInfo info;
    info.pid = pid;
    // In "42 (my tool) S 7 40" the last ')' is at 11, so the state 'S' is at 13. strtol starts at
    // 14, skips the blank and reads the parent 7, leaving "at" in front of the group 40.
    info.state = stat[close + 2];
    char* at = nullptr;
    info.parent = static_cast<pid_t>(std::strtol(stat.c_str() + close + 3, &at, 10));
    info.group = static_cast<pid_t>(std::strtol(at, nullptr, 10));
    // A zombie's cmdline is empty, so it has no arguments and FindDescendant cannot match it.
    info.arguments = SplitAtZeros(ReadAll(folder / "cmdline"));
    return info;
}

bool SignalPending(pid_t pid, int signal)
{
    // "SigPnd:" for the thread, "ShdPnd:" for the whole process (a signal to
    // the group lands there): masks in hexadecimal, bit n - 1 for signal n.
    const std::string status = ReadAll(fs::path("/proc") / std::to_string(pid) / "status");
    // The newline in front ties the match to the start of a line.
    for (const char* field : {"\nSigPnd:", "\nShdPnd:"}) {
        const std::size_t at = status.find(field);
        if (at == std::string::npos)
            continue;
        const unsigned long long mask = std::strtoull(status.c_str() + at + std::strlen(field), nullptr, 16);
        // SIGTERM is 15, so its bit is 14 and the mask 0x4000. The signal must be at least 1, or
        // the shift would be negative.
        if ((mask >> (signal - 1)) & 1u)
            return true;
    }
    return false;
}

namespace {

// The children of the process, from the lists its threads keep; none when
// the system keeps no such lists.
std::optional<std::vector<pid_t>> ChildrenOf(pid_t parent)
{
    const fs::path tasks = fs::path("/proc") / std::to_string(parent) / "task";
    std::error_code error;
    std::vector<pid_t> children;
    // Tells a process without children (an empty vector) from one without any list to read
    // (nullopt).
    bool listed = false;
    // A child is listed under the thread that started it, so the lists of all threads are joined.
    for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
        const fs::path list = task.path() / "children";
        if (!fs::exists(list, error))
            continue;
        listed = true;
        const std::string text = ReadAll(list);
        for (const char* at = text.c_str(); *at != '\0';) {
            char* end = nullptr;
            const long pid = std::strtol(at, &end, 10);
            // No number was read: only the blank after the last pid is left.
            if (end == at)
                break;
            children.push_back(static_cast<pid_t>(pid));
            at = end;
        }
    }
    if (!listed)
        return std::nullopt;
    return children;
}

// Every process's parent read from /proc: slower, for systems that keep no
// lists of children.
std::vector<ProcessInfo> DescendantsByScan(pid_t ancestor)
{
    // One pass over /proc fills the map, and the walk below then needs no further reads.
    std::multimap<pid_t, ProcessInfo> byParent;
    for (const pid_t pid : AllPids())
        if (const auto info = ProcessOf(pid))
            byParent.emplace(info->parent, *info);
    std::vector<ProcessInfo> found;
    std::vector<pid_t> parents = {ancestor};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        const auto [first, last] = byParent.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            found.push_back(it->second);
            parents.push_back(it->second.pid);
        }
    }
    return found;
}

}  // namespace

std::vector<ProcessInfo> DescendantsOf(pid_t ancestor)
{
    // Also true when the ancestor has already ended; the scan then looks for processes that name
    // it as parent.
    if (!ChildrenOf(ancestor))
        return DescendantsByScan(ancestor);
    std::vector<ProcessInfo> found;
    std::vector<pid_t> parents = {ancestor};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        // A process may end between being listed and being expanded; it then counts as having no
        // children.
        for (const pid_t child : ChildrenOf(parent).value_or(std::vector<pid_t>{}))
            if (const auto info = ProcessOf(child)) {
                found.push_back(*info);
                parents.push_back(child);
            }
    }
    return found;
}

// The program is compared with the whole first argument as it was passed, so "sleep" does not
// match "/bin/sleep". The check for empty arguments has to come first, because the search starts
// at begin() + 1.
std::optional<ProcessInfo> FindDescendant(pid_t ancestor, const std::string& program, const std::string& argument)
{
    for (const ProcessInfo& info : DescendantsOf(ancestor))
        if (!info.arguments.empty() && info.arguments.front() == program
            && std::find(info.arguments.begin() + 1, info.arguments.end(), argument) != info.arguments.end())
            return info;
    return std::nullopt;
}
