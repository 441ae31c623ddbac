#include "job_window.h"

#include "cstring_qt.h"
#include "file_system.h"
#include "job_time.h"
#include "tool_output.h"
#include "tool_process.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// The log keeps the last lines of a very long job, where a failure shows.
constexpr int kLogLines = 20000;
// The time shown moves on while a tool is quiet.
constexpr std::chrono::seconds kTimeTick{1};
// The log, the latest line and the bar change no more often than a person
// can read them: painting each of Framepack's "Converting" lines as it comes
// costs a real window more than the packing itself.
constexpr std::chrono::milliseconds kShowEvery{100};

QString ToolText(std::string_view toolText)
{
    return QString::fromStdU16String(DecodeToolText(toolText));
}

QString ExitStatusText(int status)
{
    return QStringLiteral("(exit status %1)").arg(status);
}

// The lines of a tool that runs beside another: they go into the log right
// under the tool's own command line, however much the other tool has
// written below it meanwhile. Its progress reports are left out: the other
// tool's show below the log.
class LogSection {
public:
    // Starts at the end of the log as it is now.
    explicit LogSection(QPlainTextEdit& log) : log_(log), cursor_(log.document())
    {
        cursor_.movePosition(QTextCursor::End);
        // What is added at this point by others goes after the section.
        cursor_.setKeepPositionOnInsert(true);
    }

    void Take(std::string_view chunk)
    {
        for (const OutputLine& line : lines_.Feed(chunk)) {
            namedSound_ = namedSound_ || NamesAnAudioStream(line.bytes);
            if (!line.replaceable)
                Add(ToolText(line.bytes));
        }
    }

    bool NamedSound() const { return namedSound_; }

    void End(int status)
    {
        if (auto last = lines_.Finish()) {
            namedSound_ = namedSound_ || NamesAnAudioStream(last->bytes);
            Add(ToolText(last->bytes));
        }
        Add(ExitStatusText(status));
    }

private:
    void Add(const QString& line)
    {
        // Text added at this point by others pushes the cursor's anchor
        // along but not its position: no selection may span that text.
        cursor_.setPosition(std::min(cursor_.anchor(), cursor_.position()));
        // A log that followed the latest output goes on following it.
        QScrollBar* bar = log_.verticalScrollBar();
        const bool followed = bar->value() == bar->maximum();
        cursor_.setKeepPositionOnInsert(false);
        cursor_.insertText(QLatin1Char('\n') + line);
        cursor_.setKeepPositionOnInsert(true);
        if (followed)
            bar->setValue(bar->maximum());
    }

    QPlainTextEdit& log_;
    QTextCursor cursor_;
    OutputLines lines_;
    bool namedSound_ = false;
};

}  // namespace

// The dialog behind CJobWindow. While a tool runs it cannot be closed: the
// close box, Esc and 中止(Cancel) stop the job instead.
class JobWindowWidget : public QDialog {
public:
    explicit JobWindowWidget(JobClock clock) : clock_(std::move(clock)), jobStart_(clock_())
    {
        setWindowTitle(QStringLiteral("Reelwright - 変換中(Converting)"));
        setWindowModality(Qt::ApplicationModal);
        resize(640, 400);

        command_ = new QLabel(this);
        command_->setTextFormat(Qt::PlainText);
        command_->setWordWrap(true);
        command_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        log_ = new QPlainTextEdit(this);
        log_->setReadOnly(true);
        log_->setMaximumBlockCount(kLogLines);
        log_->setLineWrapMode(QPlainTextEdit::NoWrap);
        log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        step_ = new QLabel(this);
        step_->setObjectName(QStringLiteral("step"));
        step_->setTextFormat(Qt::PlainText);
        status_ = new QLabel(this);
        status_->setObjectName(QStringLiteral("status"));
        status_->setTextFormat(Qt::PlainText);
        status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        progress_ = new QProgressBar(this);
        progress_->setFormat(QStringLiteral("%v / %m"));
        progress_->setRange(0, 0);
        cancelButton_ = new QPushButton(QStringLiteral("中止(Cancel)"), this);
        cancelButton_->setObjectName(QStringLiteral("cancel"));
        cancelButton_->setAutoDefault(false);  // Enter in the window must not stop a long job
        cancelButton_->setEnabled(false);
        connect(cancelButton_, &QPushButton::clicked, this, [this] { RequestCancel(); });
        closeButton_ = new QPushButton(QStringLiteral("閉じる(Close)"), this);
        closeButton_->setObjectName(QStringLiteral("close"));
        closeButton_->setAutoDefault(false);
        closeButton_->setEnabled(false);
        connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
        ticker_ = new QTimer(this);
        ticker_->setInterval(kTimeTick);
        connect(ticker_, &QTimer::timeout, this, [this] { ShowTime(); });
        showTimer_ = new QTimer(this);
        showTimer_->setSingleShot(true);
        showTimer_->setInterval(kShowEvery);
        connect(showTimer_, &QTimer::timeout, this, [this] { ShowOutput(); });

        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(cancelButton_);
        buttons->addWidget(closeButton_);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(command_);
        layout->addWidget(log_, 1);
        layout->addWidget(step_);
        layout->addWidget(status_);
        layout->addWidget(progress_);
        layout->addLayout(buttons);
    }

    // The window belongs to no widget: CJobWindow alone owns it. It is only
    // shown over its owner, and kept above it.
    void ShowOver(QWidget* owner)
    {
        if (owner != nullptr) {
            QWidget* top = owner->window();
            winId();
            if (windowHandle() != nullptr && top->windowHandle() != nullptr)
                windowHandle()->setTransientParent(top->windowHandle());
            move(top->geometry().center() - rect().center());
        }
        show();
    }

    // The command line goes into the log and, while it runs, above it.
    void LogCommand(const CString& commandLine)
    {
        log_->appendPlainText(QStringLiteral("> ") + mfc::toQString(commandLine));
    }

    QPlainTextEdit& Log() { return *log_; }

    void StartStep(const char16_t* step, const QString& commandLines, std::vector<ToolProcess*> running)
    {
        stepName_ = QString::fromStdU16String(step);
        stepStart_ = clock_();
        timeLeft_.StepStarted();
        command_->setText(commandLines);
        frames_.done = 0;
        lines_ = OutputLines();
        lastLine_.clear();
        status_->clear();
        running_ = std::move(running);
        cancelButton_->setEnabled(true);
        ticker_->start();
        ShowProgress();
        ShowTime();
    }

    void TakeOutput(std::string_view chunk)
    {
        TakeLines(lines_.Feed(chunk));
        if (!showTimer_->isActive())
            showTimer_->start();
    }

    void EndStep(int status)
    {
        running_.clear();
        ticker_->stop();
        cancelButton_->setEnabled(false);
        if (auto last = lines_.Finish())
            TakeLines({std::move(*last)});
        showTimer_->stop();
        ShowOutput();
        // The tool's own last line, not the last progress report before it.
        status_->setText(lastLine_);
        log_->appendPlainText(ExitStatusText(status));
        // The next tool handles exactly the frames this one wrote.
        if (frames_.done > 0)
            frames_.promised = frames_.done;
        ShowProgress();
        // Nothing is running now: a bar still waiting for a duration stops.
        if (frames_.promised <= 0)
            progress_->setRange(0, 1);
        if (!cancelled_)
            ShowTime();
    }

    bool Cancelled() const { return cancelled_; }

    // The clean-up runs elsewhere while this window goes on; a cancel sets stop.
    void StartCleanup(std::atomic<bool>* stop)
    {
        stopCleanup_ = stop;
        stepName_ = QStringLiteral("後片付け(Clean-up)");
        stepStart_ = clock_();
        cancelButton_->setEnabled(true);
        ticker_->start();
        ShowTime();
    }

    void EndCleanup()
    {
        stopCleanup_ = nullptr;
        ticker_->stop();
        cancelButton_->setEnabled(false);
    }

    void RequestCancel()
    {
        if ((running_.empty() && stopCleanup_ == nullptr) || cancelled_)
            return;
        cancelled_ = true;
        cancelButton_->setEnabled(false);
        step_->setText(QStringLiteral("中止しています(Cancelling)…"));
        if (stopCleanup_ != nullptr)
            *stopCleanup_ = true;
        for (ToolProcess* tool : running_)
            tool->Stop();
    }

    void LogCancelled() { log_->appendPlainText(QStringLiteral("中止しました(Cancelled)")); }

    void AllowClosing(const QString& title)
    {
        closable_ = true;
        setWindowTitle(title);
        closeButton_->setEnabled(true);
        closeButton_->setDefault(true);
    }

    void reject() override
    {
        if (closable_)
            QDialog::reject();
        else
            RequestCancel();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (closable_) {
            QDialog::closeEvent(event);
            return;
        }
        event->ignore();
        RequestCancel();
    }

private:
    // The lasting lines wait and go into the log together (ShowOutput),
    // which keeps thousands of "Converting" lines quick; the latest line of
    // any kind shows below the log, so a progress report that ffmpeg
    // rewrites in place is seen there without filling the log.
    void TakeLines(const std::vector<OutputLine>& lines)
    {
        for (const OutputLine& line : lines) {
            QString text = ToolText(line.bytes);
            ReadProgressLine(frames_, line.bytes);
            if (!line.replaceable)
                lasting_ << text;
            if (!text.isEmpty())
                lastLine_ = std::move(text);
        }
    }

    void ShowOutput()
    {
        if (!lasting_.isEmpty())
            log_->appendPlainText(lasting_.join(u'\n'));
        lasting_.clear();
        if (status_->text() != lastLine_)
            status_->setText(lastLine_);
        ShowProgress();
        ShowTime();
    }

    void ShowProgress()
    {
        if (frames_.promised <= 0) {
            progress_->setRange(0, 0);
            return;
        }
        progress_->setRange(0, std::max(frames_.promised, frames_.done));
        progress_->setValue(frames_.done);
    }

    void ShowTime()
    {
        if (cancelled_)
            return;
        const auto now = clock_();
        const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - jobStart_);
        QString text = QStringLiteral("%1   経過(Elapsed) %2").arg(stepName_, QString::fromStdU16String(ClockText(elapsed)));
        const auto stepRan = std::chrono::duration_cast<std::chrono::milliseconds>(now - stepStart_);
        if (!running_.empty()) {
            if (const auto left = timeLeft_.Next(stepRan, frames_.done, frames_.promised))
                text += QStringLiteral("   残り(Left) %1").arg(QString::fromStdU16String(ClockText(*left)));
        }
        step_->setText(text);
    }

    JobClock clock_;
    std::chrono::steady_clock::time_point jobStart_;
    std::chrono::steady_clock::time_point stepStart_;
    QString stepName_;
    QLabel* command_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QLabel* step_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QTimer* ticker_ = nullptr;
    QTimer* showTimer_ = nullptr;
    QStringList lasting_;
    OutputLines lines_;
    QString lastLine_;
    FrameProgress frames_;
    std::vector<ToolProcess*> running_;
    std::atomic<bool>* stopCleanup_ = nullptr;
    ShownTimeLeft timeLeft_;
    bool cancelled_ = false;
    bool closable_ = false;
};

CJobWindow::CJobWindow(QWidget* owner, JobClock clock) : window_(std::make_unique<JobWindowWidget>(std::move(clock)))
{
    window_->ShowOver(owner);
}

CJobWindow::~CJobWindow() = default;

void CJobWindow::LogNote(const CString& note)
{
    window_->Log().appendPlainText(mfc::toQString(note));
}

void CJobWindow::Delete(const DeleteCommand& command)
{
    if (window_->Cancelled())
        return;
    window_->LogCommand(command.commandLine);
    std::atomic<bool> stop = false;
    QEventLoop loop;
    window_->StartCleanup(&stop);
    std::thread cleanup([&] {
        DeleteFiles(command, stop);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    cleanup.join();
    window_->EndCleanup();
}

int CJobWindow::Run(const ToolCommand& command, const char16_t* step)
{
    if (window_->Cancelled())
        return -1;
    window_->LogCommand(command.commandLine);
    ToolProcess tool(command, [this](std::string_view chunk) { window_->TakeOutput(chunk); });
    window_->StartStep(step, mfc::toQString(command.commandLine), {&tool});
    const int status = tool.Wait();
    window_->EndStep(status);
    return status;
}

CJobWindow::Statuses CJobWindow::RunSideBySide(const ToolCommand& side, const ToolCommand& main,
                                               const char16_t* step)
{
    if (window_->Cancelled())
        return {-1, -1, false};
    window_->LogCommand(side.commandLine);
    LogSection sideLog(window_->Log());
    window_->LogCommand(main.commandLine);
    ToolProcess sideTool(side, [&sideLog](std::string_view chunk) { sideLog.Take(chunk); });
    ToolProcess mainTool(main, [this](std::string_view chunk) { window_->TakeOutput(chunk); });
    window_->StartStep(step, mfc::toQString(side.commandLine) + QLatin1Char('\n') + mfc::toQString(main.commandLine),
                       {&sideTool, &mainTool});
    const int mainStatus = mainTool.Wait();
    if (mainStatus != 0)
        sideTool.Stop();
    const int sideStatus = sideTool.Wait();
    sideLog.End(sideStatus);
    window_->EndStep(mainStatus);
    return {sideStatus, mainStatus, sideLog.NamedSound()};
}

bool CJobWindow::Cancelled() const
{
    return window_->Cancelled();
}

void CJobWindow::CloseCancelled()
{
    window_->LogCancelled();
    Close();
}

void CJobWindow::Close()
{
    window_->AllowClosing(window_->windowTitle());
    window_->accept();
}

void CJobWindow::ShowFailed()
{
    window_->AllowClosing(QStringLiteral("Reelwright - 変換失敗(Failed)"));
}

void CJobWindow::RunModalLoop()
{
    window_->exec();
}

QWidget* CJobWindow::GetWidget() const
{
    return window_.get();
}
