/*
 * Starts programs on a private Xvfb server and drives their windows through xdotool. XServer runs
 * its server as a Child whose descriptor 3 is a pipe back to the test; the display number read
 * there is what Xdotool needs as DISPLAY, and PlaceOf parses what Xdotool returns. The tool paths
 * are parameters throughout, so FindXTools comes first. A server that did not start shows as an
 * empty display(), a failed xdotool run as nullopt with a test failure recorded.
 */
#include "x_display.h"

#include "event_wait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// argv and envp borrow the strings' own buffers, which must stay unchanged until posix_spawn
// returns. It does no PATH search, so arguments must begin with the program's path.
Child::Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int extraFd)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The copy made by dup2 has no close-on-exec flag, so descriptor 3 survives into the program
    // even where extraFd itself is closed.
    if (extraFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Child::~Child()
{
    End(SIGKILL);
}

void Child::End(int signal)
{
    // kill with 0 or -1 would reach a whole group or every process it may signal. Setting pid_ to
    // -1 after the wait makes a second End harmless, as when ~Child follows ~XServer.
    if (pid_ <= 0)
        return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        // The "=" belongs to the comparison: a change "DISPLAY=:5" drops "DISPLAY=:0" but leaves
        // "DISPLAY_X=1" in place.
        if (std::none_of(changes.begin(), changes.end(), [&](const std::string& c) { return c.starts_with(name + "="); }))
            environment.push_back(entry);
    }
    environment.insert(environment.end(), changes.begin(), changes.end());
    return environment;
}

XServer::XServer(const std::string& xvfb)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return;
    // pipe2 may hand out 3, which Child cannot take as extraFd; the duplicate is 10 or higher. The
    // parent closes both of its copies, or read would never see the end of the pipe when the
    // server dies.
    const int writeEnd = ::fcntl(pipe[1], F_DUPFD_CLOEXEC, 10);
    ::close(pipe[1]);
    server_ = std::make_unique<Child>(
        std::vector<std::string>{xvfb, "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
        EnvironmentWith({}), writeEnd);
    ::close(writeEnd);
    // The number comes with a line end of its own, in a write of its own;
    // the server gives up if that one finds the pipe closed.
    std::string number;
    pollfd ready{pipe[0], POLLIN, 0};
    char c = 0;
    // The 20 seconds are allowed anew for each byte. Only a '\n' proves the number whole: "5\n"
    // gives ":5", while a timeout or an early end leaves display_ empty.
    while (::poll(&ready, 1, 20000) == 1 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
        number += c;
    if (c == '\n')
        display_ = ":" + number;
    ::close(pipe[0]);
}

XServer::~XServer()
{
    // SIGTERM lets the server shut down in order, where Child's own destructor would kill it
    // outright.
    if (server_)
        server_->End(SIGTERM);
}

XTools FindXTools()
{
    XTools tools{QStandardPaths::findExecutable("Xvfb").toStdString(),
                 QStandardPaths::findExecutable("xdotool").toStdString()};
    // One missing tool empties both paths, so testing either is enough.
    if (tools.xvfb.empty() || tools.xdotool.empty())
        return {};
    return tools;
}

std::optional<std::string> Xdotool(const std::string& xdotool, const std::string& display, const QStringList& arguments)
{
    // A search walks every window on the server; one that goes while it
    // looks (a tooltip, a window of Qt's that comes and goes) ends xdotool
    // with BadWindow before it found anything or acted, so the search is
    // made again.
    constexpr int kSearches = 5;
    QString error;
    for (int attempt = 0; attempt < kSearches; ++attempt) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(display));
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(xdotool), arguments);
        if (process.waitForFinished(int(std::chrono::milliseconds(kHangGuard).count()))
            && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return process.readAllStandardOutput().toStdString();
        error = QString::fromLocal8Bit(process.readAllStandardError());
        if (arguments.value(0) != "search" || !error.contains("BadWindow"))
            break;
    }
    ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString() << " on " << display << ": "
                  << error.toStdString();
    return std::nullopt;
}

std::optional<WindowPlace> PlaceOf(const std::string& xdotool, const std::string& display, const std::string& window)
{
    const auto shell = Xdotool(xdotool, display, {"getwindowgeometry", "--shell", QString::fromStdString(window)});
    if (!shell)
        return std::nullopt;
    WindowPlace place;
    for (const QString& line : QString::fromStdString(*shell).split('\n')) {
        // "WIDTH=640" gives "640". Lines with other names are passed over, and a field that never
        // appears stays 0.
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            place.x = value.toInt();
        else if (line.startsWith("Y="))
            place.y = value.toInt();
        else if (line.startsWith("WIDTH="))
            place.width = value.toInt();
        else if (line.startsWith("HEIGHT="))
            place.height = value.toInt();
    }
    return place;
}
