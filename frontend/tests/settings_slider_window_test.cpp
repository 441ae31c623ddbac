// The Settings dialog's slider in the real Reelwright, on an X server of the
// test's own, driven with the mouse as a user drives it (xdotool): a drag of
// the handle shows the job's frame of the moment where it is let go.
#include "event_wait.h"
#include "frame_colours.h"
#include "job_commands.h"
#include "resource.h"
#include "resources.h"
#include "test_support.h"
#include "x_display.h"

#include <QCoreApplication>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The slider spans the 3 s movie in tenths.
constexpr int kLastMoment = 29;

std::string Native(const CString& text)
{
    return QString::fromStdU16String(std::u16string(text.c_str())).toStdString();
}

// The job's frames of the movie with the default settings, one for each
// tenth of a second (the job's frame 3 x moment + 1): its frames step as the
// job runs it and Framepack on all of them.
std::vector<FrameRgb> JobFramesOf(const fs::path& movie, const fs::path& folder)
{
    const JobPaths paths = JobPathsOf(CString((folder / "Reelwright").u16string()), CString(movie.u16string()));
    const fs::path work = movie.parent_path() / "temp";
    fs::create_directories(work);
    std::vector<std::string> arguments;
    for (const CString& argument : FramesCommand(paths, CString(folder.u16string())).arguments)
        arguments.push_back(Native(argument));
    const RunResult split = runProgram("/usr/bin/ffmpeg", arguments, folder);
    EXPECT_EQ(split.status, 0) << split.err;
    const RunResult packed = runFramepack({(work / "clip00001.png").string(), (work / "frames.mox").string()}, folder);
    EXPECT_EQ(packed.status, 0) << packed.out << packed.err;
    const std::vector<std::uint8_t> records = readFileBytes(work / "frames.mox");
    fs::remove_all(work);
    std::vector<FrameRgb> frames;
    for (int moment = 0; moment <= kLastMoment; ++moment) {
        const std::size_t at = std::size_t(3 * moment) * kFrameRecordSize;
        if (at + kFrameRecordSize > records.size()) {
            ADD_FAILURE() << "the job made " << records.size() / kFrameRecordSize << " frames";
            break;
        }
        FrameRgb rgb{};
        frameToRgb(records.data() + at, rgb);
        frames.push_back(rgb);
    }
    return frames;
}

// The whole screen as it is shown, 3 bytes a pixel.
std::string Screenshot(const std::string& display)
{
    const RunResult shot = runProgram("/usr/bin/ffmpeg",
                                      {"-v", "error", "-f", "x11grab", "-draw_mouse", "0", "-video_size",
                                       std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight), "-i",
                                       display, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                                      fs::current_path());
    EXPECT_EQ(shot.status, 0) << shot.err;
    return shot.out;
}

// Whether the frame is on the screen at the display's own size, pixel for
// pixel, anywhere.
bool Shows(const std::string& screen, const FrameRgb& frame)
{
    if (screen.size() != std::size_t(kScreenWidth) * kScreenHeight * 3)
        return false;
    const auto rowMatches = [&](int x, int y, int row) {
        return screen.compare(std::size_t((y + row) * kScreenWidth + x) * 3, kRgbRowBytes,
                              reinterpret_cast<const char*>(frame.data()) + std::size_t(row) * kRgbRowBytes,
                              kRgbRowBytes)
               == 0;
    };
    for (int y = 0; y + int(kFrameHeight) <= kScreenHeight; ++y)
        for (int x = 0; x + int(kFrameWidth) <= kScreenWidth; ++x) {
            int row = 0;
            while (row < int(kFrameHeight) && rowMatches(x, y, row))
                ++row;
            if (row == int(kFrameHeight))
                return true;
        }
    return false;
}

// The moment whose job's frame the screen shows, waiting until it shows one
// other than the one given (none when the hang guard runs out first).
std::optional<int> MomentShown(const std::string& display, const std::vector<FrameRgb>& frames,
                               std::optional<int> other = std::nullopt)
{
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < end) {
        const std::string screen = Screenshot(display);
        for (int moment = 0; moment < int(frames.size()); ++moment)
            if (moment != other && Shows(screen, frames[std::size_t(moment)]))
                return moment;
    }
    return std::nullopt;
}

// Where the handle lies on the screen for a position of the slider: the
// slider's place from its dialog units, scaled as the dialog's own size is,
// and the handle within it as the style draws it.
class SliderProbe : public QSlider {
public:
    using QSlider::initStyleOption;
};
QPoint HandleCentre(const WindowPlace& dialog, int position)
{
    // The dialog's size and the slider's place in dialog units, from the
    // program's own template, so that the test follows the dialog's layout.
    const mfc::DialogTemplate* settings = mfc::findDialogTemplate(IDD_SETTINGS);
    const mfc::DialogItemTemplate* item = nullptr;
    for (const mfc::DialogItemTemplate& each : settings->items)
        if (each.id == IDC_PREVIEW_SLIDER)
            item = &each;
    const int wide = settings->cx, high = settings->cy;
    const QRect slider(dialog.x + item->x * dialog.width / wide, dialog.y + item->y * dialog.height / high,
                       item->cx * dialog.width / wide, item->cy * dialog.height / high);
    SliderProbe probe;
    probe.setOrientation(Qt::Horizontal);
    probe.setTickPosition(QSlider::NoTicks);
    probe.resize(slider.size());
    probe.setRange(0, kLastMoment);
    probe.setValue(position);
    QStyleOptionSlider option;
    probe.initStyleOption(&option);
    const QRect handle = probe.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &probe);
    return slider.topLeft() + handle.center();
}

// Pressed at from, moved in steps to to, let go there. The press must be on
// the handle itself: a press beside it pages toward the pointer instead.
bool Drag(const XTools& x, const std::string& display, QPoint from, QPoint to)
{
    if (!Xdotool(x.xdotool, display,
                 {"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2", "mousedown", "1",
                  "sleep", "0.2"}))
        return false;
    for (int step = 1; step <= 20; ++step) {
        const QPoint at = from + (to - from) * step / 20;
        if (!Xdotool(x.xdotool, display, {"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.02"}))
            return false;
    }
    return Xdotool(x.xdotool, display, {"sleep", "0.2", "mouseup", "1"}).has_value();
}

}  // namespace

// The handle dragged past the slider's end and let go shows the job's last
// frame (2.9 s in); dragged back to the middle, the frame of the moment
// under the handle. The note follows the handle on the way; the frame is
// made once the handle is let go.
TEST(SettingsSliderWindow, DraggingTheHandleShowsTheJobsFrameOfThatMoment)
{
    const XTools x = FindXTools();
    if (x.xvfb.empty())
        GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh installs them)";
    TempDir dir;
    const RunResult made =
        runProgram("/usr/bin/ffmpeg",
                   {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=3",
                    "-pix_fmt", "yuv420p", (dir / "clip.mp4").string()},
                   dir.path());
    ASSERT_EQ(made.status, 0) << made.err;
    const std::vector<FrameRgb> frames = JobFramesOf(dir / "clip.mp4", dir.path());
    ASSERT_EQ(frames.size(), std::size_t(kLastMoment + 1));

    XServer server(x.xvfb);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    // The test itself runs offscreen; Reelwright gets the X server. No saved
    // settings: the job's defaults. Its temporary folder (the preview's) is
    // in the test's, since the program is killed at the end, not closed.
    const fs::path program = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "Reelwright";
    fs::create_directory(dir / "tmp");
    Child reelwright({program.string(), (dir / "clip.mp4").string()},
                     EnvironmentWith({"DISPLAY=" + server.display(), "QT_QPA_PLATFORM=xcb",
                                      "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                      "TMPDIR=" + (dir / "tmp").string()}));
    // Settings from the window menu (Alt+Space, then its key S).
    ASSERT_TRUE(Xdotool(x.xdotool, server.display(),
                        {"search", "--sync", "--onlyvisible", "--name", "^Reelwright$", "windowfocus", "--sync", "%1",
                         "key", "alt+space", "sleep", "0.3", "key", "s"}));
    const auto found = Xdotool(x.xdotool, server.display(), {"search", "--sync", "--onlyvisible", "--name", "Settings"});
    ASSERT_TRUE(found);
    const auto dialog = PlaceOf(x.xdotool, server.display(), found->substr(0, found->find('\n')));
    ASSERT_TRUE(dialog);

    // The first frame: a tenth of the movie in. Until it is there the
    // slider has no length to move along.
    ASSERT_EQ(MomentShown(server.display(), frames), 3);
    ASSERT_TRUE(Drag(x, server.display(), HandleCentre(*dialog, 3), HandleCentre(*dialog, kLastMoment) + QPoint(60, 0)));
    EXPECT_EQ(MomentShown(server.display(), frames, 3), kLastMoment);

    ASSERT_TRUE(Drag(x, server.display(), HandleCentre(*dialog, kLastMoment), HandleCentre(*dialog, 15)));
    EXPECT_EQ(MomentShown(server.display(), frames, kLastMoment), 15);
    reelwright.End(SIGKILL);
}
