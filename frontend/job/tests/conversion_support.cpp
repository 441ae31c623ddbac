/*
 * Presses Convert in the real dialog, answers the boxes that come up, and checks the .mox left
 * behind byte for byte. Conversion::SetUp opens the dialog and points XDG_CONFIG_HOME and the
 * current folder at the test's own folders; both belong to the whole process, so TearDown moves
 * them away again. Convert blocks inside one click, so a User with a timer and an event filter has
 * to act from within it and collect the boxes and the log. ExpectMoxOfFrames packs the PNGs and
 * the sound track anew and compares the results with the file.
 */
#include "conversion_support.h"

#include "other_user.h"

#include <cstdlib>

#include "qt_bridge.h"
#include "file_system.h"

#include "decoded_picture.h"
#include "file_operations.h"
#include "frame_packing.h"
#include "sound_track.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// The log of the job window, while one is open.
std::string OpenJobLog()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* log = qobject_cast<QPlainTextEdit*>(widget); log != nullptr && log->window()->isVisible())
            return Utf8(log->toPlainText());
    return {};
}

constexpr std::size_t kVideoStride = kFrameRecordSize + kSoundBlockSize;  // 14336

// Five digits and .png make the 9 extra characters: for the base one, one00012.png has 12. The
// exact length is tested first, which keeps the iterators in range and shuts out longer bases such
// as one2, whose one200012.png has 13.
bool IsFrameOf(const std::string& name, const std::string& base)
{
    return name.size() == base.size() + 9 && name.starts_with(base) && name.ends_with(".png")
           && std::all_of(name.begin() + static_cast<long>(base.size()), name.end() - 4,
                          [](char c) { return c >= '0' && c <= '9'; });
}

FrameRecord PackingOf(const fs::path& png)
{
    const std::uint32_t size = getFileSize(png.c_str());
    std::vector<std::uint8_t> file(size);
    EXPECT_EQ(readWholeFile(png.c_str(), file.data(), size), size);
    DecodedPicture picture;
    picture.load(file.data(), size);
    FrameRecord record{};
    packFrame(picture, record);
    return record;
}

// The sound blocks Framepack should have cut from the track (silence without one).
SoundTrack TrackOf(const fs::path& wav)
{
    SoundTrack track;
    if (fs::exists(wav)) {
        const std::uint32_t size = getFileSize(wav.c_str());
        auto file = std::make_unique<std::uint8_t[]>(size);
        EXPECT_EQ(readWholeFile(wav.c_str(), file.get(), size), size);
        track.useFile(std::move(file), size);
    }
    return track;
}

}  // namespace

std::vector<fs::path> FramesOf(const fs::path& work, const std::string& base)
{
    std::vector<fs::path> frames;
    for (const fs::directory_entry& entry : fs::directory_iterator(work))
        if (IsFrameOf(entry.path().filename().string(), base))
            frames.push_back(entry.path());
    // The directory gives no order. Sorting by path is sorting by frame number, because the
    // numbers have a fixed width: 00009 comes before 00010.
    std::sort(frames.begin(), frames.end());
    return frames;
}

// The .mox holds one record per frame ffmpeg wrote, each the packing of its
// PNG, each followed in video mode by its slice of the sound track.
void ExpectMoxOfFrames(const fs::path& mox, const fs::path& work, const std::string& base, bool withSound)
{
    const std::vector<fs::path> frames = FramesOf(work, base);
    // Keeps the check from passing on nothing: no frames and an empty or missing .mox would agree
    // at 0 bytes.
    ASSERT_GE(frames.size(), 25u);
    const std::string bytes = ReadAll(mox);
    const std::size_t stride = withSound ? kVideoStride : kFrameRecordSize;
    // Fatal, because the offsets below rely on it: compare throws when it starts past the end.
    // With sound, the frame at index 2 starts at 2 * 14336 = 28672.
    ASSERT_EQ(bytes.size(), frames.size() * stride);
    SoundTrack track = TrackOf(work / (base + ".wav"));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameRecord record = PackingOf(frames[i]);
        EXPECT_EQ(bytes.compare(i * stride, kFrameRecordSize, reinterpret_cast<const char*>(record.data()),
                                record.size()),
                  0)
            << frames[i];
        if (withSound) {
            // The track moves on by one block per call, so it has to be asked once for each frame,
            // in order.
            SoundBlock block{};
            track.nextBlock(block);
            EXPECT_EQ(bytes.compare(i * stride + kFrameRecordSize, kSoundBlockSize,
                                    reinterpret_cast<const char*>(block.data()), block.size()),
                      0)
                << "sound block " << i;
        }
    }
}

User::User(std::function<void()> whileABoxShows) : whileABoxShows_(std::move(whileABoxShows))
{
    // A message box runs its own event loop inside the click, so the code that clicked cannot
    // answer it; a timer still fires in that loop.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(20);
    QApplication::instance()->installEventFilter(this);
}

bool User::eventFilter(QObject* watched, QEvent* event)
{
    // The log is read as the window hides, since the window may be gone once the click returns.
    // Returning false lets the event go on to its window.
    if (event->type() == QEvent::Hide)
        if (auto* window = qobject_cast<QWidget*>(watched); window != nullptr && window->isWindow())
            if (auto* log = window->findChild<QPlainTextEdit*>())
                closedJobLog_ = Utf8(log->toPlainText());
    return false;
}

void User::Look()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // The box is recorded and the callback run before the click on OK, which closes the box,
        // so a later tick does not count it again.
        boxes_.push_back({Utf8(box->windowTitle()), Utf8(box->text()), OpenJobLog()});
        if (whileABoxShows_)
            whileABoxShows_();
        box->button(QMessageBox::Ok)->click();
    } else if (modal != nullptr && modal->findChild<QPlainTextEdit*>() != nullptr) {
        // While the button is missing or disabled nothing is done, and the next tick looks again.
        if (auto* close = modal->findChild<QPushButton*>("close"); close != nullptr && close->isEnabled())
            close->click();
    }
}

fs::path ProgramFolder()
{
    return fs::path(NativePath(GetModuleFileName())).parent_path();
}

void MakeMovie(const fs::path& path, const std::string& size, int seconds, bool withAudio)
{
    const QString duration = QString::number(seconds);
    QStringList arguments = {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                             QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size.c_str(), duration)};
    if (withAudio)
        arguments << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(duration);
    arguments << "-pix_fmt" << "yuv420p" << QFile::decodeName(path.c_str());
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.start(QFile::decodeName((ProgramFolder() / "ffmpeg").c_str()), arguments);
    ASSERT_TRUE(ffmpeg.waitForFinished(-1));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

bool RanAgainAsUserWithoutRoot()
{
    if (::getuid() != 0)
        return false;
    // The job looks for its tools beside the program.
    const OtherUserRun run = RunThisTestAsNobody({"ffmpeg", "Framepack"});
    EXPECT_TRUE(run.exitedNormally) << "as nobody:\n" << run.output;
    EXPECT_EQ(run.status, 0) << "as nobody:\n" << run.output;
    // Status 0 is not enough: a run in which no test matched, or the test was skipped, also ends
    // with 0.
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << "as nobody:\n" << run.output;
    return true;
}

std::string ReadAll(const fs::path& path)
{
    // A missing file reads as empty and raises no failure here.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Everything(const fs::path& root)
{
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        found.insert(fs::relative(entry.path(), root).string());
    return found;
}

void Conversion::SetUp()
{
    ASSERT_TRUE(dialog.Create(IDD_REELWRIGHT_DIALOG));
    // The job reads the settings of the user it runs for: here a user of
    // the test's own, with no settings file unless a test writes one.
    if (const char* before = std::getenv("XDG_CONFIG_HOME"))
        configHomeBefore = before;
    ::setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
    fs::create_directory(root.path() / "cwd");
    ASSERT_TRUE(QDir::setCurrent(QFile::decodeName((root.path() / "cwd").c_str())));
}

void Conversion::TearDown()
{
    QDir::setCurrent(QDir::rootPath());
    // A variable that was not set before is removed again, not left as an empty string.
    if (configHomeBefore)
        ::setenv("XDG_CONFIG_HOME", configHomeBefore->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    dialog.DestroyWindow();
}

std::vector<Box> Conversion::Convert(const std::string& moviePath, bool withSound)
{
    return Convert(dialog, moviePath, withSound);
}

std::vector<Box> Conversion::Convert(CReelwrightDlg& which, const std::string& moviePath, bool withSound)
{
    which.m_moviePathEdit.SetWindowText(PathFromNative(moviePath));
    which.m_withSoundCheck.SetCheck(withSound ? BST_CHECKED : BST_UNCHECKED);
    // Must exist before the click, which returns only when the job and its boxes are done, and
    // must outlive it, as its timer and filter do the answering.
    User user(whileABoxShows);
    qobject_cast<QAbstractButton*>(mfc::findControl(*which.GetSafeHwnd(), IDOK))->click();
    jobLog = user.closedJobLog();
    return user.boxes();
}

std::string Conversion::AppName() const
{
    return Utf8(QString::fromStdU16String(AfxGetAppName()));
}
