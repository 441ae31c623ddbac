// time_run: runs one command once and says what it cost.
//
//   time_run OUTPUT_FILE -- PROGRAM [ARGUMENTS...]
//
// The command's standard input is /dev/null and its standard output goes
// to OUTPUT_FILE (created or truncated); standard error is passed through.
// Prints one line: wall seconds, user seconds, system seconds, peak
// resident memory in KiB, and the command's exit status.
//
// Other work on the machine disturbs the timing less when the command runs
// at a raised priority: it gets a session of its own, and with it a
// scheduling group of its own, and both are given nice -10 where that is
// allowed (as root); elsewhere it runs as it is.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Cost {
    double wallSeconds = 0;
    double userSeconds = 0;
    double systemSeconds = 0;
    long peakKib = 0;
    int status = 0;
};

double secondsOf(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double now()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

constexpr int kRaisedNice = -10;

// In the child. Linux shares the processor between sessions' scheduling
// groups before it weighs the processes in them, so the group's priority
// counts as much as the process's.
void raisePriority()
{
    ::setsid();
    ::setpriority(PRIO_PROCESS, 0, kRaisedNice);
    const int group = ::open("/proc/self/autogroup", O_WRONLY | O_CLOEXEC);
    if (group >= 0) {
        const std::string nice = std::to_string(kRaisedNice);
        [[maybe_unused]] const ssize_t written = ::write(group, nice.data(), nice.size());
        ::close(group);
    }
}

// In the child: set up the standard streams and become the command.
[[noreturn]] void becomeCommand(const char* outputPath, char** command)
{
    raisePriority();
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0) {
        std::fprintf(stderr, "time_run: cannot open %s: %s\n", outputPath, std::strerror(errno));
        ::_exit(127);
    }
    ::close(in);
    ::close(out);
    ::execvp(command[0], command);
    std::fprintf(stderr, "time_run: cannot start %s: %s\n", command[0], std::strerror(errno));
    ::_exit(127);
}

bool run(const char* outputPath, char** command, Cost& cost)
{
    const double start = now();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        becomeCommand(outputPath, command);
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            return false;
    }
    cost.wallSeconds = now() - start;
    cost.userSeconds = secondsOf(usage.ru_utime);
    cost.systemSeconds = secondsOf(usage.ru_stime);
    cost.peakKib = usage.ru_maxrss;
    cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: time_run OUTPUT_FILE -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Cost cost;
    if (!run(argv[1], argv + 3, cost)) {
        std::fprintf(stderr, "time_run: %s\n", std::strerror(errno));
        return 2;
    }
    std::printf("%.6f %.6f %.6f %ld %d\n", cost.wallSeconds, cost.userSeconds, cost.systemSeconds,
                cost.peakKib, cost.status);
    return 0;
}
