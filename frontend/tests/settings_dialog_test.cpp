// The Settings dialog: it opens with the saved choices, each picture choice
// changes the preview of the movie in the path box, OK keeps the choices
// for the next run and Cancel does not.
#include "SettingsDlg.h"
#include "dialog_driver.h"
#include "event_wait.h"
#include "job_commands.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace reelwright_test;
namespace fs = std::filesystem;

namespace {

class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* before = std::getenv("XDG_CONFIG_HOME"))
            configHomeBefore = before;
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        const RunResult made =
            runProgram("/usr/bin/ffmpeg",
                       {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=3",
                        "-pix_fmt", "yuv420p", (dir / "clip.mp4").string()},
                       dir.path());
        ASSERT_EQ(made.status, 0) << made.err;
    }
    // The configuration folder the tests as a whole run with comes back.
    void TearDown() override
    {
        if (configHomeBefore)
            ::setenv("XDG_CONFIG_HOME", configHomeBefore->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    std::optional<std::string> configHomeBefore;

    std::string SavedText() const
    {
        const std::vector<std::uint8_t> bytes = readFileBytes(dir / "config/moxtools/reelwright.conf");
        return {bytes.begin(), bytes.end()};
    }
    CString Movie() const { return CString(std::u16string(u"")) + PathOf(dir / "clip.mp4"); }
    static CString PathOf(const fs::path& path)
    {
        const std::u16string text = path.u16string();
        return CString(text);
    }

    TempDir dir;
};

void Click(const CWnd& dialog, int id)
{
    QTest::mouseClick(qobject_cast<QAbstractButton*>(control(dialog, id)), Qt::LeftButton, {}, QPoint(4, 4));
}

bool Checked(const CWnd& dialog, int id)
{
    return qobject_cast<QAbstractButton*>(control(dialog, id))->isChecked();
}

// Whether a row of the preview is black from edge to edge.
bool BlackRow(const FrameRgb& frame, int row)
{
    for (int i = 0; i < int(kRgbRowBytes); ++i)
        if (frame[row * kRgbRowBytes + i] != 0)
            return false;
    return true;
}

}  // namespace

TEST_F(SettingsDialog, OpensWithTheSavedChoicesAndOkKeepsTheNewOnes)
{
    fs::create_directories(dir / "config/moxtools");
    const std::string saved = "framing=stretch\nscaling=linear-light\npicture=round\nloudness=small-speaker\n";
    writeFileBytes(dir / "config/moxtools/reelwright.conf", {saved.begin(), saved.end()});
    CSettingsDlg dlg(Movie());
    const INT_PTR result = runModal(dlg, [&] {
        for (int id : {IDC_FRAMING_STRETCH, IDC_SCALING_LINEAR, IDC_LEVELS_ROUND, IDC_SOUND_LOUDNESS})
            EXPECT_TRUE(Checked(dlg, id)) << id;
        for (int id : {IDC_FRAMING_CROP, IDC_SCALING_DEFAULT, IDC_LEVELS_DITHER, IDC_SOUND_DITHER})
            EXPECT_FALSE(Checked(dlg, id)) << id;
        Click(dlg, IDC_FRAMING_FIT);
        Click(dlg, IDC_LEVELS_DITHER);
        Click(dlg, IDC_SOUND_DITHER);
        Click(dlg, IDC_SOUND_LOUDNESS);
        Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(SavedText(), "framing=fit\nscaling=linear-light\npicture=dither\nloudness=as-is\nsound-dither=on\n");
}

TEST_F(SettingsDialog, CancelKeepsWhatWasSaved)
{
    for (const char* leave : {"cancel", "esc"}) {
        SCOPED_TRACE(leave);
        CSettingsDlg dlg(Movie());
        const INT_PTR result = runModal(dlg, [&] {
            EXPECT_TRUE(Checked(dlg, IDC_FRAMING_CROP));  // no file: the defaults
            Click(dlg, IDC_FRAMING_STRETCH);
            if (std::string(leave) == "cancel")
                Click(dlg, IDCANCEL);
            else
                QTest::keyClick(dlg.GetSafeHwnd(), Qt::Key_Escape);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_FALSE(fs::exists(dir / "config/moxtools/reelwright.conf"));
    }
}

// Each picture choice changes the frame shown; the sound choices do not.
// Fitting the 16:9 movie into 96x64 leaves black rows above and below
// (96x54 of picture: 5 rows above), cropping and stretching none.
TEST_F(SettingsDialog, EachPictureChoiceChangesThePreview)
{
    CSettingsDlg dlg(Movie());
    runModal(dlg, [&] {
        ASSERT_TRUE(Eventually([&] { return dlg.PreviewFrame() != nullptr; }));
        FrameRgb before = *dlg.PreviewFrame();
        EXPECT_FALSE(BlackRow(before, 0));
        for (int id : {IDC_FRAMING_FIT, IDC_FRAMING_FILL, IDC_FRAMING_STRETCH, IDC_SCALING_LINEAR, IDC_LEVELS_ROUND,
                       IDC_LEVELS_DITHER, IDC_LEVELS_BLUE_NOISE, IDC_LEVELS_TRUNCATE, IDC_SCALING_DEFAULT,
                       IDC_FRAMING_CROP}) {
            SCOPED_TRACE(id);
            Click(dlg, id);
            ASSERT_NE(dlg.PreviewFrame(), nullptr);
            EXPECT_NE(*dlg.PreviewFrame(), before);
            if (id == IDC_FRAMING_FIT) {
                for (int row : {0, 4, 59, 63})
                    EXPECT_TRUE(BlackRow(*dlg.PreviewFrame(), row)) << row;
                EXPECT_FALSE(BlackRow(*dlg.PreviewFrame(), 5));
            }
            before = *dlg.PreviewFrame();
        }
        for (int id : {IDC_SOUND_LOUDNESS, IDC_SOUND_DITHER}) {
            Click(dlg, id);
            EXPECT_EQ(*dlg.PreviewFrame(), before) << id;
        }
    });
}

TEST_F(SettingsDialog, WithoutAMovieThePreviewSaysSo)
{
    for (const CString& path : {CString(), CString(u"clip.mp4"), PathOf(dir / "missing.mp4")}) {
        CSettingsDlg dlg(path);
        runModal(dlg, [&] {
            const auto* note = qobject_cast<QLabel*>(control(dlg, IDC_PREVIEW_NOTE));
            ASSERT_TRUE(Eventually([&] { return note != nullptr && !note->text().isEmpty(); }));
            EXPECT_EQ(dlg.PreviewFrame(), nullptr);
        });
    }
}

namespace {

// The job's own frame of the movie for these settings: the frames step's
// command run as the job runs it, and Framepack with the job's option on
// the frame the preview shows (a tenth into the 3 s movie: frame 10).
FrameRgb JobFrameOf(const fs::path& movie, const JobSettings& settings, const fs::path& folder,
                    const char* frameName = "clip00010.png")
{
    const JobPaths paths = JobPathsOf(CString((folder / "Reelwright").u16string()), CString(movie.u16string()));
    const fs::path work = movie.parent_path() / "temp";
    std::error_code ignored;
    fs::remove_all(work, ignored);
    fs::create_directories(work, ignored);
    const ToolCommand frames = FramesCommand(paths, CString(folder.u16string()), settings);
    std::vector<std::string> arguments;
    for (const CString& argument : frames.arguments)
        arguments.push_back(QString::fromStdU16String(std::u16string(argument.c_str())).toStdString());
    const RunResult split = runProgram("/usr/bin/ffmpeg", arguments, folder);
    EXPECT_EQ(split.status, 0) << split.err;
    fs::copy_file(work / frameName, work / "frame00001.png", ignored);
    std::vector<std::string> pack;
    if (const CString option = ConverterOptionOf(settings); !option.IsEmpty())
        pack.push_back(QString::fromStdU16String(std::u16string(option.c_str())).toStdString());
    pack.insert(pack.end(), {(work / "frame00001.png").string(), (work / "frame.mox").string()});
    const RunResult packed = runFramepack(pack, folder);
    EXPECT_EQ(packed.status, 0) << packed.out << packed.err;
    const std::vector<std::uint8_t> record = readFileBytes(work / "frame.mox");
    FrameRgb rgb{};
    if (record.size() == kFrameRecordSize)
        frameToRgb(record.data(), rgb);
    else
        ADD_FAILURE() << "the record is " << record.size() << " bytes";
    return rgb;
}

}  // namespace

// For every framing, scaling and way to the levels, the preview is the
// frame the job makes of that moment, bit for bit.
TEST_F(SettingsDialog, ThePreviewIsTheJobsFrameForEveryChoice)
{
    struct Choice {
        int id;
        Framing framing;
    };
    const Choice framings[] = {{IDC_FRAMING_CROP, Framing::MiddleColumns}, {IDC_FRAMING_FILL, Framing::Fill},
                               {IDC_FRAMING_FIT, Framing::FitWithBars}, {IDC_FRAMING_STRETCH, Framing::Stretch}};
    const std::pair<int, Scaling> scalings[] = {{IDC_SCALING_DEFAULT, Scaling::Default},
                                                {IDC_SCALING_LINEAR, Scaling::LinearLight}};
    const std::pair<int, PictureLevels> levels[] = {{IDC_LEVELS_TRUNCATE, PictureLevels::Truncate},
                                                    {IDC_LEVELS_ROUND, PictureLevels::Round},
                                                    {IDC_LEVELS_DITHER, PictureLevels::OrderedDither},
                                                    {IDC_LEVELS_BLUE_NOISE, PictureLevels::BlueNoise}};
    TempDir jobDir;
    CSettingsDlg dlg(Movie());
    runModal(dlg, [&] {
        ASSERT_TRUE(Eventually([&] { return dlg.PreviewFrame() != nullptr; }));
        for (const Choice& framing : framings)
            for (const auto& [scalingId, scaling] : scalings) {
                Click(dlg, framing.id);
                Click(dlg, scalingId);
                for (const auto& [levelsId, level] : levels) {
                    SCOPED_TRACE(::testing::Message() << framing.id << " " << scalingId << " " << levelsId);
                    JobSettings settings;
                    settings.framing = framing.framing;
                    settings.scaling = scaling;
                    settings.levels = level;
                    Click(dlg, levelsId);
                    ASSERT_NE(dlg.PreviewFrame(), nullptr);
                    EXPECT_TRUE(*dlg.PreviewFrame() == JobFrameOf(dir / "clip.mp4", settings, jobDir.path()));
                }
            }
    });
}

// The slider spans the 3 s movie in tenths of a second (0 to 2.9 s): each
// move by a key makes the job's frame of that moment (frame 1 at 0 s, a
// frame every 1/30 s), and the note names the moment. A page is a tenth of
// the movie.
TEST_F(SettingsDialog, TheSliderPicksTheMomentOfThePreview)
{
    struct Move {
        Qt::Key key;
        const char* frame;
        const char16_t* note;
        int position;
    };
    const Move moves[] = {
        {Qt::Key_End, "clip00088.png", u"0:02.9 into the movie", 29},
        {Qt::Key_Home, "clip00001.png", u"0:00.0 into the movie", 0},
        {Qt::Key_Right, "clip00004.png", u"0:00.1 into the movie", 1},
        {Qt::Key_PageUp, "clip00013.png", u"0:00.4 into the movie", 4},
    };
    TempDir jobDir;
    CSettingsDlg dlg(Movie());
    runModal(dlg, [&] {
        ASSERT_TRUE(Eventually([&] { return dlg.PreviewFrame() != nullptr; }));
        auto* slider = qobject_cast<QSlider*>(control(dlg, IDC_PREVIEW_SLIDER));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 29);
        EXPECT_EQ(slider->value(), 3);
        Click(dlg, IDC_FRAMING_FILL);
        Click(dlg, IDC_LEVELS_BLUE_NOISE);
        JobSettings settings;
        settings.framing = Framing::Fill;
        settings.levels = PictureLevels::BlueNoise;
        const auto* note = qobject_cast<QLabel*>(control(dlg, IDC_PREVIEW_NOTE));
        for (const Move& move : moves) {
            SCOPED_TRACE(move.frame);
            slider->setFocus();
            QTest::keyClick(slider, move.key);
            EXPECT_EQ(slider->value(), move.position);
            ASSERT_NE(dlg.PreviewFrame(), nullptr);
            EXPECT_TRUE(*dlg.PreviewFrame() == JobFrameOf(dir / "clip.mp4", settings, jobDir.path(), move.frame));
            EXPECT_TRUE(note->text().contains(QString::fromStdU16String(move.note))) << note->text().toStdString();
        }
    });
}

// Opened for a queue's row with a part, the preview is the part's: its
// first frame at first, the slider over the part alone.
TEST_F(SettingsDialog, APartsPreviewStartsAtItsFirstFrameAndTheSliderSpansIt)
{
    TempDir jobDir;
    CSettingsDlg dlg(Movie());
    dlg.SetPart({std::chrono::milliseconds(1000), std::chrono::milliseconds(1500)});
    runModal(dlg, [&] {
        ASSERT_TRUE(Eventually([&] { return dlg.PreviewFrame() != nullptr; }));
        auto* slider = qobject_cast<QSlider*>(control(dlg, IDC_PREVIEW_SLIDER));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->minimum(), 10);
        EXPECT_EQ(slider->maximum(), 24);
        EXPECT_EQ(slider->value(), 10);
        EXPECT_TRUE(*dlg.PreviewFrame() == JobFrameOf(dir / "clip.mp4", JobSettings{}, jobDir.path(), "clip00031.png"));
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Home);
        EXPECT_EQ(slider->value(), 10);
        QTest::keyClick(slider, Qt::Key_End);
        EXPECT_EQ(slider->value(), 24);
        EXPECT_TRUE(*dlg.PreviewFrame() == JobFrameOf(dir / "clip.mp4", JobSettings{}, jobDir.path(), "clip00073.png"));
    });
}

// What the screen shows in both views is the frame's own colours, pixel for
// pixel: each display pixel a square of one colour, large (3x or more) and
// at the display's own size. A group box's shading over the preview had
// made 255 into 252.
TEST_F(SettingsDialog, ThePreviewPaintsTheFramesOwnColours)
{
    CSettingsDlg dlg(Movie());
    runModal(dlg, [&] {
        ASSERT_TRUE(Eventually([&] { return dlg.PreviewFrame() != nullptr; }));
        Click(dlg, IDC_LEVELS_BLUE_NOISE);
        const FrameRgb frame = *dlg.PreviewFrame();
        const QImage shot = dlg.GetSafeHwnd()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (auto view : {CSettingsDlg::PreviewView::Large, CSettingsDlg::PreviewView::ActualSize}) {
            const CRect shown = dlg.PreviewRect(view);
            const int zoom = shown.Width() / int(kFrameWidth);
            EXPECT_EQ(shown.Width(), int(kFrameWidth) * zoom);
            EXPECT_EQ(shown.Height(), int(kFrameHeight) * zoom);
            if (view == CSettingsDlg::PreviewView::Large)
                EXPECT_GE(zoom, 3);
            else
                EXPECT_EQ(zoom, 1);
            int differing = 0;
            for (int y = 0; y < int(kFrameHeight); ++y)
                for (int x = 0; x < int(kFrameWidth); ++x)
                    for (int dy = 0; dy < zoom; ++dy)
                        for (int dx = 0; dx < zoom; ++dx) {
                            const QRgb painted = shot.pixel(shown.left + x * zoom + dx, shown.top + y * zoom + dy);
                            const std::uint8_t* p = frame.data() + (y * kFrameWidth + x) * 3;
                            differing += qRed(painted) != p[0] || qGreen(painted) != p[1] || qBlue(painted) != p[2];
                        }
            EXPECT_EQ(differing, 0) << "view " << int(view);
        }
    });
}

// Until the tools have made the first frame, the note says that it is
// being made; then where in the movie the frame lies.
TEST_F(SettingsDialog, TheNoteSaysTheFrameIsBeingMade)
{
    CSettingsDlg dlg(Movie());
    runModal(dlg, [&] {
        const auto* note = qobject_cast<QLabel*>(control(dlg, IDC_PREVIEW_NOTE));
        ASSERT_NE(note, nullptr);
        if (dlg.PreviewFrame() == nullptr) {
            EXPECT_TRUE(note->text().contains(u"Making the frame")) << note->text().toStdString();
        }
        ASSERT_TRUE(Eventually([&] { return dlg.PreviewFrame() != nullptr; }));
        EXPECT_TRUE(note->text().contains(u"0:00.3 into the movie")) << note->text().toStdString();
    });
}

// Before Convert, the note tells the size of the .mox the job will write:
// the 3 s movie is 92 frames at most (90 and one more at either end), of
// 12288 bytes without sound (1130496) and 14336 with it (1318912).
TEST_F(SettingsDialog, TheNoteTellsTheMoxsSize)
{
    for (const auto& [withSound, size] : {std::pair{false, u"1.1 MB"}, std::pair{true, u"1.3 MB"}}) {
        CSettingsDlg dlg(Movie(), nullptr, withSound);
        runModal(dlg, [&] {
            const auto* note = qobject_cast<QLabel*>(control(dlg, IDC_PREVIEW_NOTE));
            ASSERT_NE(note, nullptr);
            ASSERT_TRUE(Eventually([&] { return dlg.PreviewFrame() != nullptr; }));
            const QString expected = QStringLiteral("約%1の.mox(.mox of about %1)").arg(QString::fromStdU16String(size));
            EXPECT_TRUE(note->text().contains(expected)) << note->text().toStdString();
        });
    }
}
