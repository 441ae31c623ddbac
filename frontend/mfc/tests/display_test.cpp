// Reelwright where no window can be shown: whatever is wrong with the
// display, the program says so in one line and ends with status 1, instead
// of Qt's abort (status 134) and its advice to reinstall the program.
#include "event_wait.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
    int status;
    std::string errors;
    std::string output;
};

ProgramRun runReelwright(const QProcessEnvironment& environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QStringLiteral(REELWRIGHT_PROGRAM), {});
    if (!program.waitForFinished(int(std::chrono::milliseconds(kHangGuard).count()))) {
        program.kill();
        program.waitForFinished();
        return {-1, "did not end", {}};
    }
    const int status = program.exitStatus() == QProcess::CrashExit ? 128 + 6 : program.exitCode();
    return {status, program.readAllStandardError().toStdString(), program.readAllStandardOutput().toStdString()};
}

// An X display number that nothing serves: no socket of that name in the
// file system, nor among the abstract sockets, where an X server listens
// too (a server of another file system root shows only there).
QString unusedDisplayNumber()
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    for (int n = 97; n < 200; ++n) {
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        if (!std::filesystem::exists(name) && !listening.contains(QByteArray::fromStdString("@" + name + "\n")))
            return QString::number(n);
    }
    return QStringLiteral("199");
}

// A loopback port that refuses connections: taken, then given back.
quint16 refusingPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 6099;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

TEST(Display, EveryMissingDisplayGivesOneLineAndStatusOne)
{
    const QString number = unusedDisplayNumber();
    const quint16 port = refusingPort();
    // X display numbers on TCP are ports from 6000 on.
    const QString refusingDisplay = port >= 6000 ? QStringLiteral("127.0.0.1:%1").arg(port - 6000) : QString();

    struct Case {
        QString platform;
        QString display;
        QString reason;
    };
    std::vector<Case> cases = {
        {{}, {}, QStringLiteral("DISPLAY and WAYLAND_DISPLAY are empty")},
        {QStringLiteral("xcb"), {}, QStringLiteral("DISPLAY is empty")},
        {{}, QStringLiteral(":") + number, QStringLiteral("cannot connect to DISPLAY=:") + number},
        {QStringLiteral("xcb"), QStringLiteral(":") + number, QStringLiteral("cannot connect to DISPLAY=:") + number},
        {{}, QStringLiteral("no display here"), QStringLiteral("cannot connect to DISPLAY=no display here")},
    };
    if (!refusingDisplay.isEmpty())
        cases.push_back({{}, refusingDisplay, QStringLiteral("cannot connect to DISPLAY=") + refusingDisplay});

    for (const Case& c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        if (!c.platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), c.platform);
        if (!c.display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), c.display);
        const ProgramRun run = runReelwright(environment);
        EXPECT_EQ(run.status, 1) << c.display.toStdString() << ": " << run.errors;
        EXPECT_EQ(run.errors,
                  QStringLiteral("There is no display to show the window on (%1).\n").arg(c.reason).toStdString())
            << c.display.toStdString();
        EXPECT_EQ(run.output, "") << c.display.toStdString();
    }
}

} // namespace
