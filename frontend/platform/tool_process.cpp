/*
 * Runs one tool to its end inside a local Qt event loop, passing its merged output to onOutput as
 * it arrives, and returns the exit code, or -1 when the tool did not start or exit normally.
 */
#include "tool_process.h"

#include "cstring_qt.h"

#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QStringList>

int RunTool(const ToolCommand& command, const std::function<void(std::string_view)>& onOutput)
{
    QStringList arguments;
    for (const CString& argument : command.arguments)
        arguments << mfc::toQString(argument);

    QProcess process;
    process.setProgram(mfc::toQString(command.program));
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);

    QEventLoop loop;
    bool ended = false;
    const auto end = [&] {
        ended = true;
        loop.quit();
    };
    const auto pass = [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        if (!chunk.isEmpty())
            onOutput(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, pass);
    QObject::connect(&process, &QProcess::finished, &loop, end);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end();
    });

    process.start();
    // A failed start may be reported from within start(). A quit() before exec() has no effect, so
    // without this test the loop would wait for an end already past.
    if (!ended)
        loop.exec();
    // Hands over whatever was still unread when the loop ended.
    pass();
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}
