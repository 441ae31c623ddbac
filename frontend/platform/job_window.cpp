/*
 * Shows a job as it runs: CJobWindow passes each step to a JobWindowWidget, which holds the log,
 * the status line and the progress bar. Run logs the command, resets the state kept per tool,
 * feeds the output in chunk by chunk and ends with the exit status. On the way lines_ cuts the
 * chunks into lines and frames_ gathers the frame counts read from them. The widget refuses to
 * close until Close or ShowFailed calls AllowClosing; after ShowFailed, RunModalLoop can keep the
 * log up for the user.
 */
#include "platform/job_window.h"

#include "platform/file_system.h"
#include "platform/tool_output.h"
#include "platform/tool_process.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

namespace {

QString ToQString(const CString& text)
{
    return QString::fromStdU16String(text.str());
}

QString ToQString(std::string_view toolText)
{
    return QString::fromStdU16String(DecodeToolText(toolText));
}

}  // namespace

// The dialog behind CJobWindow. It cannot be closed while a tool runs: the
// job has no way to be cancelled.
class JobWindowWidget : public QDialog {
public:
    explicit JobWindowWidget(QWidget* owner) : QDialog(owner)
    {
        setWindowTitle(QStringLiteral("Reelwright - 変換中(Converting)"));
        setWindowModality(Qt::ApplicationModal);
        resize(640, 400);

        log_ = new QPlainTextEdit(this);
        log_->setReadOnly(true);
        log_->setLineWrapMode(QPlainTextEdit::NoWrap);
        log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        status_ = new QLabel(this);
        // Tool text is shown as it is; by default a QLabel renders text that looks like HTML.
        status_->setTextFormat(Qt::PlainText);
        progress_ = new QProgressBar(this);
        progress_->setFormat(QStringLiteral("%v / %m"));
        // An empty range makes the bar a busy indicator until a frame total is known.
        progress_->setRange(0, 0);
        closeButton_ = new QPushButton(QStringLiteral("閉じる(Close)"), this);
        closeButton_->setEnabled(false);
        connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(log_, 1);
        layout->addWidget(status_);
        layout->addWidget(progress_);
        layout->addWidget(closeButton_, 0, Qt::AlignRight);
    }

    void LogCommand(const CString& commandLine) { log_->appendPlainText(QStringLiteral("> ") + ToQString(commandLine)); }

    // A fresh splitter keeps an unfinished line of the previous tool out of this one's output.
    // frames_.promised is left alone, so a total found earlier still scales the bar.
    void StartTool()
    {
        frames_.done = 0;
        lines_ = OutputLines();
        ShowProgress();
    }

    void TakeOutput(std::string_view chunk)
    {
        for (const OutputLine& line : lines_.Feed(chunk))
            TakeLine(line);
    }

    void EndTool(int status)
    {
        // The output may end without a line break, so the remainder is taken before the status
        // line is cleared and the exit status closes the log.
        if (const auto last = lines_.Finish())
            TakeLine(*last);
        status_->clear();
        log_->appendPlainText(QStringLiteral("(exit status %1)").arg(status));
    }

    void AllowClosing(const QString& title)
    {
        closable_ = true;
        setWindowTitle(title);
        closeButton_->setEnabled(true);
        closeButton_->setDefault(true);
    }

    // QDialog brings the Esc key here. accept() has no such check; the button that leads to it
    // stays disabled until AllowClosing.
    void reject() override
    {
        if (closable_)
            QDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (closable_)
            QDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    // A progress report that ffmpeg rewrites in place shows below the log;
    // every lasting line goes into the log.
    void TakeLine(const OutputLine& line)
    {
        if (line.replaceable)
            status_->setText(ToQString(line.bytes));
        else
            log_->appendPlainText(ToQString(line.bytes));
        ReadProgressLine(frames_, line.bytes);
        ShowProgress();
    }

    void ShowProgress()
    {
        if (frames_.promised <= 0) {
            progress_->setRange(0, 0);
            return;
        }
        // With 100 frames promised and 103 done the range becomes 0 to 103. It is set before the
        // value because QProgressBar ignores a value outside its range.
        progress_->setRange(0, std::max(frames_.promised, frames_.done));
        progress_->setValue(frames_.done);
    }

    QPlainTextEdit* log_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    OutputLines lines_;
    FrameProgress frames_;
    bool closable_ = false;
};

CJobWindow::CJobWindow(QWidget* owner) : window_(std::make_unique<JobWindowWidget>(owner))
{
    // show() returns at once, unlike exec(), so the caller can go on to run the job.
    window_->show();
}

// Defined here, where JobWindowWidget is a complete type, as unique_ptr needs to delete it.
CJobWindow::~CJobWindow() = default;

void CJobWindow::Delete(const DeleteCommand& command)
{
    window_->LogCommand(command.commandLine);
    DeleteFiles(command);
}

int CJobWindow::Run(const ToolCommand& command)
{
    window_->LogCommand(command.commandLine);
    window_->StartTool();
    const int status = RunTool(command, [this](std::string_view chunk) { window_->TakeOutput(chunk); });
    window_->EndTool(status);
    return status;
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
