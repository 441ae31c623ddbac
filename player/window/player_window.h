// Moxplay's window: the frame at a whole zoom over black, the controls
// below it, and playback at 30 frames a second. The playback core keeps the
// file, the frame and the clock; the window shows what it tells and hands
// it the user's commands.
#pragma once

#include "playback_core.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

class FrameView;
class QAction;
class QHBoxLayout;
class QLabel;
class QSlider;

class PlayerWindow : public QMainWindow {
    Q_OBJECT

public:
    PlayerWindow(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<SoundOutput> sound,
                 QWidget* parent = nullptr);
    ~PlayerWindow() override;

    // Opens the file and starts playing it from the first frame. When it
    // cannot be played, the window says why and goes on with the file it
    // had. The text is Qt's (a dialog's, a drop's); the bytes are the
    // file's name as the system has it (the command line's).
    bool openFile(const QString& path, std::optional<Layout> layout = std::nullopt);
    bool openNativeFile(const std::string& path, std::optional<Layout> layout = std::nullopt);
    // Shows a second file beside the first, at the same frame and zoom, so
    // that two conversions of one movie can be compared by eye; the sound
    // stays the first file's. False, with the reason in the status bar,
    // when it cannot be read.
    bool openComparedNativeFile(const std::string& path);
    // Writes the frame shown as a 96x64 PNG file; says how it went in the
    // status bar.
    bool saveFrame(const QString& path);

    bool hasFile() const { return core_.hasFile(); }
    std::uint64_t currentFrame() const { return core_.currentFrame(); }
    std::uint64_t frameCount() const { return core_.frameCount(); }
    bool isPlaying() const { return core_.isPlaying(); }
    bool isLooping() const { return core_.isLooping(); }
    bool soundIsPlaying() const { return core_.soundIsPlaying(); }
    int zoom() const;
    QString counterText() const;
    QString statusText() const;
    // What the status bar says of the file for as long as it is open: the
    // bytes left out, and the layout read.
    QString factsText() const;
    QString layoutText() const;
    FrameView* view() const { return view_; }
    FrameView* comparedView() const { return comparedView_; }
    QString nameText() const;
    QString comparedNameText() const;
    CompareView compareView() const { return core_.compareView(); }
    QSlider* slider() const { return slider_; }

    // The time of a frame count at 30 frames a second, "m:ss.mmm" (with the
    // hours in front from an hour on).
    static QString timeText(std::uint64_t frames);

public slots:
    // Shows the frame that the clock says is due; the playback timer calls
    // it, and tests call it after moving their clock.
    void tick();
    void togglePlay();
    void play();
    void pause();
    void stepBack();
    void stepForward();
    void goFirst();
    void goLast();
    void seek(std::uint64_t frame);
    void setLooping(bool loop);
    void zoomIn();
    void zoomOut();
    void setZoom(int zoom);
    void chooseFile();
    void chooseSaveFrame();
    // Reads the file shown in the other layout, from the same frame.
    void switchLayout();
    // With two files: their difference in one place, and back side by side.
    void toggleDifference();
    // With two files: A and B in turn in one place.
    void flip();
    // The frame at the device's own size (1×), and back to the zoom before.
    void toggleDeviceSize();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void buildWidgets();
    int fittingZoom() const;
    int largestZoom() const;
    void fitToContents();
    void followCore();
    void showFrame();
    void showComparedFrame();
    void showComparedFrameIn(FrameView& place);
    void showViews();
    void showCompareView(bool fit);
    static QString nameOf(const MoxFile& file);
    void showTitle();
    void showPlaying();
    void failFile(const FileLoss& loss);
    void showFileFacts();
    void updateControls();

    PlaybackCore core_;
    bool scrubbing_ = false;
    int zoomBeforeDeviceSize_ = 0;
    bool wasPlaying_ = false;
    QTimer timer_;

    FrameView* view_ = nullptr;
    FrameView* comparedView_ = nullptr;  // shown only beside a compared file
    QHBoxLayout* framesRow_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* counter_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* factsLabel_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* playAction_ = nullptr;
    QAction* backAction_ = nullptr;
    QAction* forwardAction_ = nullptr;
    QAction* firstAction_ = nullptr;
    QAction* lastAction_ = nullptr;
    QAction* loopAction_ = nullptr;
    QAction* zoomInAction_ = nullptr;
    QAction* zoomOutAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* layoutAction_ = nullptr;
    QAction* differenceAction_ = nullptr;
    QAction* flipAction_ = nullptr;
    QAction* deviceSizeAction_ = nullptr;
    QLabel* nameLabel_ = nullptr;          // over each side when two files are compared
    QLabel* comparedNameLabel_ = nullptr;
};
