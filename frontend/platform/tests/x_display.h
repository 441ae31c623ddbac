// Real windows for the tests: an X server of the test's own (Xvfb), the
// programs started on it, and xdotool to drive them with the keyboard and
// the mouse as a user does.
#pragma once

#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program started by the test without a shell, its output to /dev/null;
// killed and waited for at the end of the scope if it is still there.
class Child {
public:
    // extraFd, when not -1, becomes descriptor 3 of the child; it must not
    // be 3 itself (a copy onto itself would keep its close-on-exec).
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int extraFd = -1);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Sends the signal and waits for the end.
    void End(int signal);

private:
    pid_t pid_ = -1;
};

// This process's environment with these NAME=value entries in place of
// their names' own.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);

// An X server of the test's own, on a display number it picks itself; an
// empty display() when it did not start.
class XServer {
public:
    explicit XServer(const std::string& xvfb);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }

private:
    std::unique_ptr<Child> server_;
    std::string display_;
};

// The paths of Xvfb and xdotool; empty when either is missing.
struct XTools {
    std::string xvfb;
    std::string xdotool;
};
XTools FindXTools();

// xdotool with these arguments against the display: its output, or none
// (with a test failure that says why) when it did not succeed.
std::optional<std::string> Xdotool(const std::string& xdotool, const std::string& display,
                                   const QStringList& arguments);

// A window's place on the screen, from xdotool getwindowgeometry.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
std::optional<WindowPlace> PlaceOf(const std::string& xdotool, const std::string& display, const std::string& window);
