/*
 * Shows a PlaybackCore in a Qt window. Actions, the slider, drops and a timer call the core, and
 * the core answers through events that followCore() connects to the methods that redraw. The
 * widgets therefore hold no playback state of their own: updateControls() copies it from the core,
 * with the slider's signals blocked so that the copy does not come back as a seek. showViews()
 * chooses what each picture place holds for the compare view, and fitToContents() resizes the
 * window whenever the zoom, the facts or the views change.
 */
#include "player_window.h"

#include "frame_pixels.h"
#include "frame_view.h"
#include "native_path.h"
#include "output_file.h"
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
#include <cmath>

namespace {

// Zooms count device pixels a frame pixel; the largest and the least that
// the window starts at are these at a screen scale of 1, and grow with it.
constexpr int kSmallestZoom = 1;
constexpr int kLargestUnscaledZoom = 8;
constexpr int kLeastDefaultUnscaledZoom = 4;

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
        // The answer is a set of mouse buttons. QSlider moves its handle to the click when the
        // button pressed is in the set.
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton | Qt::MiddleButton;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QToolButton* buttonFor(QAction* action)
{
    // Has no parent yet; the layout or status bar it is added to gives it one. The button follows
    // its action's text, tip and enabled state, so later code changes the action only.
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    // The keys belong to the window's shortcuts: a focused button would
    // take Space for itself.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The counter under the picture for a frame (counted from 0) of a file.
QString counterFor(std::uint64_t frame, std::uint64_t frames)
{
    return PlayerWindow::tr("Frame %1 / %2   %3 / %4")
        .arg(frame + 1)
        .arg(frames)
        .arg(PlayerWindow::timeText(frame))
        .arg(PlayerWindow::timeText(frames));
}

std::string localFileOf(const QMimeData* data)
{
    // An empty string means that there is nothing to open, and both drag handlers test for it.
    // When several files are dropped, only the first is taken.
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty())
        return {};
    return nativePathOf(data->urls().front());
}

QString trailingText(std::uint64_t bytes)
{
    if (bytes == 1)
        return PlayerWindow::tr("1 byte after the last whole frame is left out");
    return PlayerWindow::tr("%1 bytes after the last whole frame are left out").arg(bytes);
}

}  // namespace

// The order matters: the buttons are made from the actions, so the actions come first, and the
// events and the zoom touch widgets that have to exist by then. The timer is only set up here;
// showPlaying() starts it.
PlayerWindow::PlayerWindow(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<SoundOutput> sound,
                           QWidget* parent)
    : QMainWindow(parent), core_(std::move(clock), std::move(sound))
{
    setWindowTitle(QStringLiteral("Moxplay"));
    setAcceptDrops(true);
    buildActions();
    buildWidgets();
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &PlayerWindow::tick);
    followCore();
    view_->showText(tr("Open a .mox file with Ctrl+O, or drop one here."));
    setZoom(fittingZoom());
    updateControls();
}

PlayerWindow::~PlayerWindow() = default;

// Connects the core's events to this window. An event left empty is skipped by the core; looping
// needs none here, because setLooping() brings the action into line itself.
void PlayerWindow::followCore()
{
    PlaybackCore::Events events;
    events.fileChanged = [this] {
        // Removes a message about the file before. On a reload the core tells fileChanged first
        // and reloaded after it, so the reload message is not wiped by this.
        statusBar()->clearMessage();
        showFileFacts();
        if (core_.comparedFile())
            nameLabel_->setText(nameOf(*core_.file()));
    };
    events.reloaded = [this](std::uint64_t frame) {
        statusBar()->showMessage(tr("%1 was replaced: reloaded at frame %2")
                                     .arg(QFileInfo(shownPath(core_.file()->path())).fileName())
                                     .arg(frame + 1));
    };
    events.frameChanged = [this] { showFrame(); };
    events.playingChanged = [this] { showPlaying(); };
    events.fileLost = [this](const FileLoss& loss) { failFile(loss); };
    events.playingSilently = [this] { statusBar()->showMessage(tr("No audio device: playing without sound")); };
    events.compareViewChanged = [this] { showCompareView(true); };
    core_.setEvents(std::move(events));
}

void PlayerWindow::buildActions()
{
    // Each action is added to the window itself, because a shortcut works only while its action
    // belongs to a widget, and several of these have no button.
    const auto make = [this](const QString& text, std::initializer_list<QKeySequence> keys, auto slot) {
        auto* action = new QAction(text, this);
        action->setShortcuts(QList<QKeySequence>(keys));
        addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    openAction_ = make(tr("Open…"), {QKeySequence::Open}, &PlayerWindow::chooseFile);
    playAction_ = make(tr("Play"), {Qt::Key_Space}, &PlayerWindow::togglePlay);
    firstAction_ = make(tr("|◀"), {Qt::Key_Home}, &PlayerWindow::goFirst);
    backAction_ = make(tr("◀|"), {Qt::Key_Left}, &PlayerWindow::stepBack);
    forwardAction_ = make(tr("|▶"), {Qt::Key_Right}, &PlayerWindow::stepForward);
    lastAction_ = make(tr("▶|"), {Qt::Key_End}, &PlayerWindow::goLast);
    zoomOutAction_ = make(tr("−"), {Qt::Key_Minus, QKeySequence::ZoomOut}, &PlayerWindow::zoomOut);
    zoomInAction_ = make(tr("+"), {Qt::Key_Plus, Qt::Key_Equal, QKeySequence::ZoomIn}, &PlayerWindow::zoomIn);
    saveAction_ = make(tr("Save frame…"), {QKeySequence::Save}, &PlayerWindow::chooseSaveFrame);
    layoutAction_ = make(tr("Layout"), {QKeySequence(Qt::CTRL | Qt::Key_L)}, &PlayerWindow::switchLayout);
    differenceAction_ = make(tr("Difference"), {Qt::Key_D}, &PlayerWindow::toggleDifference);
    flipAction_ = make(tr("Flip"), {Qt::Key_F}, &PlayerWindow::flip);
    deviceSizeAction_ = make(tr("1×"), {Qt::Key_1}, &PlayerWindow::toggleDeviceSize);
    closeAction_ = make(tr("Close"), {Qt::Key_Escape, QKeySequence(Qt::CTRL | Qt::Key_Q)}, &QWidget::close);

    loopAction_ = new QAction(tr("Loop"), this);
    loopAction_->setCheckable(true);
    loopAction_->setShortcut(Qt::Key_L);
    addAction(loopAction_);
    // Connected to toggled, not triggered, so that a change made by code through setChecked()
    // reaches the core like a click does.
    connect(loopAction_, &QAction::toggled, this, &PlayerWindow::setLooping);

    firstAction_->setToolTip(tr("First frame (Home)"));
    backAction_->setToolTip(tr("One frame back (Left)"));
    forwardAction_->setToolTip(tr("One frame forward (Right)"));
    lastAction_->setToolTip(tr("Last frame (End)"));
    playAction_->setToolTip(tr("Play or pause (Space)"));
    loopAction_->setToolTip(tr("Loop (L)"));
    zoomOutAction_->setToolTip(tr("Zoom out (-)"));
    zoomInAction_->setToolTip(tr("Zoom in (+)"));
    openAction_->setToolTip(tr("Open a .mox file (Ctrl+O)"));
    saveAction_->setToolTip(tr("Save the frame shown as a PNG file (Ctrl+S)"));
}

// Creates the widgets and nests their layouts: the frames' row on top, then the slider, then the
// buttons. Both picture places are made at once, the second hidden until a file is compared.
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
    // Given the name of the application's style, the proxy creates a base style of its own; given
    // the style object, it would take ownership of the one the application uses. setStyle() does
    // not take ownership either, so the slider is made the parent.
    auto* sliderStyle = new JumpingSliderStyle(QApplication::style()->name());
    sliderStyle->setParent(slider_);
    slider_->setStyle(sliderStyle);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // The comparison drops a value that is already the frame shown, which would otherwise be
        // read a second time.
        if (core_.hasFile() && static_cast<std::uint64_t>(value) != core_.currentFrame())
            seek(static_cast<std::uint64_t>(value));
    });
    // Scrubbing holds playback while the handle is held.
    connect(slider_, &QSlider::sliderPressed, this, [this] {
        scrubbing_ = true;
        // Has to be taken before pause(), which clears the playing state it asks for.
        wasPlaying_ = core_.isPlaying();
        pause();
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        scrubbing_ = false;
        // Playback resumes from the frame the handle was left at. Released at the last frame, it
        // starts from the first, as play() does there.
        if (wasPlaying_)
            play();
    });

    counter_ = new QLabel;
    counter_->setTextFormat(Qt::PlainText);
    zoomLabel_ = new QLabel;
    zoomLabel_->setAlignment(Qt::AlignCenter);
    // Sized for two digits, so the buttons beside it do not shift when the zoom passes from 9 to
    // 10.
    zoomLabel_->setMinimumWidth(zoomLabel_->fontMetrics().horizontalAdvance(QStringLiteral("88×")));

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(6, 4, 6, 4);
    controls->addWidget(buttonFor(openAction_));
    controls->addWidget(buttonFor(firstAction_));
    controls->addWidget(buttonFor(backAction_));
    QToolButton* playButton = buttonFor(playAction_);
    // As wide as the wider of its words, so that the row keeps its place.
    int widest = 0;
    // Tries both words on the real button, because the width depends on its style and font. This
    // leaves "Pause" as the text until the constructor's updateControls() puts the right word
    // back.
    for (const QString& word : {tr("Play"), tr("Pause")}) {
        playAction_->setText(word);
        widest = std::max(widest, playButton->sizeHint().width());
    }
    playButton->setMinimumWidth(widest);
    controls->addWidget(playButton);
    controls->addWidget(buttonFor(forwardAction_));
    controls->addWidget(buttonFor(lastAction_));
    controls->addWidget(counter_);
    controls->addStretch(1);
    controls->addWidget(buttonFor(loopAction_));
    controls->addWidget(buttonFor(zoomOutAction_));
    controls->addWidget(zoomLabel_);
    controls->addWidget(buttonFor(zoomInAction_));
    controls->addWidget(buttonFor(saveAction_));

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
    statusBar()->addPermanentWidget(buttonFor(layoutAction_));
}

int PlayerWindow::largestZoom() const
{
    // Scaled so that a frame keeps about the same size to the eye: a ratio of 1.25 gives 10, a
    // ratio of 2 gives 16.
    return static_cast<int>(std::lround(kLargestUnscaledZoom * devicePixelRatioF()));
}

// Tries zooms from the largest down and returns the first at which the whole window fits the
// screen's free area. At a scale of 1 it tries 8, 7, 6 and 5, then returns 4 without testing it,
// so on a small screen the window may still be larger than the room. The number of views is
// counted with isVisibleTo(), which also works before the window is shown.
int PlayerWindow::fittingZoom() const
{
    const int least = static_cast<int>(std::lround(kLeastDefaultUnscaledZoom * devicePixelRatioF()));
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return least;
    const QSize room = screen->availableGeometry().size();
    // What the window needs besides the frames themselves.
    const int views = comparedView_->isVisibleTo(this) ? 2 : 1;
    // Taken at the present zoom, since the window's size hint below includes the frames at that
    // zoom. Subtracting one from the other leaves only the controls, name labels and gap, which do
    // not grow with the zoom.
    const QSize framesHint(view_->sizeHint().width() * views, view_->sizeHint().height());
    const QSize chrome = sizeHint() - framesHint + QSize(kDecorationWidth, kDecorationHeight);
    for (int zoom = largestZoom(); zoom > least; --zoom) {
        const QSize frame = FrameView::sizeFor(zoom, devicePixelRatioF());
        const QSize needed = QSize(frame.width() * views, frame.height()) + chrome;
        if (needed.width() <= room.width() && needed.height() <= room.height())
            return zoom;
    }
    return least;
}

int PlayerWindow::zoom() const
{
    return view_->zoom();
}

QString PlayerWindow::timeText(std::uint64_t frames)
{
    // Half the divisor is added to round to the nearest millisecond: 2 frames are 66.67 ms and
    // become 67. 1800 frames give "1:00.000".
    const std::uint64_t millis = (frames * 1000 + kFramesPerSecond / 2) / kFramesPerSecond;
    const std::uint64_t seconds = millis / 1000;
    const QString fraction = QStringLiteral("%1.%2")
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                 .arg(millis % 1000, 3, 10, QLatin1Char('0'));
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(fraction);
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')).arg(fraction);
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
    return layoutAction_->text();
}

bool PlayerWindow::openFile(const QString& path, std::optional<Layout> layout)
{
    return openNativeFile(nativePathOf(path), layout);
}

// Opens a file and plays it at once. If opening fails, a file already shown stays on screen and
// only the status bar carries the message; with no file, the message also takes the picture's
// place.
bool PlayerWindow::openNativeFile(const std::string& path, std::optional<Layout> layout)
{
    if (const auto problem = core_.open(path, layout)) {
        const QString message = shownPath(*problem);
        if (!core_.hasFile())
            view_->showText(message);
        statusBar()->showMessage(message);
        return false;
    }
    updateControls();
    play();
    // Not simply true: the file can open and still be lost when its first picture is read, and
    // then failFile() has already said so.
    return core_.hasFile();
}

// Call it with a first file open, because the title and the name over the left picture are read
// from that file. The core tells no event for a compared file, so the views, title and size are
// brought up to date here.
bool PlayerWindow::openComparedNativeFile(const std::string& path)
{
    if (const auto problem = core_.openCompared(path)) {
        statusBar()->showMessage(shownPath(*problem));
        return false;
    }
    // The size hints that fittingZoom() works with assume that both places stand at the same zoom.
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
    const QString name = QFileInfo(shownPath(core_.file()->path())).fileName();
    // Both names are passed in one arg() call, so a "%2" inside the first file's name is not taken
    // for the place of the second.
    if (const MoxFile* compared = core_.comparedFile())
        setWindowTitle(tr("%1 | %2 — Moxplay").arg(name, QFileInfo(shownPath(compared->path())).fileName()));
    else
        setWindowTitle(tr("%1 — Moxplay").arg(name));
}

namespace {

QImage imageOf(const FrameRgb& rgb)
{
    ScreenPixels pixels{};
    toScreenPixels(rgb, pixels);
    // A QImage made over a buffer does not own it, and this buffer ends with the function; copy()
    // gives the image pixels of its own. The fourth size is the length of a row in bytes, at 4
    // bytes a pixel.
    return QImage(reinterpret_cast<const uchar*>(pixels.data()), kFrameWidth, kFrameHeight, kFrameWidth * 4,
                  QImage::Format_RGB32)
        .copy();
}

}  // namespace

// The compared file at the first file's frame; where it has no such frame
// (it is shorter), it says so in its place.
void PlayerWindow::showComparedFrame()
{
    showComparedFrameIn(*comparedView_);
}

// Shows B's picture, or the reason there is none, in the place given: its own view when side by
// side, A's view for a flip or for a difference that cannot be shown.
void PlayerWindow::showComparedFrameIn(FrameView& place)
{
    const MoxFile* compared = core_.comparedFile();
    const ComparedFrame& shown = core_.comparedFrame();
    switch (shown.state) {
    case ComparedFrame::State::None:
        return;
    case ComparedFrame::State::Beyond:
        // The plural form is chosen by an int, so the 64-bit count is capped before the conversion
        // instead of wrapping to a negative number.
        place.showText(tr("%1 has %n frame(s)", nullptr, static_cast<int>(std::min<std::uint64_t>(compared->frames(), INT32_MAX)))
                                    .arg(QFileInfo(shownPath(compared->path())).fileName()));
        return;
    case ComparedFrame::State::Unreadable:
        place.showText(shownPath(shown.problem));
        return;
    case ComparedFrame::State::Shown:
        place.showFrame(imageOf(shown.rgb));
        return;
    }
}

// Brings over what belongs to the file as a whole and changes only when another is opened,
// reloaded or read in the other layout. The core calls it before the new picture is read, so it
// touches no picture.
void PlayerWindow::showFileFacts()
{
    const MoxFile& file = *core_.file();
    showTitle();
    // A shorter range can move the slider's value, and valueChanged would then seek in the core
    // while it is still changing files.
    slider_->blockSignals(true);
    // Positions are frames counted from 0, so 300 frames give 0 to 299. The slider works in int,
    // hence the cap.
    slider_->setRange(0, static_cast<int>(std::min<std::uint64_t>(file.frames() - 1, INT32_MAX)));
    slider_->blockSignals(false);
    // As wide as the counter of the last frame from the start, so that the
    // window does not grow, and the picture move, while the file plays.
    counter_->setMinimumWidth(
        counter_->fontMetrics().horizontalAdvance(counterFor(file.frames() - 1, file.frames())));
    // An empty text when nothing trails, so the note of the file before does not stay.
    factsLabel_->setText(file.trailingBytes() > 0 ? trailingText(file.trailingBytes()) : QString());
    layoutAction_->setText(file.layoutGuessed() ? tr("Layout: %1 (a guess)").arg(QString::fromLatin1(layoutName(file.layout())))
                                                : tr("Layout: %1").arg(QString::fromLatin1(layoutName(file.layout()))));
    layoutAction_->setToolTip(tr("Read the file as %1 instead (Ctrl+L)")
                                  .arg(QString::fromLatin1(layoutName(otherLayout(file.layout())))));
    fitToContents();
}

void PlayerWindow::switchLayout()
{
    if (!core_.hasFile())
        return;
    if (const auto problem = core_.switchLayout()) {
        const QString message = shownPath(*problem);
        // The core keeps the old file if the other layout does not open, and then its picture
        // stays in view.
        if (!core_.hasFile())
            view_->showText(message);
        statusBar()->showMessage(message);
        return;
    }
    // Reading the frame again can lose the file even after a successful switch; failFile() has
    // then set the message, which is left alone. Otherwise this comes after fileChanged cleared
    // the status bar, so it stays visible.
    if (const MoxFile* file = core_.file())
        statusBar()->showMessage(
            tr("Read as %1: %2 frames").arg(QString::fromLatin1(layoutName(file->layout()))).arg(file->frames()));
}

// By the time this is called the core has let go of the file, so the name and reason come from
// loss. updateControls() then finds no file and disables what needs one.
void PlayerWindow::failFile(const FileLoss& loss)
{
    const QString message = loss.gone
                                ? tr("%1: is gone: it was deleted or replaced while it was open").arg(shownPath(loss.text))
                                : shownPath(loss.text);
    setWindowTitle(QStringLiteral("Moxplay"));
    factsLabel_->clear();
    layoutAction_->setText(tr("Layout"));
    view_->showText(message);
    statusBar()->showMessage(message);
    updateControls();
}

// Runs for each frame shown while playing, so it redraws the places and controls but leaves the
// window's size alone.
void PlayerWindow::showFrame()
{
    showViews();
    updateControls();
}

QString PlayerWindow::nameOf(const MoxFile& file)
{
    return QFileInfo(shownPath(file.path())).fileName();
}

// What each place shows in the compare view chosen: A and B side by side,
// their difference in A's place, or one of them in A's place.
void PlayerWindow::showViews()
{
    const ComparedFrame& compared = core_.comparedFrame();
    const bool comparedShown = compared.state == ComparedFrame::State::Shown;
    switch (core_.compareView()) {
    case CompareView::SideBySide:
        view_->showFrame(imageOf(core_.frame()));
        showComparedFrame();
        break;
    case CompareView::Difference:
        // The core computes a difference only when both pictures were read. In the other states
        // its buffer still holds an earlier one, so the reason is shown instead.
        if (comparedShown)
            view_->showFrame(imageOf(core_.differenceFrame()));
        else
            showComparedFrameIn(*view_);
        break;
    case CompareView::Flip:
        // When B has no picture at this frame, the flip shows the reason in A's place, so the user
        // can still tell the two sides apart.
        if (!core_.flipShowsCompared())
            view_->showFrame(imageOf(core_.frame()));
        else
            showComparedFrameIn(*view_);
        break;
    }
}

// Arranges labels and places for the compare view and fills them. Pass false for fit when a
// setZoom() follows, which fits the window itself; otherwise the window would be resized twice.
void PlayerWindow::showCompareView(bool fit)
{
    const MoxFile* compared = core_.comparedFile();
    const bool two = compared != nullptr;
    const bool sideBySide = core_.compareView() == CompareView::SideBySide;
    nameLabel_->setVisible(two);
    comparedNameLabel_->setVisible(two && sideBySide);
    comparedView_->setVisible(two && sideBySide);
    // The spacing goes back to 0 for a single place, so that no empty strip is left beside the
    // picture.
    framesRow_->setSpacing(two && sideBySide ? kCompareGap : 0);
    if (two) {
        const QString a = nameOf(*core_.file());
        const QString b = nameOf(*compared);
        comparedNameLabel_->setText(b);
        switch (core_.compareView()) {
        case CompareView::SideBySide:
            nameLabel_->setText(a);
            break;
        case CompareView::Difference:
            nameLabel_->setText(tr("|%1 − %2| × %3").arg(a, b).arg(kDifferenceGain));
            break;
        case CompareView::Flip:
            nameLabel_->setText(core_.flipShowsCompared() ? tr("B: %1").arg(b) : tr("A: %1").arg(a));
            break;
        }
    }
    if (core_.hasFile())
        showViews();
    updateControls();
    if (fit)
        fitToContents();
}

// From the flip view this goes to the difference, and only from the difference back to side by
// side. The core's event does the redrawing.
void PlayerWindow::toggleDifference()
{
    core_.setCompareView(core_.compareView() == CompareView::Difference ? CompareView::SideBySide
                                                                        : CompareView::Difference);
}

void PlayerWindow::flip()
{
    core_.flip();
}

// Goes to the smallest zoom and back: from 6 to 1, then to 6 again. If 1 was reached by zooming
// out and no zoom was remembered, the command does nothing.
void PlayerWindow::toggleDeviceSize()
{
    if (zoom() != kSmallestZoom) {
        zoomBeforeDeviceSize_ = zoom();
        setZoom(kSmallestZoom);
    } else if (zoomBeforeDeviceSize_ > 0) {
        setZoom(zoomBeforeDeviceSize_);
    }
}

// The timer runs only while the core plays, so a paused window does no work. The core tells this
// event for pauses of its own too, such as at the end of the file.
void PlayerWindow::showPlaying()
{
    if (core_.isPlaying())
        timer_.start();
    else
        timer_.stop();
    updateControls();
}

// Copies the state of the core and the zoom into the controls. It can be called at any time, with
// or without a file, and changes nothing in the core.
void PlayerWindow::updateControls()
{
    const bool open = core_.hasFile();
    const std::uint64_t frames = frameCount();
    for (QAction* action :
         {playAction_, backAction_, forwardAction_, firstAction_, lastAction_, saveAction_, layoutAction_})
        action->setEnabled(open);
    slider_->setEnabled(open);
    playAction_->setText(core_.isPlaying() ? tr("Pause") : tr("Play"));
    // While the handle is held its place belongs to the user, so it is not written. At other times
    // the signals are blocked, since setValue() would otherwise call seek() through valueChanged.
    if (open && !scrubbing_) {
        slider_->blockSignals(true);
        slider_->setValue(static_cast<int>(std::min<std::uint64_t>(core_.currentFrame(), INT32_MAX)));
        slider_->blockSignals(false);
    }
    counter_->setText(open ? counterFor(core_.currentFrame(), frames) : QString());
    zoomLabel_->setText(QStringLiteral("%1×").arg(zoom()));
    // The zoom actions are disabled at the same limits that setZoom() clamps to.
    zoomInAction_->setEnabled(zoom() < largestZoom());
    // The core keeps the compared file when the first one is lost, so both are asked for here.
    const bool two = core_.hasFile() && core_.comparedFile() != nullptr;
    differenceAction_->setEnabled(two);
    flipAction_->setEnabled(two);
    zoomOutAction_->setEnabled(zoom() > kSmallestZoom);
}

// This and the short methods that follow only pass the command on. The core ignores what does not
// apply, such as a seek without a file, and its events bring the result back to the widgets.
void PlayerWindow::tick()
{
    core_.tick();
}

void PlayerWindow::togglePlay()
{
    core_.togglePlay();
}

void PlayerWindow::play()
{
    core_.play();
}

void PlayerWindow::pause()
{
    core_.pause();
}

void PlayerWindow::seek(std::uint64_t frame)
{
    core_.seek(frame);
}

void PlayerWindow::stepBack()
{
    core_.stepBack();
}

void PlayerWindow::stepForward()
{
    core_.stepForward();
}

void PlayerWindow::goFirst()
{
    core_.goFirst();
}

void PlayerWindow::goLast()
{
    core_.goLast();
}

void PlayerWindow::setLooping(bool loop)
{
    core_.setLooping(loop);
    // setChecked() sends toggled, which calls this method again. The second call finds the action
    // and value equal and ends there; the core likewise tells nothing for an unchanged value.
    if (loopAction_->isChecked() != loop)
        loopAction_->setChecked(loop);
}

void PlayerWindow::zoomIn()
{
    // Needs no limit of its own: one step too far is clamped by setZoom().
    setZoom(zoom() + 1);
}

void PlayerWindow::zoomOut()
{
    setZoom(zoom() - 1);
}

// The one way to change the zoom of both places after start-up, apart from the preparation for a
// compared file. It also fits the window, so callers need not.
void PlayerWindow::setZoom(int zoom)
{
    view_->setZoom(std::clamp(zoom, kSmallestZoom, largestZoom()));
    // Takes the zoom from the first view, after clamping, so that the two places cannot differ.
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
        // Invalidated from the inside out: each side, the row, then the column. A cached hint left
        // at one level would be reported upward again, and activate() has to renew the window's
        // layout before sizeHint() is read.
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
    const QString start = core_.hasFile() ? QFileInfo(shownPath(core_.file()->path())).absolutePath() : QString();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open a .mox file"), start,
                                                      tr(".mox files (*.mox);;All files (*)"));
    // The dialog returns an empty path when it is cancelled.
    if (!path.isEmpty())
        openFile(path);
}

void PlayerWindow::chooseSaveFrame()
{
    if (!core_.hasFile())
        return;
    // The dialog keeps handling events, timers included. Without the pause, playback would go on
    // behind it and the frame saved would not be the one named in the suggestion.
    pause();
    const QFileInfo info(shownPath(core_.file()->path()));
    // Proposes the file's own folder and its name without the last extension. The frame is
    // numbered from 1, as in the counter.
    const QString suggestion = info.absolutePath() + QLatin1Char('/')
                               + QString::fromStdString(frameFileName(info.completeBaseName().toStdString() + "-", core_.currentFrame() + 1));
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

// Saves A's picture as the core holds it, at the frame's own size, whatever the zoom or compare
// view shows. Each failure ends in a status message and false.
bool PlayerWindow::saveFrame(const QString& path)
{
    if (!core_.hasFile())
        return false;
    std::vector<std::uint8_t> png;
    // Encoded in memory before the output file is created, so a picture that cannot be encoded
    // leaves the path untouched.
    if (!encodeFramePng(core_.frame(), png)) {
        statusBar()->showMessage(tr("%1: cannot encode the picture").arg(path));
        return false;
    }
    OutputFile output(nativePathOf(path));
    // commit() runs only after a complete write; if either fails, the output's own message is
    // shown.
    if (!output.write(png.data(), png.size()) || !output.commit()) {
        statusBar()->showMessage(shownPath(output.problem()));
        return false;
    }
    statusBar()->showMessage(tr("Frame %1 saved as %2").arg(core_.currentFrame() + 1).arg(path));
    return true;
}

void PlayerWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the drop only if the drag was accepted here, so a drag without a usable file is
    // turned away from the start.
    if (!localFileOf(event->mimeData()).empty())
        event->acceptProposedAction();
}

void PlayerWindow::dropEvent(QDropEvent* event)
{
    const std::string path = localFileOf(event->mimeData());
    if (path.empty())
        return;
    // Accepted before the file is tried; one that does not open is reported in the window, not to
    // the program it came from.
    event->acceptProposedAction();
    openNativeFile(path);
}

void PlayerWindow::closeEvent(QCloseEvent* event)
{
    // Closing normally only hides a window, so without this the timer and the sound would run on.
    pause();
    QMainWindow::closeEvent(event);
}

QString PlayerWindow::nameText() const
{
    // isVisibleTo() asks whether the label would show if the window did, so the answer is right
    // for a window not yet shown. Without a compared file it is empty.
    return nameLabel_->isVisibleTo(this) ? nameLabel_->text() : QString();
}

QString PlayerWindow::comparedNameText() const
{
    // Empty in the difference and flip views too, where B's label is hidden though its text is
    // still set.
    return comparedNameLabel_->isVisibleTo(this) ? comparedNameLabel_->text() : QString();
}
