// The window on the offscreen platform, driven as a user drives it: keys,
// the slider, dialogs, a dropped file, files that are no .mox or vanish.
// Time is a clock the test moves; sound goes to a stand-in device whose
// samples the test pulls.
#include "event_wait.h"
#include "frame_view.h"
#include "player_test_support.h"
#include "player_window_qt.h"
#include "sound_feed.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Frame i of the test files: all its pixels one colour of this table.
const std::uint16_t kWords[] = {0x6199, 0xF800, 0x07E0, 0x001F, 0x0821};
// The same colours widened, written out by hand.
const QRgb kShown[] = {qRgb(206, 99, 48), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(8, 8, 4)};

std::uint16_t tableWord(std::uint32_t i)
{
    return kWords[i % 5];
}
std::uint8_t frameSample(std::uint32_t i)
{
    return static_cast<std::uint8_t>(10 * (i + 1));
}

// Answers the next file dialog with this path, as a user who types it.
// The dialog may put its own suggestion in while it reads the folder, so
// the path is accepted only once the dialog shows it on a later look. A
// dialog that will not take it is turned down after a while, so that the
// test fails instead of waiting for ever.
void answerFileDialog(const QString& path)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    auto looks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path, looks] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        if (++*looks > 250) {
            ADD_FAILURE() << "the dialog shows " << dialog->selectedFiles().value(0).toStdString() << ", not "
                          << path.toStdString();
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            timer->deleteLater();
            return;
        }
        if (dialog->selectedFiles().value(0) != path) {
            // Typed into the name box, as a user would type the whole path.
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(path);
            else
                dialog->selectFile(path);
            return;
        }
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        timer->deleteLater();
    });
    timer->start();
}

// A drop as the window meets it: the drag enters, then lets go.
void dropOn(QWidget& widget, const QMimeData& data)
{
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &drop);
}

class Window : public testing::Test {
protected:
    void SetUp() override { sound.format = SoundFeed::nativeFormat(); }

    PlayerWindow& make()
    {
        window = std::make_unique<PlayerWindow>(std::make_unique<ManualClock>(clock),
                                                std::make_unique<FakeSoundOutput>(sound));
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    QString write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        writeFileBytes(dir / name, bytes);
        return QString::fromStdString((dir / name).string());
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.get(), static_cast<Qt::Key>(key), modifiers);
    }

    QRgb shownColour() const { return window->view()->frame().pixel(40, 30); }

    ManualClock::State clock;
    FakeSoundOutput::State sound;
    TempDir dir;
    std::unique_ptr<PlayerWindow> window;
};

}  // namespace

TEST_F(Window, OpensAFileAndPlaysIt)
{
    PlayerWindow& w = make();
    EXPECT_EQ(w.windowTitle(), "Moxplay");
    EXPECT_FALSE(w.slider()->isEnabled());
    ASSERT_TRUE(w.openFile(write("clip.mox", pictureFile(5, tableWord))));
    EXPECT_EQ(w.windowTitle(), "clip.mox — Moxplay");
    EXPECT_EQ(w.counterText(), "Frame 1 / 5   0:00.000 / 0:00.167");
    EXPECT_TRUE(w.isPlaying());
    EXPECT_FALSE(w.soundIsPlaying());
    EXPECT_EQ(w.view()->frame().size(), QSize(96, 64));
    EXPECT_EQ(shownColour(), kShown[0]);
    EXPECT_EQ(sound.starts, 0);  // a picture file has no sound
}

TEST_F(Window, TheClockDecidesTheFrame)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("clip.mox", pictureFile(100, tableWord))));
    const std::pair<std::int64_t, std::uint64_t> steps[] = {
        {0, 0}, {33333, 0}, {33334, 1}, {500000, 15}, {1000000, 30}, {2500000, 75}, {3299999, 98},
    };
    for (const auto& [elapsed, frame] : steps) {
        clock.elapsed = elapsed;
        w.tick();
        EXPECT_EQ(w.currentFrame(), frame) << elapsed << " µs";
        EXPECT_EQ(shownColour(), kShown[frame % 5]) << elapsed << " µs";
    }
    clock.elapsed = 1000000;
    w.tick();
    EXPECT_EQ(w.counterText(), "Frame 31 / 100   0:01.000 / 0:03.333");
    EXPECT_EQ(w.slider()->value(), 30);

    // The end: without looping playback stops on the last frame.
    clock.elapsed = 3333334;
    w.tick();
    EXPECT_EQ(w.currentFrame(), 99u);
    EXPECT_FALSE(w.isPlaying());

    // Play again starts from the first; with looping the end goes back to
    // the first frame and the clock starts again.
    w.setLooping(true);
    w.play();
    EXPECT_EQ(w.currentFrame(), 0u);
    const int restarts = clock.restarts;
    clock.elapsed = 3400000;
    w.tick();
    EXPECT_EQ(w.currentFrame(), 0u);
    EXPECT_TRUE(w.isPlaying());
    EXPECT_EQ(clock.restarts, restarts + 1);
    clock.elapsed = 100000;
    w.tick();
    EXPECT_EQ(w.currentFrame(), 3u);
}

// The counter grows by digits as the file plays and the play button's word
// changes: the controls, the window and so the picture stay where they are.
TEST_F(Window, TheControlsKeepTheirPlaceWhileTheFilePlays)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("clip.mox", pictureFile(100, tableWord))));
    // The window has taken the size its layout asks for. On a busy machine
    // the offscreen platform's word on the size that show() asked for may
    // come after the file opened and undo the fit; the window is fitted
    // again then, as a zoom step does.
    bool settled = false;
    for (int round = 0; round < 5 && !settled; ++round) {
        ASSERT_TRUE(Eventually([&] { return w.size() == w.sizeHint(); }));
        QTest::qWait(100);
        settled = w.size() == w.sizeHint();
        if (!settled)
            w.setZoom(w.zoom());
    }
    ASSERT_TRUE(settled);
    const QSize windowSize = w.size();
    const QRect slider = w.slider()->geometry();
    const QPoint picture = w.view()->mapTo(&w, QPoint(0, 0));

    w.pause();
    w.goLast();
    QTest::qWait(50);
    EXPECT_EQ(w.counterText(), "Frame 100 / 100   0:03.300 / 0:03.333");
    EXPECT_EQ(w.size(), windowSize);
    EXPECT_EQ(w.slider()->geometry(), slider);
    EXPECT_EQ(w.view()->mapTo(&w, QPoint(0, 0)), picture);
}

TEST_F(Window, EachKey)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("clip.mox", pictureFile(10, tableWord))));
    const int zoom = w.zoom();
    ASSERT_GE(zoom, 4);
    ASSERT_LE(zoom, 8);

    press(Qt::Key_Space);
    EXPECT_FALSE(w.isPlaying());
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(w.currentFrame(), 2u);
    EXPECT_EQ(shownColour(), kShown[2]);
    press(Qt::Key_Left);
    EXPECT_EQ(w.currentFrame(), 1u);
    press(Qt::Key_End);
    EXPECT_EQ(w.currentFrame(), 9u);
    press(Qt::Key_Right);  // stays on the last
    EXPECT_EQ(w.currentFrame(), 9u);
    press(Qt::Key_Home);
    EXPECT_EQ(w.currentFrame(), 0u);
    press(Qt::Key_Left);  // stays on the first
    EXPECT_EQ(w.currentFrame(), 0u);
    press(Qt::Key_L);
    EXPECT_TRUE(w.isLooping());
    press(Qt::Key_L);
    EXPECT_FALSE(w.isLooping());
    press(Qt::Key_Minus);
    EXPECT_EQ(w.zoom(), zoom - 1);
    press(Qt::Key_Plus);
    EXPECT_EQ(w.zoom(), zoom);
    press(Qt::Key_Space);
    EXPECT_TRUE(w.isPlaying());
    // Stepping pauses playback.
    press(Qt::Key_Right);
    EXPECT_FALSE(w.isPlaying());
    EXPECT_EQ(w.currentFrame(), 1u);

    press(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Window, OpenAndSaveThroughTheirDialogs)
{
    PlayerWindow& w = make();
    const QString path = write("other.mox", pictureFile(4, tableWord));
    answerFileDialog(path);
    press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(w.hasFile());
    EXPECT_EQ(w.windowTitle(), "other.mox — Moxplay");

    // Back to the window once the dialog has gone, as a window manager does.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    press(Qt::Key_End);
    const QString saved = QString::fromStdString((dir / "saved.png").string());
    answerFileDialog(saved);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w.statusText(), "Frame 4 saved as " + saved);
    // Read back by Qt's own PNG reader: frame 4 is pure red.
    const QImage image(saved);
    ASSERT_EQ(image.size(), QSize(96, 64));
    EXPECT_EQ(image.pixel(0, 0), kShown[3]);
    EXPECT_EQ(image.pixel(95, 63), kShown[3]);

    EXPECT_FALSE(w.saveFrame(QString::fromStdString((dir / "no/such/folder.png").string())));
    EXPECT_TRUE(w.statusText().contains("No such file or directory")) << w.statusText().toStdString();
    EXPECT_TRUE(w.hasFile());
}

TEST_F(Window, SaveFrameAddsPngToANameTypedWithoutIt)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("clip.mox", pictureFile(4, tableWord))));
    for (const char* typed : {"typed", "clip.v2"}) {
        SCOPED_TRACE(typed);
        const QString path = QString::fromStdString((dir / typed).string());
        answerFileDialog(path);
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(w.statusText(), "Frame 1 saved as " + path + ".png");
        EXPECT_EQ(QImage(path + ".png").size(), QSize(96, 64));
        EXPECT_FALSE(QFileInfo::exists(path));
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // A name with it keeps it as it is.
    const QString upper = QString::fromStdString((dir / "UPPER.PNG").string());
    answerFileDialog(upper);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w.statusText(), "Frame 1 saved as " + upper);
}

TEST_F(Window, TheLayoutIsShownAndSwitched)
{
    PlayerWindow& w = make();
    // Black pictures whose length fits both layouts: a guess.
    ASSERT_TRUE(w.openFile(write("black.mox", std::vector<std::uint8_t>(7 * 12288, 0))));
    EXPECT_EQ(w.layoutText(), "Layout: picture (a guess)");
    EXPECT_EQ(w.frameCount(), 7u);
    press(Qt::Key_Space);
    press(Qt::Key_End);
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.layoutText(), "Layout: video");
    EXPECT_EQ(w.frameCount(), 6u);
    EXPECT_EQ(w.currentFrame(), 5u);  // the same frame, or the last there is
    EXPECT_EQ(w.statusText(), "Read as video: 6 frames");
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.layoutText(), "Layout: picture");
    EXPECT_EQ(w.frameCount(), 7u);

    // A video file with bytes left over, played on through the switch.
    std::vector<std::uint8_t> video = videoFile(3, tableWord, frameSample);
    video.insert(video.end(), 100, 0);
    ASSERT_TRUE(w.openFile(write("clip.mox", video)));
    EXPECT_EQ(w.layoutText(), "Layout: video");
    EXPECT_EQ(w.factsText(), "100 bytes after the last whole frame are left out");
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.layoutText(), "Layout: picture");
    EXPECT_EQ(w.factsText(), "6244 bytes after the last whole frame are left out");
    EXPECT_TRUE(w.isPlaying());

    // One picture record cannot be read as video: the file stays as it was.
    ASSERT_TRUE(w.openFile(write("one.mox", pictureFile(1, tableWord))));
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.statusText(), QString::fromStdString((dir / "one.mox").string())
                                  + ": 12288 bytes are less than one video record (14336 bytes)");
    EXPECT_EQ(w.layoutText(), "Layout: picture");
    EXPECT_TRUE(w.hasFile());
}

TEST_F(Window, AFileReplacedOnDiskPlaysOnFromTheSameFrame)
{
    PlayerWindow& w = make();
    const QString path = write("clip.mox", videoFile(20, tableWord, frameSample));
    ASSERT_TRUE(w.openFile(path));
    sound.played = 200000;  // frame 6
    w.tick();
    ASSERT_EQ(w.currentFrame(), 6u);
    // Converted again: a new file under the old name, here without sound
    // and longer.
    std::filesystem::remove(path.toStdString());
    write("clip.mox", pictureFile(30, [](std::uint32_t i) { return kWords[(i + 1) % 5]; }));
    sound.played = 233334;  // frame 7 of the old clock
    w.tick();
    ASSERT_TRUE(w.hasFile());
    EXPECT_EQ(w.frameCount(), 30u);
    EXPECT_EQ(w.layoutText(), "Layout: picture");
    EXPECT_EQ(w.currentFrame(), 7u);
    EXPECT_EQ(shownColour(), kShown[8 % 5]);
    EXPECT_EQ(w.statusText(), "clip.mox was replaced: reloaded at frame 8");
    EXPECT_TRUE(w.isPlaying());
    EXPECT_FALSE(w.soundIsPlaying());
    // The steady clock now leads, from that frame.
    clock.elapsed = 100000;
    w.tick();
    EXPECT_EQ(w.currentFrame(), 10u);

    // Replaced by a shorter file: the last frame there is.
    std::filesystem::remove(path.toStdString());
    write("clip.mox", pictureFile(4, tableWord));
    w.stepForward();
    ASSERT_TRUE(w.hasFile());
    EXPECT_EQ(w.currentFrame(), 3u);
}

TEST_F(Window, TheSliderScrubs)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("clip.mox", pictureFile(50, tableWord))));
    EXPECT_EQ(w.slider()->maximum(), 49);
    w.slider()->setValue(20);
    EXPECT_EQ(w.currentFrame(), 20u);
    EXPECT_EQ(w.counterText(), "Frame 21 / 50   0:00.667 / 0:01.667");
    // Playback goes on from there, and the slider follows it.
    EXPECT_TRUE(w.isPlaying());
    clock.elapsed = 500000;
    w.tick();
    EXPECT_EQ(w.currentFrame(), 35u);
    EXPECT_EQ(w.slider()->value(), 35);

    // Holding the handle holds playback; letting go plays on.
    w.slider()->setSliderDown(true);
    EXPECT_FALSE(w.isPlaying());
    w.slider()->setValue(3);
    EXPECT_EQ(w.currentFrame(), 3u);
    w.slider()->setSliderDown(false);
    EXPECT_TRUE(w.isPlaying());
    EXPECT_EQ(w.currentFrame(), 3u);
}

TEST_F(Window, AClickOnTheSliderGoesToTheFrameUnderIt)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("clip.mox", pictureFile(101, tableWord))));
    w.pause();
    for (int zoom : {2, 4, 7}) {
        w.setZoom(zoom);
        QApplication::processEvents();
        // As wide as the window, less its margins of 6 on each side.
        EXPECT_EQ(w.slider()->width(), w.centralWidget()->width() - 12) << zoom;
    }
    QSlider& slider = *w.slider();
    // Frames 0 to 100: a click at a quarter of the way lands near 25. The
    // handle's own width makes the ends a little short, hence the margin.
    const std::pair<double, int> clicks[] = {{0.5, 50}, {0.25, 25}, {0.75, 75}, {0.1, 10}, {0.9, 90}};
    for (const auto& [fraction, frame] : clicks) {
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier,
                          QPoint(static_cast<int>(slider.width() * fraction), slider.height() / 2));
        EXPECT_NEAR(static_cast<double>(w.currentFrame()), frame, 2.0) << fraction;
        EXPECT_EQ(slider.value(), static_cast<int>(w.currentFrame()));
    }
    EXPECT_FALSE(w.isPlaying());
}

TEST_F(Window, ZoomIsWholeSharpAndBlackAround)
{
    // One white pixel at the top left, a red one beside it, the rest black.
    std::vector<std::uint8_t> record(12288, 0);
    record[0] = record[1] = 0xFF;
    record[3] = 0x1F;
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("dot.mox", record)));
    w.resize(w.size() + QSize(100, 60));  // a window larger than the frame
    for (int zoom : {1, 2, 5, 8}) {
        SCOPED_TRACE(zoom);
        w.setZoom(zoom);
        w.resize(w.size() + QSize(40, 40));
        QApplication::processEvents();
        const QRect r = w.view()->frameRect();
        ASSERT_EQ(r.size(), QSize(96 * zoom, 64 * zoom));
        const QImage shot = w.view()->grab().toImage();
        ASSERT_TRUE(shot.rect().contains(r));
        for (int y = r.top() - 2; y < r.top() + 2 * zoom + 2; ++y)
            for (int x = r.left() - 2; x < r.left() + 3 * zoom + 2; ++x) {
                if (!shot.rect().contains(x, y))
                    continue;
                QRgb expected = qRgb(0, 0, 0);
                if (y >= r.top() && y < r.top() + zoom && x >= r.left() && x < r.left() + zoom)
                    expected = qRgb(255, 255, 255);
                else if (y >= r.top() && y < r.top() + zoom && x >= r.left() + zoom && x < r.left() + 2 * zoom)
                    expected = qRgb(255, 0, 0);
                ASSERT_EQ(shot.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << "x " << x << " y " << y;
            }
        // Around the frame: black to the window's edges.
        EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFF, 0u);
        EXPECT_EQ(shot.pixel(shot.width() - 1, shot.height() - 1) & 0xFFFFFF, 0u);
    }
    w.setZoom(8);
    w.zoomIn();
    EXPECT_EQ(w.zoom(), 8);
    w.setZoom(1);
    w.zoomOut();
    EXPECT_EQ(w.zoom(), 1);
}

// Run at screen scales 1, 1.5 and 2 (QT_SCALE_FACTOR; MOX_TEST_SCALE says
// which, so that the test knows the scale took).
TEST_F(Window, EveryPixelIsASquareOfOneSizeAtEveryZoom)
{
    // A checkerboard of white and red, so that each pixel's edges show.
    std::vector<std::uint8_t> record(12288);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const std::uint16_t word = (x + y) % 2 == 0 ? 0xFFFF : 0x001F;
            record[2 * (y * 96 + x)] = static_cast<std::uint8_t>(word >> 8);
            record[2 * (y * 96 + x) + 1] = static_cast<std::uint8_t>(word);
        }
    PlayerWindow& w = make();
    if (const char* scale = std::getenv("MOX_TEST_SCALE")) {
        ASSERT_DOUBLE_EQ(w.devicePixelRatioF(), std::atof(scale));
    }
    ASSERT_TRUE(w.openFile(write("board.mox", record)));
    w.pause();
    int zoom = 1;
    for (;; ++zoom) {
        w.setZoom(zoom);
        if (w.zoom() != zoom)
            break;
        SCOPED_TRACE(zoom);
        QApplication::processEvents();
        const QRect r = w.view()->frameRect();
        ASSERT_EQ(r.size(), QSize(96 * zoom, 64 * zoom));
        const QImage shot = w.view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(shot.rect().contains(r)) << shot.width() << "x" << shot.height();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                const bool white = ((x - r.left()) / zoom + (y - r.top()) / zoom) % 2 == 0;
                ASSERT_EQ(line[x] & 0xFFFFFF, white ? 0xFFFFFFu : 0xFF0000u) << "x " << x << " y " << y;
            }
        }
        // Black all round, right up to the frame.
        const auto black = [&shot](int x, int y) {
            return !shot.rect().contains(x, y) || (shot.pixel(x, y) & 0xFFFFFF) == 0u;
        };
        for (int y = r.top(); y <= r.bottom(); ++y) {
            ASSERT_TRUE(black(r.left() - 1, y)) << y;
            ASSERT_TRUE(black(r.right() + 1, y)) << y;
        }
        for (int x = r.left(); x <= r.right(); ++x) {
            ASSERT_TRUE(black(x, r.top() - 1)) << x;
            ASSERT_TRUE(black(x, r.bottom() + 1)) << x;
        }
    }
    // Up to 8 times the frame in Qt's scaled pixels.
    EXPECT_EQ(zoom - 1, static_cast<int>(std::lround(8 * w.devicePixelRatioF())));
}

TEST_F(Window, ZoomingOutReturnsToTheSizeZoomingInHad)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("clip.mox", pictureFile(3, tableWord))));
    w.pause();
    const qreal scale = w.devicePixelRatioF();
    w.setZoom(1);
    QTest::qWait(50);  // the controls settle
    std::vector<QSize> sizes;
    for (int zoom = 1; zoom <= 8; ++zoom) {
        w.setZoom(zoom);
        QApplication::processEvents();
        sizes.push_back(w.size());
        // No black bands above and below: the frame fills the height.
        EXPECT_EQ(w.view()->height(), FrameView::sizeFor(zoom, scale).height()) << zoom;
    }
    for (int zoom = 7; zoom >= 1; --zoom) {
        w.zoomOut();
        QApplication::processEvents();
        ASSERT_EQ(w.zoom(), zoom);
        EXPECT_EQ(w.size(), sizes[zoom - 1]) << zoom;
        EXPECT_EQ(w.view()->height(), FrameView::sizeFor(zoom, scale).height()) << zoom;
    }
}

TEST_F(Window, ADroppedFileOpens)
{
    PlayerWindow& w = make();
    const QString path = write("dropped.mox", pictureFile(3, tableWord));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    ASSERT_TRUE(w.hasFile());
    EXPECT_EQ(w.windowTitle(), "dropped.mox — Moxplay");
    EXPECT_EQ(w.frameCount(), 3u);

    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/clip.mox")});
    QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(&w, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(Window, AFileThatIsNoMox)
{
    PlayerWindow& w = make();
    const QString text = write("notes.txt", std::vector<std::uint8_t>(300, 'x'));
    EXPECT_FALSE(w.openFile(text));
    const QString message = text + ": not a .mox file: 300 bytes are less than one frame (12288 bytes)";
    EXPECT_EQ(w.view()->text(), message);
    EXPECT_EQ(w.statusText(), message);
    EXPECT_EQ(w.windowTitle(), "Moxplay");
    EXPECT_FALSE(w.hasFile());
    EXPECT_FALSE(w.slider()->isEnabled());
    press(Qt::Key_Space);  // nothing to play, nothing breaks
    press(Qt::Key_End);
    EXPECT_FALSE(w.isPlaying());

    const QString folder = QString::fromStdString(dir.path().string());
    EXPECT_FALSE(w.openFile(folder));
    EXPECT_EQ(w.view()->text(), folder + ": is a folder, not a .mox file");

    // Still usable.
    ASSERT_TRUE(w.openFile(write("good.mox", pictureFile(2, tableWord))));
    EXPECT_EQ(shownColour(), kShown[0]);
    EXPECT_TRUE(w.view()->text().isEmpty());
}

TEST_F(Window, AMistakenOpenOrDropKeepsTheFileShown)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("clip.mox", pictureFile(5, tableWord))));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    const QString text = write("notes.txt", std::vector<std::uint8_t>(300, 'x'));
    const QString folder = QString::fromStdString(dir.path().string());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    const std::pair<std::function<void()>, QString> mistakes[] = {
        {[&] { EXPECT_FALSE(w.openFile(text)); },
         text + ": not a .mox file: 300 bytes are less than one frame (12288 bytes)"},
        {[&] { dropOn(w, data); }, folder + ": is a folder, not a .mox file"},
    };
    for (const auto& [mistake, message] : mistakes) {
        SCOPED_TRACE(message.toStdString());
        mistake();
        EXPECT_EQ(w.statusText(), message);
        ASSERT_TRUE(w.hasFile());
        EXPECT_EQ(w.windowTitle(), "clip.mox — Moxplay");
        EXPECT_EQ(w.currentFrame(), 2u);
        EXPECT_EQ(shownColour(), kShown[2]);
        EXPECT_TRUE(w.view()->text().isEmpty());
        EXPECT_TRUE(w.slider()->isEnabled());
        press(Qt::Key_Right);
        EXPECT_EQ(w.currentFrame(), 3u);
        press(Qt::Key_Left);
    }
}

TEST_F(Window, NamesThatAreNotUtf8Open)
{
    PlayerWindow& w = make();
    // Latin-1 bytes, as an old disk or archive leaves them: no UTF-8.
    const std::string name = (dir / "caf\xE9 \xFF.mox").string();
    writeFileBytes(name, pictureFile(3, tableWord));
    const QString shown = QFile::decodeName(QByteArray::fromStdString(name));
    // From the command line the bytes; from the Open dialog the name as Qt
    // shows it; from a file manager's drop the bytes percent-escaped.
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(name).toPercentEncoding("/"))});
    const std::pair<const char*, std::function<bool()>> ways[] = {
        {"command line", [&] { return w.openNativeFile(name); }},
        {"Open", [&] { return w.openFile(shown); }},
        {"drop", [&] {
             dropOn(w, data);
             return w.frameCount() == 3;
         }},
    };
    for (const auto& [way, open] : ways) {
        SCOPED_TRACE(way);
        w.openFile(write("other.mox", pictureFile(7, tableWord)));
        ASSERT_TRUE(open()) << w.statusText().toStdString();
        EXPECT_EQ(w.frameCount(), 3u);
        EXPECT_TRUE(w.windowTitle().startsWith("caf")) << w.windowTitle().toStdString();
    }
}

TEST_F(Window, TheFileFactsStayBesideOtherMessages)
{
    sound.format.reset();
    PlayerWindow& w = make();
    std::vector<std::uint8_t> video = videoFile(40, tableWord, frameSample);
    video.insert(video.end(), 100, 0);
    ASSERT_TRUE(w.openFile(write("clip.mox", video)));
    EXPECT_EQ(w.statusText(), "No audio device: playing without sound");
    EXPECT_TRUE(w.factsText().endsWith("100 bytes after the last whole frame are left out"))
        << w.factsText().toStdString();

    std::vector<std::uint8_t> picture = pictureFile(2, tableWord);
    picture.push_back(0);
    ASSERT_TRUE(w.openFile(write("one.mox", picture)));
    EXPECT_TRUE(w.factsText().endsWith("1 byte after the last whole frame is left out"))
        << w.factsText().toStdString();
    ASSERT_TRUE(w.openFile(write("whole.mox", pictureFile(2, tableWord))));
    EXPECT_FALSE(w.factsText().contains("left out")) << w.factsText().toStdString();
}

TEST_F(Window, AFileThatVanishesWhilePlaying)
{
    PlayerWindow& w = make();
    const QString path = write("clip.mox", videoFile(20, tableWord, frameSample));
    ASSERT_TRUE(w.openFile(path));
    std::filesystem::remove(path.toStdString());
    sound.played = 100000;
    w.tick();
    EXPECT_FALSE(w.hasFile());
    EXPECT_FALSE(w.isPlaying());
    EXPECT_EQ(w.statusText(), path + ": is gone: it was deleted or replaced while it was open");
    EXPECT_EQ(sound.feed, nullptr);  // the sound stopped too

    ASSERT_TRUE(w.openFile(write("clip.mox", videoFile(20, tableWord, frameSample))));
    ASSERT_EQ(::truncate(path.toStdString().c_str(), 14336 * 5), 0);
    sound.played = 300000;  // frame 10
    w.tick();
    EXPECT_FALSE(w.hasFile());
    EXPECT_EQ(w.view()->text(), path + ": cannot read frame 10: the file has become shorter");
}

TEST_F(Window, SoundIsTheClockAndGetsItsSamplesInOrder)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("clip.mox", videoFile(10, tableWord, frameSample))));
    ASSERT_TRUE(w.soundIsPlaying());
    EXPECT_EQ(sound.starts, 1);
    // Frame i's samples are all 10 (i + 1).
    EXPECT_EQ(pull(sound, 1024), QByteArray(1024, char(10)));
    EXPECT_EQ(pull(sound, 1024), QByteArray(1024, char(20)));
    // The device's clock moves the picture; the steady clock is not asked.
    clock.elapsed = 5000000;
    sound.played = 100000;
    w.tick();
    EXPECT_EQ(w.currentFrame(), 3u);

    // A step pauses: the sound stops. Play goes on from the frame shown,
    // with that frame's sound.
    press(Qt::Key_Right);
    EXPECT_EQ(sound.feed, nullptr);
    EXPECT_EQ(w.currentFrame(), 4u);
    press(Qt::Key_Space);
    EXPECT_EQ(sound.starts, 2);
    EXPECT_EQ(pull(sound, 1024), QByteArray(1024, char(50)));
    // A jump while playing starts the sound again where the picture is.
    press(Qt::Key_Home);
    EXPECT_EQ(sound.starts, 3);
    EXPECT_EQ(pull(sound, 2048), QByteArray(1024, char(10)) + QByteArray(1024, char(20)));
    sound.played = 66667;
    w.tick();
    EXPECT_EQ(w.currentFrame(), 2u);
    // The end: the last frame's sound, then silence.
    press(Qt::Key_End);
    EXPECT_EQ(pull(sound, 1030), QByteArray(1024, char(100)) + QByteArray(6, char(128)));
}

TEST_F(Window, WithoutADeviceItPlaysSilentAndSaysSoOnce)
{
    sound.format.reset();
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("clip.mox", videoFile(40, tableWord, frameSample))));
    EXPECT_TRUE(w.isPlaying());
    EXPECT_FALSE(w.soundIsPlaying());
    EXPECT_EQ(w.statusText(), "No audio device: playing without sound");
    clock.elapsed = 1000000;
    w.tick();
    EXPECT_EQ(w.currentFrame(), 30u);
    w.pause();
    w.statusBar()->clearMessage();
    w.play();
    EXPECT_EQ(w.statusText(), "");

    // A device that refuses the sound is the same.
    FakeSoundOutput::State refusing;
    refusing.format = SoundFeed::nativeFormat();
    refusing.refuses = true;
    PlayerWindow other(std::make_unique<ManualClock>(clock), std::make_unique<FakeSoundOutput>(refusing));
    ASSERT_TRUE(other.openFile(write("clip2.mox", videoFile(40, tableWord, frameSample))));
    EXPECT_FALSE(other.soundIsPlaying());
    EXPECT_EQ(other.statusText(), "No audio device: playing without sound");
}

TEST_F(Window, TheRealOutputWithoutASoundServer)
{
    // The test runs with PULSE_SERVER naming no server: Qt finds no device.
    PlayerWindow w(std::make_unique<ManualClock>(clock), std::make_unique<DeviceSoundOutput>());
    w.show();
    ASSERT_TRUE(w.openFile(write("clip.mox", videoFile(40, tableWord, frameSample))));
    EXPECT_TRUE(w.isPlaying());
    EXPECT_FALSE(w.soundIsPlaying());
    EXPECT_EQ(w.statusText(), "No audio device: playing without sound");
    clock.elapsed = 500000;
    w.tick();
    EXPECT_EQ(w.currentFrame(), 15u);
}

// Two files side by side: the second at the first's frame and zoom, its own
// colours, and where it is shorter, a line that says so; the sound stays
// the first file's.
TEST_F(Window, ASecondFileIsShownBesideTheFirstAtTheSameFrame)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("a.mox", videoFile(4, tableWord, frameSample))));
    // b: the same pictures shifted by one colour, and only three frames.
    const std::string b = (dir / "b.mox").string();
    writeFileBytes(dir / "b.mox", pictureFile(3, [](std::uint32_t i) { return tableWord(i + 1); }));
    EXPECT_FALSE(w.comparedView()->isVisible());
    ASSERT_TRUE(w.openComparedNativeFile(b));
    EXPECT_TRUE(w.comparedView()->isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("a.mox | b.mox — Moxplay"));
    w.pause();
    for (std::uint64_t frame : {0u, 1u, 2u}) {
        w.seek(frame);
        EXPECT_EQ(shownColour(), kShown[frame]);
        EXPECT_EQ(w.comparedView()->frame().pixel(40, 30), kShown[frame + 1]) << frame;
    }
    w.seek(3);
    EXPECT_EQ(w.comparedView()->text(), QStringLiteral("b.mox has 3 frame(s)"));
    for (int zoom : {2, 5}) {
        w.setZoom(zoom);
        EXPECT_EQ(w.comparedView()->zoom(), w.view()->zoom());
    }
    EXPECT_EQ(w.frameCount(), 4u);
    EXPECT_FALSE(w.openComparedNativeFile((dir / "missing.mox").string()));
    EXPECT_TRUE(w.statusText().contains(QStringLiteral("missing.mox"))) << w.statusText().toStdString();
}

// Moxplay MISSING.mox B.mox: the first does not open, so nothing is
// compared; the window says why and keeps going.
TEST_F(Window, ACompareBesideAFileThatDidNotOpenIsNone)
{
    PlayerWindow& w = make();
    EXPECT_FALSE(w.openNativeFile((dir / "missing.mox").string()));
    const std::string b = (dir / "b.mox").string();
    writeFileBytes(dir / "b.mox", pictureFile(3, tableWord));
    EXPECT_FALSE(w.openComparedNativeFile(b));
    EXPECT_EQ(w.windowTitle(), "Moxplay");
    EXPECT_FALSE(w.comparedView()->isVisible());
    EXPECT_TRUE(w.view()->text().contains(QStringLiteral("missing.mox"))) << w.view()->text().toStdString();
}

// Two files compared: each side under its file's name with a gap between;
// D shows their difference in A's place, F shows A and B in turn there, 1
// shows the device's own size and goes back.
TEST_F(Window, TheCompareViewsAndTheDeviceSize)
{
    PlayerWindow& w = make();
    ASSERT_TRUE(w.openFile(write("a.mox", pictureFile(4, tableWord))));
    w.pause();
    // Without a second file there is nothing to compare: the keys do nothing.
    press(Qt::Key_D);
    press(Qt::Key_F);
    EXPECT_EQ(w.compareView(), CompareView::SideBySide);
    EXPECT_EQ(w.nameText(), "");
    const std::string b = (dir / "b.mox").string();
    writeFileBytes(dir / "b.mox", pictureFile(3, [](std::uint32_t i) { return tableWord(i + 1); }));
    ASSERT_TRUE(w.openComparedNativeFile(b));
    EXPECT_EQ(w.nameText(), "a.mox");
    EXPECT_EQ(w.comparedNameText(), "b.mox");
    const QRect a = w.view()->geometry();
    const QRect right = w.comparedView()->geometry();
    EXPECT_GT(right.left() - a.right() - 1, 0) << "no gap between the sides";

    // Frame 1: A is 0xF800 (0, 255, 0), B is 0x07E0 (0, 0, 255); by hand,
    // |A - B| x 8 at most 255 is (0, 255, 255). Frame 0: A (206, 99, 48)
    // against B (0, 255, 0) is (255, 255, 255).
    w.seek(1);
    struct Step {
        int key;
        CompareView view;
        bool comparedVisible;
        QString name;
        QRgb shown;
    };
    const Step steps[] = {
        {Qt::Key_D, CompareView::Difference, false, QStringLiteral("|a.mox − b.mox| × 8"), qRgb(0, 255, 255)},
        {Qt::Key_D, CompareView::SideBySide, true, QStringLiteral("a.mox"), kShown[1]},
        {Qt::Key_F, CompareView::Flip, false, QStringLiteral("B: b.mox"), kShown[2]},
        {Qt::Key_F, CompareView::Flip, false, QStringLiteral("A: a.mox"), kShown[1]},
        {Qt::Key_F, CompareView::Flip, false, QStringLiteral("B: b.mox"), kShown[2]},
        {Qt::Key_D, CompareView::Difference, false, QStringLiteral("|a.mox − b.mox| × 8"), qRgb(0, 255, 255)},
    };
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(w.compareView(), step.view) << step.name.toStdString();
        EXPECT_EQ(w.comparedView()->isVisible(), step.comparedVisible) << step.name.toStdString();
        EXPECT_EQ(w.nameText(), step.name);
        EXPECT_EQ(shownColour(), step.shown) << step.name.toStdString();
    }
    // The difference follows the frame; where B has none, it says so.
    w.seek(0);
    EXPECT_EQ(shownColour(), qRgb(255, 255, 255));
    w.seek(3);
    EXPECT_EQ(w.view()->text(), QStringLiteral("b.mox has 3 frame(s)"));
    press(Qt::Key_D);
    EXPECT_EQ(shownColour(), kShown[3]);

    // 1: the device's size, both sides; again: the zoom before.
    w.setZoom(3);
    press(Qt::Key_1);
    EXPECT_EQ(w.zoom(), 1);
    EXPECT_EQ(w.comparedView()->zoom(), 1);
    press(Qt::Key_1);
    EXPECT_EQ(w.zoom(), 3);
}
