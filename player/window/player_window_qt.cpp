#include "player_window_qt.h"

#include "frame_pixels.h"
#include "frame_places.h"
#include "frame_view.h"
#include "native_path.h"
#include "output_file.h"
#include "player_texts.h"
#include "png_writing.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProxyStyle>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The playback timer only asks the clock; a few milliseconds keep each
// frame within a small part of its 33 ms.
constexpr int kTickMilliseconds = 5;

// Room a window manager takes around the window (title bar, borders),
// which is not known before the window is shown.
constexpr int kDecorationWidth = 16;
constexpr int kDecorationHeight = 48;

// Between two files side by side: enough that the two black fields read
// as two pictures, not one wide one.
constexpr int kCompareGap = 12;

// A click on the slider's groove goes to the frame under it, as in the
// players users know, instead of a page of frames toward it.
class JumpingSliderStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton | Qt::MiddleButton;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QToolButton* buttonFor(QAction* action)
{
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    // The keys belong to the window's shortcuts: a focused button would
    // take Space for itself.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A name the system gave (a path's bytes) as Qt shows it.
QString shownName(const std::string& bytes)
{
    return shownPath(bytes);
}

QKeySequence sequenceOf(const KeyPress& key)
{
    int code = 0;
    switch (key.key) {
    case static_cast<char32_t>(NamedKey::Home): code = Qt::Key_Home; break;
    case static_cast<char32_t>(NamedKey::End): code = Qt::Key_End; break;
    case static_cast<char32_t>(NamedKey::Left): code = Qt::Key_Left; break;
    case static_cast<char32_t>(NamedKey::Right): code = Qt::Key_Right; break;
    case static_cast<char32_t>(NamedKey::Escape): code = Qt::Key_Escape; break;
    // Qt's codes of space, letters, digits, + - and = are their characters.
    default: code = static_cast<int>(key.key); break;
    }
    return QKeySequence(key.ctrl ? (Qt::CTRL | code) : QKeyCombination::fromCombined(code));
}

std::string localFileOf(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty())
        return {};
    return nativePathOf(data->urls().front());
}

QImage imageOf(const FrameRgb& rgb)
{
    ScreenPixels pixels{};
    toScreenPixels(rgb, pixels);
    return QImage(reinterpret_cast<const uchar*>(pixels.data()), kFrameWidth, kFrameHeight, kFrameWidth * 4,
                  QImage::Format_RGB32)
        .copy();
}

}  // namespace

PlayerWindow::PlayerWindow(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<SoundOutput> sound,
                           QWidget* parent)
    : QMainWindow(parent), PlaybackCore(std::move(clock), std::move(sound))
{
    setWindowTitle(QStringLiteral("Moxplay"));
    setAcceptDrops(true);
    buildActions();
    buildWidgets();
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    followCore();
    view_->showText(text(emptyWindowText()));
    setZoom(fittingZoom());
    updateControls();
}

PlayerWindow::~PlayerWindow() = default;

void PlayerWindow::followCore()
{
    PlaybackCore::Events events;
    events.fileChanged = [this] {
        statusBar()->clearMessage();
        showFileFacts();
        if (comparedFile())
            nameLabel_->setText(shownName(fileNameOf(file()->path())));
    };
    events.reloaded = [this](std::uint64_t frame) {
        statusBar()->showMessage(text(reloadedText(fileNameOf(file()->path()), frame)));
    };
    events.frameChanged = [this] {
        showViews();
        updateControls();
    };
    events.playingChanged = [this] { showPlaying(); };
    events.fileLost = [this](const FileLoss& loss) { failFile(loss); };
    events.playingSilently = [this] { statusBar()->showMessage(text(silentText())); };
    events.compareViewChanged = [this] { showCompareView(true); };
    events.loopingChanged = [this] { actions_[Command::Loop]->setChecked(isLooping()); };
    setEvents(std::move(events));
}

void PlayerWindow::buildActions()
{
    for (const CommandEntry& entry : commandTable()) {
        auto* action = new QAction(text(entry.text), this);
        QList<QKeySequence> keys;
        for (const KeyPress& key : entry.keys)
            if (key.key != 0)
                keys.append(sequenceOf(key));
        action->setShortcuts(keys);
        if (*entry.tip != '\0')
            action->setToolTip(text(entry.tip));
        addAction(action);
        actions_[entry.command] = action;
        if (entry.command == Command::Loop) {
            action->setCheckable(true);
            connect(action, &QAction::toggled, this, [this](bool loop) { setLooping(loop); });
        } else {
            connect(action, &QAction::triggered, this, [this, command = entry.command] { perform(command); });
        }
    }
}

void PlayerWindow::perform(Command command)
{
    switch (command) {
    case Command::Open: chooseFile(); break;
    case Command::PlayPause: togglePlay(); break;
    case Command::First: goFirst(); break;
    case Command::Back: stepBack(); break;
    case Command::Forward: stepForward(); break;
    case Command::Last: goLast(); break;
    case Command::Loop: setLooping(!isLooping()); break;
    case Command::ZoomOut: zoomOut(); break;
    case Command::ZoomIn: zoomIn(); break;
    case Command::SaveFrame: chooseSaveFrame(); break;
    case Command::Layout: switchLayout(); break;
    case Command::Difference: toggleDifference(); break;
    case Command::Flip: flip(); break;
    case Command::DeviceSize: toggleDeviceSize(); break;
    case Command::Close: close(); break;
    }
}

void PlayerWindow::buildWidgets()
{
    view_ = new FrameView;
    comparedView_ = new FrameView;
    comparedView_->hide();
    for (QLabel** label : {&nameLabel_, &comparedNameLabel_}) {
        *label = new QLabel;
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->setContentsMargins(0, 4, 0, 2);
        (*label)->hide();
    }

    slider_ = new QSlider(Qt::Horizontal);
    slider_->setFocusPolicy(Qt::NoFocus);
    auto* sliderStyle = new JumpingSliderStyle(QApplication::style()->name());
    sliderStyle->setParent(slider_);
    slider_->setStyle(sliderStyle);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (hasFile() && static_cast<std::uint64_t>(value) != currentFrame())
            seek(static_cast<std::uint64_t>(value));
    });
    // Scrubbing holds playback while the handle is held.
    connect(slider_, &QSlider::sliderPressed, this, [this] {
        scrubbing_ = true;
        wasPlaying_ = isPlaying();
        pause();
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        scrubbing_ = false;
        if (wasPlaying_)
            play();
    });

    counter_ = new QLabel;
    counter_->setTextFormat(Qt::PlainText);
    zoomLabel_ = new QLabel;
    zoomLabel_->setAlignment(Qt::AlignCenter);
    zoomLabel_->setMinimumWidth(zoomLabel_->fontMetrics().horizontalAdvance(QStringLiteral("88×")));

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(6, 4, 6, 4);
    for (Command command : buttonRow()) {
        if (command == Command::Loop)
            controls->addStretch(1);
        QToolButton* button = buttonFor(actions_[command]);
        if (command == Command::PlayPause) {
            // As wide as the wider of its words, so that the row keeps its place.
            int widest = 0;
            for (const QString& word : {text(entryOf(command).text), text(pauseText())}) {
                actions_[command]->setText(word);
                widest = std::max(widest, button->sizeHint().width());
            }
            button->setMinimumWidth(widest);
        }
        controls->addWidget(button);
        if (command == Command::Last)
            controls->addWidget(counter_);
        if (command == Command::ZoomOut)
            controls->addWidget(zoomLabel_);
    }

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    framesRow_ = new QHBoxLayout;
    framesRow_->setSpacing(0);
    // Each side under its file's name, when there are two.
    for (const auto& [label, view] : {std::pair{nameLabel_, view_}, std::pair{comparedNameLabel_, comparedView_}}) {
        auto* side = new QVBoxLayout;
        side->setSpacing(0);
        side->addWidget(label);
        side->addWidget(view, 1);
        framesRow_->addLayout(side, 1);
    }
    column->addLayout(framesRow_, 1);
    // The slider has a row of its own, as wide as the window.
    auto* sliderRow = new QHBoxLayout;
    sliderRow->setContentsMargins(6, 4, 6, 0);
    sliderRow->addWidget(slider_);
    column->addLayout(sliderRow);
    column->addLayout(controls);
    setCentralWidget(central);
    // The facts of the file stay in view beside passing messages.
    factsLabel_ = new QLabel;
    factsLabel_->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(factsLabel_);
    // The layout read, and a click (or Ctrl+L) reads the other: a user who
    // sees noise has something to try.
    statusBar()->addPermanentWidget(buttonFor(actions_[Command::Layout]));
}

int PlayerWindow::fittingZoom() const
{
    const qreal scale = devicePixelRatioF();
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return leastDefaultZoom(scale);
    const QSize room = screen->availableGeometry().size();
    // What the window needs besides the frames themselves.
    const int views = comparedView_->isVisibleTo(this) ? 2 : 1;
    const QSize framesHint(view_->sizeHint().width() * views, view_->sizeHint().height());
    const QSize chrome = sizeHint() - framesHint + QSize(kDecorationWidth, kDecorationHeight);
    return ::fittingZoom({room.width(), room.height()}, {chrome.width(), chrome.height()}, views, scale);
}

int PlayerWindow::zoom() const
{
    return view_->zoom();
}

QString PlayerWindow::counterText() const
{
    return counter_->text();
}

QString PlayerWindow::statusText() const
{
    return statusBar()->currentMessage();
}

QString PlayerWindow::factsText() const
{
    return factsLabel_->text();
}

QString PlayerWindow::layoutText() const
{
    return actions_.at(Command::Layout)->text();
}

bool PlayerWindow::openFile(const QString& path, std::optional<Layout> layout)
{
    return openNativeFile(nativePathOf(path), layout);
}

void PlayerWindow::showProblem(const std::string& problem)
{
    const QString message = shownName(problem);
    if (!hasFile())
        view_->showText(message);
    statusBar()->showMessage(message);
}

bool PlayerWindow::openNativeFile(const std::string& path, std::optional<Layout> layout)
{
    if (const auto problem = open(path, layout)) {
        showProblem(*problem);
        return false;
    }
    updateControls();
    play();
    return hasFile();
}

bool PlayerWindow::openComparedNativeFile(const std::string& path)
{
    // Beside nothing (the first file did not open) there is nothing to compare.
    if (!hasFile())
        return false;
    if (const auto problem = openCompared(path)) {
        statusBar()->showMessage(shownName(*problem));
        return false;
    }
    comparedView_->setZoom(view_->zoom());
    // Fitted once, at the zoom that fits both: a window first grown past
    // the screen at the old zoom may keep that size when the window
    // system's answer to it comes late.
    showCompareView(false);
    showTitle();
    setZoom(fittingZoom());
    return true;
}

void PlayerWindow::showTitle()
{
    const MoxFile* compared = comparedFile();
    setWindowTitle(shownName(titleText(fileNameOf(file()->path()),
                                       compared ? std::optional(fileNameOf(compared->path())) : std::nullopt)));
}

void PlayerWindow::showFileFacts()
{
    const MoxFile& shown = *file();
    showTitle();
    slider_->blockSignals(true);
    slider_->setRange(0, static_cast<int>(std::min<std::uint64_t>(shown.frames() - 1, INT32_MAX)));
    slider_->blockSignals(false);
    // As wide as the counter of the last frame from the start, so that the
    // window does not grow, and the picture move, while the file plays.
    counter_->setMinimumWidth(counter_->fontMetrics().horizontalAdvance(
        text(::counterText(shown.frames() - 1, shown.frames()))));
    factsLabel_->setText(shown.trailingBytes() > 0 ? text(trailingText(shown.trailingBytes())) : QString());
    actions_[Command::Layout]->setText(text(::layoutText(shown.layout(), shown.layoutGuessed())));
    actions_[Command::Layout]->setToolTip(text(layoutTip(shown.layout())));
    fitToContents();
}

void PlayerWindow::switchLayout()
{
    if (!hasFile())
        return;
    if (const auto problem = PlaybackCore::switchLayout()) {
        showProblem(*problem);
        return;
    }
    if (const MoxFile* shown = file())
        statusBar()->showMessage(text(layoutReadText(shown->layout(), shown->frames())));
}

void PlayerWindow::failFile(const FileLoss& loss)
{
    const QString message = shownName(lostText(loss));
    setWindowTitle(QStringLiteral("Moxplay"));
    factsLabel_->clear();
    actions_[Command::Layout]->setText(text(entryOf(Command::Layout).text));
    view_->showText(message);
    statusBar()->showMessage(message);
    updateControls();
}

// The places the core's compare view fills: A's (view_) and, side by side,
// B's (comparedView_).
void PlayerWindow::showViews()
{
    const std::vector<FramePlace> places = framePlaces(*this);
    const std::pair<FrameView*, QLabel*> shown[] = {{view_, nameLabel_}, {comparedView_, comparedNameLabel_}};
    for (std::size_t i = 0; i < places.size() && i < 2; ++i) {
        const FramePlace& place = places[i];
        if (place.frame != nullptr)
            shown[i].first->showFrame(imageOf(*place.frame));
        else if (!place.text.empty())
            shown[i].first->showText(shownName(place.text));
        shown[i].second->setText(shownName(place.name));
    }
}

void PlayerWindow::showCompareView(bool fit)
{
    const bool two = comparedFile() != nullptr;
    const bool sideBySide = compareView() == CompareView::SideBySide;
    nameLabel_->setVisible(two);
    comparedNameLabel_->setVisible(two && sideBySide);
    comparedView_->setVisible(two && sideBySide);
    framesRow_->setSpacing(two && sideBySide ? kCompareGap : 0);
    if (hasFile())
        showViews();
    updateControls();
    if (fit)
        fitToContents();
}

void PlayerWindow::toggleDifference()
{
    setCompareView(compareView() == CompareView::Difference ? CompareView::SideBySide : CompareView::Difference);
}

void PlayerWindow::toggleDeviceSize()
{
    setZoom(deviceSize_.next(zoom()));
}

void PlayerWindow::showPlaying()
{
    if (isPlaying())
        timer_.start();
    else
        timer_.stop();
    updateControls();
}

void PlayerWindow::updateControls()
{
    const bool open = hasFile();
    for (Command command : {Command::PlayPause, Command::Back, Command::Forward, Command::First, Command::Last,
                            Command::SaveFrame, Command::Layout})
        actions_[command]->setEnabled(open);
    slider_->setEnabled(open);
    actions_[Command::PlayPause]->setText(isPlaying() ? text(pauseText()) : text(entryOf(Command::PlayPause).text));
    if (open && !scrubbing_) {
        slider_->blockSignals(true);
        slider_->setValue(static_cast<int>(std::min<std::uint64_t>(currentFrame(), INT32_MAX)));
        slider_->blockSignals(false);
    }
    counter_->setText(open ? text(::counterText(currentFrame(), frameCount())) : QString());
    zoomLabel_->setText(text(zoomText(zoom())));
    const double scale = devicePixelRatioF();
    actions_[Command::ZoomIn]->setEnabled(zoom() < largestZoom(scale));
    actions_[Command::ZoomOut]->setEnabled(zoom() > kSmallestZoom);
    const bool two = open && comparedFile() != nullptr;
    actions_[Command::Difference]->setEnabled(two);
    actions_[Command::Flip]->setEnabled(two);
}

void PlayerWindow::zoomIn()
{
    setZoom(zoom() + 1);
}

void PlayerWindow::zoomOut()
{
    setZoom(zoom() - 1);
}

void PlayerWindow::setZoom(int zoom)
{
    view_->setZoom(clampedZoom(zoom, devicePixelRatioF()));
    comparedView_->setZoom(view_->zoom());
    updateControls();
    fitToContents();
}

void PlayerWindow::fitToContents()
{
    // The window follows the frame's and the controls' size unless the
    // user made it fill the screen. The window's layout keeps the central
    // widget's size hint from before until it is told that it changed:
    // without that, a smaller frame left the window at the size of the one
    // before, and a wider counter grew it only later.
    if (!isMaximized() && !isFullScreen()) {
        for (int i = 0; i < framesRow_->count(); ++i)
            if (QLayout* side = framesRow_->itemAt(i)->layout())
                side->invalidate();
        framesRow_->invalidate();
        centralWidget()->layout()->invalidate();
        centralWidget()->updateGeometry();
        layout()->activate();
        resize(sizeHint());
    }
}

void PlayerWindow::chooseFile()
{
    const QString start = hasFile() ? QFileInfo(shownName(file()->path())).absolutePath() : QString();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open a .mox file"), start,
                                                      tr(".mox files (*.mox);;All files (*)"));
    if (!path.isEmpty())
        openFile(path);
}

void PlayerWindow::chooseSaveFrame()
{
    if (!hasFile())
        return;
    pause();
    const QFileInfo info(shownName(file()->path()));
    const QString suggestion = info.absolutePath() + QLatin1Char('/')
                               + QString::fromStdString(frameFileName(info.completeBaseName().toStdString() + "-", currentFrame() + 1));
    QString path =
        QFileDialog::getSaveFileName(this, tr("Save the frame as a PNG file"), suggestion, tr("PNG pictures (*.png)"));
    if (path.isEmpty())
        return;
    // A name typed without ".png" gets it; the dialog asked about
    // replacing the name as typed, so a file of the new name is asked about
    // here.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".png");
        if (QFileInfo::exists(path)
            && QMessageBox::question(this, tr("Save the frame as a PNG file"),
                                     tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()))
                   != QMessageBox::Yes)
            return;
    }
    saveFrame(path);
}

bool PlayerWindow::saveFrame(const QString& path)
{
    if (!hasFile())
        return false;
    std::vector<std::uint8_t> png;
    if (!encodeFramePng(frame(), png)) {
        statusBar()->showMessage(text(unencodedText(path.toStdString())));
        return false;
    }
    OutputFile output(nativePathOf(path));
    if (!output.write(png.data(), png.size()) || !output.commit()) {
        statusBar()->showMessage(shownName(output.problem()));
        return false;
    }
    statusBar()->showMessage(text(savedText(currentFrame(), path.toStdString())));
    return true;
}

void PlayerWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFileOf(event->mimeData()).empty())
        event->acceptProposedAction();
}

void PlayerWindow::dropEvent(QDropEvent* event)
{
    const std::string path = localFileOf(event->mimeData());
    if (path.empty())
        return;
    event->acceptProposedAction();
    openNativeFile(path);
}

void PlayerWindow::closeEvent(QCloseEvent* event)
{
    pause();
    QMainWindow::closeEvent(event);
}

QString PlayerWindow::nameText() const
{
    return nameLabel_->isVisibleTo(this) ? nameLabel_->text() : QString();
}

QString PlayerWindow::comparedNameText() const
{
    return comparedNameLabel_->isVisibleTo(this) ? comparedNameLabel_->text() : QString();
}
