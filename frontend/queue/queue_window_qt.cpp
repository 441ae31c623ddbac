// The queue window on Linux: a Qt dialog that shows what QueueModel hands it
// and hands the user's actions back. The movies' tools run while 開始(Start)
// is being handled: ToolProcess's Wait runs the event loop, so the buttons
// still answer.
#include "queue_window.h"

#include "queue_jobs.h"
#include "queue_model.h"
#include "settings_store.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Shows the conversion queue as a modal Qt dialog: a table with one row per movie, a progress bar
// and a row of buttons. Clicks and cell edits go to the model, which calls back through ShowRows,
// ShowRow and ShowQueue; these read its state afresh and redraw. Because redrawing writes into the
// cells the user edits, the table's signals are blocked meanwhile. Run is called from the start
// button's handler and returns when the queue ends, so closing is put off until then and finished
// in Start.
QString Text(const std::u16string& text) { return QString::fromStdU16String(text); }

enum Column { MovieColumn, StartColumn, LengthColumn, StateColumn, Columns };

class QtStepTimer final : public StepTimer {
public:
    void Start(std::chrono::milliseconds after, bool repeating, std::function<void()> action) override
    {
        // Start may be called again on the same timer: without dropping the former connection, a
        // timeout would run the earlier action as well as the new one.
        QObject::disconnect(&timer_, nullptr, nullptr, nullptr);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(action));
        timer_.setSingleShot(!repeating);
        timer_.start(after);
    }
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

class QueueWindowWidget final : public QDialog, private QueueView {
public:
    QueueWindowWidget(const QueueWindowRequest& request)
        : request_(request),
          model_(*this, [] { return SettingsFromText(ReadSettingsFile()); }),
          jobs_(request.withSound, [] { return std::make_unique<QtStepTimer>(); })
    {
        setObjectName(QStringLiteral("queueWindow"));
        setWindowTitle(Text(kQueueTitle));
        setWindowModality(Qt::ApplicationModal);
        resize(720, 360);

        table_ = new QTableWidget(0, Columns, this);
        table_->setObjectName(QStringLiteral("rows"));
        table_->setHorizontalHeaderLabels(
            {Text(kMovieColumn), Text(kStartColumn), Text(kLengthColumn), Text(kStateColumn)});
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->setSelectionMode(QAbstractItemView::SingleSelection);
        // These triggers only offer editing; whether a cell opens depends on its ItemIsEditable
        // flag, which ShowRow gives to the start and length of a row still waiting.
        table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
        table_->verticalHeader()->hide();
        table_->horizontalHeader()->setSectionResizeMode(MovieColumn, QHeaderView::Stretch);
        table_->horizontalHeader()->setSectionResizeMode(StateColumn, QHeaderView::Stretch);
        table_->setColumnWidth(StartColumn, 90);
        table_->setColumnWidth(LengthColumn, 90);
        // itemChanged comes for texts set by code as well as for typed ones, so ShowRow and
        // ShowRows block the table's signals; otherwise a redraw would be handed to the model as
        // typing.
        connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { Typed(item); });
        connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { ShowQueue(); });

        note_ = new QLabel(this);
        note_->setObjectName(QStringLiteral("note"));
        note_->setTextFormat(Qt::PlainText);
        bar_ = new QProgressBar(this);
        bar_->setObjectName(QStringLiteral("bar"));
        bar_->setFormat(QStringLiteral("%v / %m"));
        left_ = new QLabel(this);
        left_->setObjectName(QStringLiteral("left"));
        left_->setTextFormat(Qt::PlainText);

        remove_ = Button(kRemoveButtonText, "remove", [this] { model_.Remove(SelectedRow()); });
        cancel_ = Button(kCancelMovieButtonText, "cancel", [this] { model_.CancelRunning(); });
        stop_ = Button(kStopButtonText, "stop", [this] { model_.Stop(); });
        start_ = Button(kStartButtonText, "start", [this] { Start(); });
        settings_ = Button(kQueueSettingsButtonText, "settings", [this] { OpenSettings(); });
        close_ = Button(kCloseButtonText, "close", [this] { close(); });

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(remove_);
        buttons->addWidget(settings_);
        buttons->addStretch(1);
        buttons->addWidget(start_);
        buttons->addWidget(cancel_);
        buttons->addWidget(stop_);
        buttons->addWidget(close_);
        auto* progress = new QHBoxLayout;
        progress->addWidget(bar_, 1);
        progress->addWidget(left_);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(table_, 1);
        layout->addWidget(note_);
        layout->addLayout(progress);
        layout->addLayout(buttons);

        // Added only once the table and buttons exist, since the model tells of new rows through
        // ShowRows, and selecting a row calls ShowQueue, which sets the buttons and the bar.
        for (const CString& movie : request.movies)
            model_.Add(movie.str());
        if (!model_.Rows().empty())
            table_->selectRow(0);
        ShowQueue();
    }

    void ShowOver(QWidget* owner)
    {
        if (owner != nullptr) {
            QWidget* top = owner->window();
            // Asking for the id makes Qt create the native window now; before that windowHandle()
            // is null and no transient parent could be set.
            winId();
            if (windowHandle() != nullptr && top->windowHandle() != nullptr)
                windowHandle()->setTransientParent(top->windowHandle());
            // Centre on centre: with the window at 720 by 360, rect().center() is (359, 179), so
            // an owner centred on (800, 500) puts the corner at (441, 321).
            move(top->geometry().center() - rect().center());
        }
    }

protected:
    // The close box, Esc and 閉じる(Close): a running queue stops, and the
    // window goes once its movie's tools are gone.
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event keeps the dialog open while Run is still on the call stack below this
        // handler; Start closes it after Run returns.
        if (model_.Running()) {
            model_.Close();
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
    void reject() override
    {
        // Esc comes here without a close event, so the same check is needed; when the queue is
        // idle, QDialog::closeEvent also ends up here and passes through.
        if (model_.Running()) {
            model_.Close();
            return;
        }
        QDialog::reject();
    }

private:
    QPushButton* Button(const char16_t* text, const char* name, std::function<void()> action)
    {
        auto* button = new QPushButton(Text(text), this);
        button->setObjectName(QString::fromLatin1(name));
        // Buttons in a QDialog are auto-default, so Enter pressed elsewhere in the window could
        // click one, such as Remove.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, std::move(action));
        return button;
    }

    int SelectedRow() const
    {
        // Whole rows are selected, one at a time, so the first selected item names the row; -1
        // stands for no selection.
        const QList<QTableWidgetItem*> selected = table_->selectedItems();
        return selected.isEmpty() ? -1 : selected.front()->row();
    }

    void Start()
    {
        // Returns when no row waits or the queue is stopped; nested event loops serve the other
        // buttons meanwhile. A wish to close, made during the run, is carried out just below.
        model_.Run(jobs_);
        if (model_.Closed())
            QDialog::reject();
    }

    void OpenSettings()
    {
        const int row = SelectedRow();
        if (row < 0 || !request_.openSettings)
            return;
        const QueueRow& shown = model_.Rows()[static_cast<std::size_t>(row)];
        request_.openSettings(this, CString(shown.movie.c_str()), RangeOf(shown));
    }

    void Typed(QTableWidgetItem* item)
    {
        const int row = item->row();
        const std::u16string typed = item->text().toStdU16String();
        // An edit in the movie or state column has no setter and gives no refusal; an accepted
        // text clears the note left by an earlier one.
        const std::optional<std::u16string> refusal = item->column() == StartColumn ? model_.SetStart(row, typed)
                                                      : item->column() == LengthColumn ? model_.SetLength(row, typed)
                                                                                       : std::nullopt;
        note_->setText(refusal ? Text(*refusal) : QString());
        if (refusal)
            ShowRow(row);  // the text the row keeps
    }

    // --- QueueView ---
    void ShowRows() override
    {
        const QSignalBlocker quiet(table_);
        table_->setRowCount(static_cast<int>(model_.Rows().size()));
        for (int row = 0; row < table_->rowCount(); ++row) {
            for (int column = 0; column < Columns; ++column)
                if (table_->item(row, column) == nullptr)
                    table_->setItem(row, column, new QTableWidgetItem);
            ShowRow(row);
        }
    }

    void ShowRow(int index) override
    {
        const QSignalBlocker quiet(table_);
        const QueueRow& row = model_.Rows()[static_cast<std::size_t>(index)];
        // Asked anew at each redraw, so a row loses its editable cells once it converts and gets
        // them back if Stop returns it to waiting.
        const bool editable = model_.Removable(index);
        const QString texts[Columns] = {Text(MovieText(row)), Text(row.start), Text(row.length), Text(StateText(row))};
        for (int column = 0; column < Columns; ++column) {
            QTableWidgetItem* item = table_->item(index, column);
            if (item == nullptr)
                continue;
            item->setText(texts[column]);
            // What a narrow column cuts: the movie's whole path, a long reason.
            item->setToolTip(column == MovieColumn ? Text(row.movie) : texts[column]);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (editable && (column == StartColumn || column == LengthColumn))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
        }
    }

    void ShowQueue() override
    {
        const int selected = SelectedRow();
        remove_->setEnabled(model_.Removable(selected));
        cancel_->setEnabled(model_.Running());
        stop_->setEnabled(model_.Running());
        start_->setEnabled(model_.Startable());
        settings_->setEnabled(selected >= 0 && request_.openSettings);
        if (const std::optional<int> running = model_.RunningRow()) {
            const JobProgress& progress = model_.Rows()[static_cast<std::size_t>(*running)].progress;
            // Without a total the range 0 to 0 makes Qt show a busy bar. With a total of 300, a
            // frame of 305 is shown as 300, since QProgressBar ignores values outside its range.
            if (progress.frames > 0) {
                bar_->setRange(0, progress.frames);
                bar_->setValue(std::min(progress.frame, progress.frames));
            } else {
                bar_->setRange(0, 0);
            }
        } else {
            // Range 0 to 1 rather than 0 to 0, which would show the idle queue as busy.
            bar_->setRange(0, 1);
            bar_->setValue(0);
        }
        left_->setText(Text(model_.TimeLeftText()));
    }

    // Held by reference: the request must outlive the window, as it does in RunQueueWindow, where
    // the window is a local.
    const QueueWindowRequest& request_;
    QueueModel model_;
    MovieQueueJobs jobs_;

    QTableWidget* table_ = nullptr;
    QLabel* note_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* left_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* settings_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace

bool HasQueueWindow() { return true; }

void RunQueueWindow(HWND owner, const QueueWindowRequest& request)
{
    QueueWindowWidget window(request);
    window.ShowOver(owner);
    window.exec();
}
