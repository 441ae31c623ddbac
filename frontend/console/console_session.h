// What Reelwright --convert needs of the system, one form a platform:
// console_session_posix.cpp (Qt's core event loop, no display) and
// console_session_win32.cpp (the console of the program that started it).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class ConsoleSession {
public:
    // Linux: the event loop the tools are waited for in, and SIGINT and
    // SIGTERM caught. Windows: the parent's console attached, Ctrl+C and
    // Ctrl+Break caught.
    ConsoleSession(int argc, char** argv);
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    // Whether standard error is a terminal (a console), where the progress
    // line is redrawn in place.
    bool ErrorIsTerminal() const;
    // Text to standard error, as the terminal or the console shows it.
    void WriteError(const std::u16string& text) const;
    // Text to standard output.
    void WriteOutput(const std::u16string& text) const;

    // The user interrupted (SIGINT, SIGTERM; Ctrl+C): true from the moment
    // the signal came, on any thread.
    bool Interrupted() const;
    // Runs on this thread, whenever the event loop runs, after an interrupt.
    void OnInterrupt(std::function<void()> action);

    struct Parts;

private:
    std::unique_ptr<Parts> parts_;
};

// A timer of the event loop the tools are waited in.
class ConsoleTimer {
public:
    ConsoleTimer();
    ~ConsoleTimer();
    ConsoleTimer(const ConsoleTimer&) = delete;
    ConsoleTimer& operator=(const ConsoleTimer&) = delete;

    // Runs action once after `after`, or every `after` when repeating, until Stop.
    void Start(std::chrono::milliseconds after, bool repeating, std::function<void()> action);
    void Stop();

    struct Parts;

private:
    std::unique_ptr<Parts> parts_;
};
