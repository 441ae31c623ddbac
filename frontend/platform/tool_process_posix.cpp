#include "tool_process.h"

#include "cstring_qt.h"
#include "file_system.h"

#include <QEventLoop>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// In the child, between fork and exec: only calls that are safe there.
void BecomeGroupThatDiesWithParent(pid_t parent)
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the line above took effect.
    if (::getppid() != parent)
        ::_exit(127);
}

// QProcess hands the tool its arguments as the locale's text, which has no
// form for a file name that is no UTF-8: the child runs the tool itself,
// with the path's own bytes, once QProcess has set up its output. Where
// that fails, QProcess's own exec fails the same way and reports it.
void RunWithOwnBytes(const char* program, char* const* argv)
{
    ::execv(program, argv);
}

}  // namespace

ToolProcess::ToolProcess(const ToolCommand& command, std::function<void(std::string_view)> onOutput)
    : onOutput_(std::move(onOutput))
{
    QStringList arguments;
    for (const CString& argument : command.arguments)
        arguments << mfc::toQString(argument);
    nativeProgram_ = NativePath(command.program);
    nativeArguments_.push_back(nativeProgram_);
    for (const CString& argument : command.arguments)
        nativeArguments_.push_back(NativePath(argument));
    for (std::string& argument : nativeArguments_)
        argv_.push_back(argument.data());
    argv_.push_back(nullptr);

    killTimer_.setSingleShot(true);
    killTimer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may come 5% early
    killTimer_.setInterval(kStopGrace);
    QObject::connect(&killTimer_, &QTimer::timeout, [this] {
        if (!ended_)
            SignalGroup(SIGKILL);
    });

    process_.setProgram(mfc::toQString(command.program));
    process_.setArguments(arguments);
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    const pid_t parent = ::getpid();
    process_.setChildProcessModifier([this, parent] {
        BecomeGroupThatDiesWithParent(parent);
        RunWithOwnBytes(nativeProgram_.c_str(), argv_.data());
    });
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { PassOutput(); });
    QObject::connect(&process_, &QProcess::finished, [this] { TakeEnd(); });
    QObject::connect(&process_, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            TakeEnd();
    });

    process_.start();
    if (!ended_ && process_.processId() > 0) {
        group_ = static_cast<pid_t>(process_.processId());
        // The child makes its group itself before it runs the tool; doing it
        // here as well means the group is there whenever Stop comes. Once the
        // tool runs this fails harmlessly.
        ::setpgid(group_, group_);
    }
}

ToolProcess::~ToolProcess()
{
    if (!ended_) {
        stopping_ = true;
        SignalGroup(SIGKILL);
        process_.waitForFinished(-1);
    }
}

void ToolProcess::Stop()
{
    if (ended_ || stopping_)
        return;
    stopping_ = true;
    SignalGroup(SIGTERM);
    killTimer_.start();
}

int ToolProcess::Wait()
{
    if (!ended_) {
        QEventLoop loop;
        waiting_ = &loop;
        loop.exec();
        waiting_ = nullptr;
    }
    PassOutput();
    if (stopping_ || process_.error() == QProcess::FailedToStart || process_.exitStatus() != QProcess::NormalExit)
        return -1;
    return process_.exitCode();
}

void ToolProcess::PassOutput()
{
    const QByteArray chunk = process_.readAllStandardOutput();
    if (!chunk.isEmpty())
        onOutput_(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
}

void ToolProcess::SignalGroup(int signal) const
{
    if (group_ > 0)
        ::kill(-group_, signal);
}

void ToolProcess::TakeEnd()
{
    if (ended_)
        return;
    ended_ = true;
    killTimer_.stop();
    // What the tool started may outlive it. The group's number cannot go to
    // another group while any of them is alive, and is handed out again only
    // after every other number has been, so this reaches only them.
    if (stopping_)
        SignalGroup(SIGKILL);
    if (waiting_ != nullptr)
        waiting_->quit();
}

int RunTool(const ToolCommand& command, const std::function<void(std::string_view)>& onOutput)
{
    ToolProcess tool(command, onOutput);
    return tool.Wait();
}
