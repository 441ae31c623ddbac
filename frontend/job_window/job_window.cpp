#include "job_window.h"

#include "cstring_qt.h"
#include "file_system.h"
#include "tool_output.h"
#include "tool_process.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The log keeps the last lines of a very long job, where a failure shows.
constexpr int kLogLines = 20000;

QString ToolText(std::string_view toolText)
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

        command_ = new QLabel(this);
        command_->setTextFormat(Qt::PlainText);
        command_->setWordWrap(true);
        command_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        log_ = new QPlainTextEdit(this);
        log_->setReadOnly(true);
        log_->setMaximumBlockCount(kLogLines);
        log_->setLineWrapMode(QPlainTextEdit::NoWrap);
        log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        status_ = new QLabel(this);
        status_->setTextFormat(Qt::PlainText);
        progress_ = new QProgressBar(this);
        progress_->setFormat(QStringLiteral("%v / %m"));
        progress_->setRange(0, 0);
        closeButton_ = new QPushButton(QStringLiteral("閉じる(Close)"), this);
        closeButton_->setEnabled(false);
        connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(command_);
        layout->addWidget(log_, 1);
        layout->addWidget(status_);
        layout->addWidget(progress_);
        layout->addWidget(closeButton_, 0, Qt::AlignRight);
    }

    // The command line goes into the log and, while it runs, above it.
    void LogCommand(const CString& commandLine)
    {
        command_->setText(mfc::toQString(commandLine));
        log_->appendPlainText(QStringLiteral("> ") + mfc::toQString(commandLine));
    }

    void StartTool()
    {
        frames_.done = 0;
        lines_ = OutputLines();
        ShowProgress();
    }

    void TakeOutput(std::string_view chunk) { TakeLines(lines_.Feed(chunk)); }

    void EndTool(int status)
    {
        if (auto last = lines_.Finish())
            TakeLines({std::move(*last)});
        status_->clear();
        log_->appendPlainText(QStringLiteral("(exit status %1)").arg(status));
        // Nothing is running now: a bar still waiting for a duration stops.
        if (frames_.promised <= 0)
            progress_->setRange(0, 1);
    }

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
    // the lasting lines of a chunk go into the log together, which keeps
    // thousands of "Converting" lines quick.
    void TakeLines(const std::vector<OutputLine>& lines)
    {
        QStringList lasting;
        for (const OutputLine& line : lines) {
            if (line.replaceable)
                status_->setText(ToolText(line.bytes));
            else
                lasting << ToolText(line.bytes);
            ReadProgressLine(frames_, line.bytes);
        }
        if (!lasting.isEmpty())
            log_->appendPlainText(lasting.join(u'\n'));
        ShowProgress();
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

    QLabel* command_ = nullptr;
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
    window_->show();
}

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
