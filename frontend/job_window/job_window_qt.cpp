// The job window on Linux: a Qt dialog that shows what JobWindowModel hands
// it and hands the user's actions back. The tools' output comes in through
// ToolProcess whenever an event loop runs: Wait's while a tool runs, exec's
// after a failure.
#include "job_window.h"

#include "cstring_qt.h"
#include "file_system.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

QString Text(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// The model's lines from `from` on, `count` of them, one a line.
QString Lines(const std::deque<std::u16string>& log, int from, int count)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines << Text(log[static_cast<std::size_t>(i)]);
    // The join puts no newline at either end; the callers add the one that parts these lines from
    // the text already in the log.
    return lines.join(u'\n');
}

}  // namespace

// The dialog behind CJobWindow. While a tool runs it cannot be closed: the
// close box, Esc and 中止(Cancel) stop the job instead (the model decides).
class JobWindowWidget : public QDialog, public JobWindowView {
public:
    explicit JobWindowWidget(JobClock clock) : model_(*this, std::move(clock))
    {
        setWindowTitle(Text(kJobTitle));
        setWindowModality(Qt::ApplicationModal);
        // The dialog is still hidden, so Qt holds the resize event back until it is shown.
        // resizeEvent needs command_, which does not exist yet at this point.
        resize(640, 400);

        command_ = new QLabel(this);
        command_->setTextFormat(Qt::PlainText);
        command_->setWordWrap(true);
        command_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Ignoring the width hint keeps a long path from widening the dialog; the height is set by
        // FitCommandLines.
        command_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        log_ = new QPlainTextEdit(this);
        log_->setReadOnly(true);
        // Without wrapping each log line takes one row, so the vertical scroll bar counts in log
        // lines. LogInserted relies on that.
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
        cancelButton_ = new QPushButton(Text(kCancelButtonText), this);
        cancelButton_->setObjectName(QStringLiteral("cancel"));
        cancelButton_->setAutoDefault(false);  // Enter in the window must not stop a long job
        cancelButton_->setEnabled(false);
        connect(cancelButton_, &QPushButton::clicked, this, [this] { model_.Cancel(); });
        closeButton_ = new QPushButton(Text(kCloseButtonText), this);
        closeButton_->setObjectName(QStringLiteral("close"));
        closeButton_->setAutoDefault(false);
        closeButton_->setEnabled(false);
        connect(closeButton_, &QPushButton::clicked, this, [this] { model_.Dismiss(); });
        ticker_ = new QTimer(this);
        ticker_->setInterval(kTimeTick);
        connect(ticker_, &QTimer::timeout, this, [this] { model_.Tick(); });
        showTimer_ = new QTimer(this);
        showTimer_->setSingleShot(true);
        connect(showTimer_, &QTimer::timeout, this, [this] { model_.ShowOutput(); });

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
        FitCommandLines();
    }

    JobWindowModel& Model() { return model_; }

    // The window belongs to no widget: CJobWindow alone owns it. It is only
    // shown over its owner, and kept above it.
    void ShowOver(QWidget* owner)
    {
        if (owner != nullptr) {
            QWidget* top = owner->window();
            // Asking for the ID makes Qt create the native window now; before the first show
            // windowHandle() would otherwise be null and no transient parent could be set.
            winId();
            if (windowHandle() != nullptr && top->windowHandle() != nullptr)
                windowHandle()->setTransientParent(top->windowHandle());
            // Centres the dialog on the owner: a 1000 by 800 owner at (100, 100) has its centre at
            // (599, 499), and less (319, 199) for a 640 by 400 dialog that gives (280, 300).
            move(top->geometry().center() - rect().center());
        }
        show();
    }

    // --- JobWindowView ---
    void ShowTitle(const std::u16string& title) override { setWindowTitle(Text(title)); }

    void ShowCommandLines(const std::u16string& lines) override
    {
        command_->setText(Text(lines));
        FitCommandLines();
    }

    void ShowStep(const std::u16string& text) override { step_->setText(Text(text)); }
    void ShowStatus(const std::u16string& text) override { status_->setText(Text(text)); }

    void ShowBar(const JobBar& bar) override
    {
        // An empty range makes Qt draw a busy bar. This is why the model sends a total of 1, not
        // 0, for a bar that is to stand empty and still.
        if (bar.waiting) {
            progress_->setRange(0, 0);
            return;
        }
        // The range goes first, because QProgressBar ignores a value outside the range it has.
        progress_->setRange(0, bar.total);
        progress_->setValue(bar.done);
    }

    void EnableCancel(bool enabled) override { cancelButton_->setEnabled(enabled); }

    void EnableClose() override
    {
        closeButton_->setEnabled(true);
        closeButton_->setDefault(true);
    }

    void Hide() override
    {
        // An output showing still pending must not reach the model once the window has gone.
        showTimer_->stop();
        // Also ends exec() when RunModalLoop is waiting in it. The base class is called directly
        // because reject() is overridden here to go back to the model.
        QDialog::done(QDialog::Accepted);
    }

    void Tick(bool on) override
    {
        if (on)
            ticker_->start();
        else
            ticker_->stop();
    }

    // Starting the timer while it is pending restarts it, so at most one showing waits.
    void ShowOutputLater(std::chrono::milliseconds after) override { showTimer_->start(after); }

    void LogAppended(int count) override
    {
        const auto& log = model_.LogLines();
        const int from = static_cast<int>(log.size()) - count;
        QTextCursor cursor(log_->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText((from > 0 ? QStringLiteral("\n") : QString()) + Lines(log, from, count));
    }

    void LogInserted(int at, int count) override
    {
        QScrollBar* bar = log_->verticalScrollBar();
        // Read before the insertion, as the test below needs the line the user had at the top.
        // With top 10, three lines put in at 4 move the bar to 13.
        const int top = bar->value();
        const QString lines = Lines(model_.LogLines(), at, count);
        // No line stands before the first, so here the newline follows the new text instead of
        // leading it. This happens when the side tool's command line has been dropped from the
        // log's top.
        if (at == 0) {
            QTextCursor cursor(log_->document());
            cursor.insertText(lines + u'\n');
        } else {
            QTextCursor cursor(log_->document()->findBlockByNumber(at - 1));
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.insertText(u'\n' + lines);
        }
        // A user reading above keeps reading the same lines.
        if (at <= top)
            bar->setValue(top + count);
    }

    void LogDropped(int count) override
    {
        QTextCursor cursor(log_->document());
        // Selects from the start of the document to the start of line count, newlines included, so
        // no empty line stays behind. It needs a line after the dropped ones, which holds because
        // the model keeps kLogLines of them.
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count);
        cursor.removeSelectedText();
    }

    bool LogAtEnd() const override
    {
        // A log that fits without scrolling has value and maximum both 0 and counts as at its end.
        // The model asks before it changes the log, since added lines raise the maximum.
        const QScrollBar* bar = log_->verticalScrollBar();
        return bar->value() == bar->maximum();
    }

    void ShowLogEnd() override { log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum()); }

    // --- the user ---
    void reject() override { model_.Dismiss(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The event is refused even when the window may close: the model decides, and hides the
        // dialog through Hide.
        event->ignore();
        model_.Dismiss();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QDialog::resizeEvent(event);
        FitCommandLines();
    }

private:
    // The command lines take the lines they need as their paths wrap,
    // within the bounds the model sets.
    void FitCommandLines()
    {
        const QFontMetrics metrics(command_->font());
        const int width = std::max(command_->width(), 1);
        // The rectangle is far taller than the text could need, so only the width shapes the
        // wrapping.
        const int height = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, command_->text()).height();
        // Rounds up to whole lines: 50 pixels at a spacing of 17 make 3. Beyond the model's upper
        // bound the label shows only the first lines.
        const int wrapped = (height + metrics.lineSpacing() - 1) / metrics.lineSpacing();
        command_->setFixedHeight(CommandAreaLines(wrapped) * metrics.lineSpacing());
    }

    JobWindowModel model_;
    // The dialog is the parent of these widgets and timers and deletes them with itself.
    QLabel* command_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QLabel* step_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QTimer* ticker_ = nullptr;
    QTimer* showTimer_ = nullptr;
};

CJobWindow::CJobWindow(QWidget* owner, JobClock clock) : window_(std::make_unique<JobWindowWidget>(std::move(clock)))
{
    window_->ShowOver(owner);
}

// Defined here because unique_ptr needs the complete JobWindowWidget to delete it, and the header
// only declares the class.
CJobWindow::~CJobWindow() = default;

// The event loop goes on while the clean-up runs on a thread of its own.
void CJobWindow::DeleteWhileShowing(const DeleteCommand& command, std::atomic<bool>& stop)
{
    QEventLoop loop;
    std::thread cleanup([&] {
        DeleteFiles(command, stop);
        // Queued, so that quit runs on the loop's own thread. If the deletion ends before exec()
        // starts, the call waits in the event queue, where a direct quit would be lost and the
        // loop would never end.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The thread refers to loop, command and stop, so it must be over before this returns;
    // destroying a thread not yet joined would also terminate the program.
    cleanup.join();
}

void CJobWindow::RunModalLoop()
{
    // The user may have closed the window already; exec() would show it again and wait for a
    // second closing.
    if (!window_->Model().Closed())
        window_->exec();
}

JobWindowModel& CJobWindow::Model() const
{
    return window_->Model();
}

QWidget* CJobWindow::GetWidget() const
{
    return window_.get();
}
