// Moxplay's window: the frame at a whole zoom over black, the controls
// below it, and playback at 30 frames a second. The playback core keeps the
// file, the frame and the clock; the window shows what it tells and hands
// it the user's commands.
#pragma once

#include "playback_core.h"
#include "player_commands.h"
#include "zoom_rules.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class FrameView;
class QAction;
class QHBoxLayout;
class QLabel;
class QSlider;

// The window is the core's face: the core's state and commands (hasFile(),
// currentFrame(), play(), seek(), tick(), ...) are the window's own.
class PlayerWindow : public QMainWindow, public PlaybackCore {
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
    QSlider* slider() const { return slider_; }

    void zoomIn();
    void zoomOut();
    void setZoom(int zoom);
    void chooseFile();
    void chooseSaveFrame();
    // Reads the file shown in the other layout, from the same frame.
    void switchLayout();
    // With two files: their difference in one place, and back side by side.
    void toggleDifference();
    // The frame at the device's own size (1×), and back to the zoom before.
    void toggleDeviceSize();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void buildWidgets();
    void perform(Command command);
    int fittingZoom() const;
    void fitToContents();
    void followCore();
    void showViews();
    void showCompareView(bool fit);
    void showTitle();
    void showPlaying();
    void showProblem(const std::string& problem);
    void failFile(const FileLoss& loss);
    void showFileFacts();
    void updateControls();

    bool scrubbing_ = false;
    DeviceSizeToggle deviceSize_;
    bool wasPlaying_ = false;
    QTimer timer_;

    FrameView* view_ = nullptr;
    FrameView* comparedView_ = nullptr;  // shown only beside a compared file
    QHBoxLayout* framesRow_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* counter_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* factsLabel_ = nullptr;
    std::map<Command, QAction*> actions_;
    QLabel* nameLabel_ = nullptr;          // over each side when two files are compared
    QLabel* comparedNameLabel_ = nullptr;
};
