// The Settings dialog: it opens with the saved choices, each picture choice
// changes the preview of the movie in the path box, OK keeps the choices
// for the next run and Cancel does not.
#include "SettingsDlg.h"
#include "dialog_driver.h"
#include "event_wait.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QLabel>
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
        for (int id : {IDC_FRAMING_FIT, IDC_FRAMING_STRETCH, IDC_SCALING_LINEAR, IDC_LEVELS_ROUND, IDC_LEVELS_DITHER,
                       IDC_LEVELS_TRUNCATE, IDC_SCALING_DEFAULT, IDC_FRAMING_CROP}) {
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
