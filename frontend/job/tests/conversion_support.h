// What the tests that press Convert share: a user who answers every message
// box and closes a job window left open after a failure, movies made by the
// ffmpeg beside the programs, a dialog ready to convert in a fresh folder,
// and the check that a .mox holds what Framepack makes of the frames.
#pragma once

#include "ReelwrightDlg.h"
#include "front_end_test_support.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A message box one press of Convert brought up.
struct Box {
    std::string title;
    std::string text;
    std::string jobLog;  // what the job window showed behind the box
};

// Answers each message box of one press of Convert with OK, and closes a job
// window that stays open after a failure, as a user would. Keeps what the
// job window showed as it closed.
class User : public QObject {
public:
    // whileABoxShows runs as each box is seen, before it is answered.
    explicit User(std::function<void()> whileABoxShows = {});
    const std::vector<Box>& boxes() const { return boxes_; }
    const std::string& closedJobLog() const { return closedJobLog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Look();

    std::function<void()> whileABoxShows_;
    QTimer timer_;
    std::vector<Box> boxes_;
    std::string closedJobLog_;
};

// The folder of the running program, where the job looks for its tools.
std::filesystem::path ProgramFolder();

// A movie of testsrc2 (and a sine tone), made by the ffmpeg beside the programs.
void MakeMovie(const std::filesystem::path& path, const std::string& size, int seconds, bool withAudio);

std::string ReadAll(const std::filesystem::path& path);

// The frames ffmpeg wrote for the base name in the work folder, in order.
std::vector<std::filesystem::path> FramesOf(const std::filesystem::path& work, const std::string& base);

// The .mox holds one record per frame ffmpeg wrote, each the packing of its
// PNG, each followed in video mode by its slice of the sound track.
void ExpectMoxOfFrames(const std::filesystem::path& mox, const std::filesystem::path& work, const std::string& base,
                       bool withSound);

// Root writes where nobody else may, so a test of what a user may not do
// runs as a user without root. Run as root, this runs the current test again
// in a process of its own as "nobody" (setpriv), expects it to pass, and
// returns true: the test then has nothing left to do. Run as anyone else it
// returns false, and the test goes on here.
bool RanAgainAsUserWithoutRoot();

// Every file and folder below the root, as paths relative to it.
std::set<std::string> Everything(const std::filesystem::path& root);

// The main dialog, created, over a fresh folder that is also the current one
// (whatever a shell would have run lands there, in "cwd").
class Conversion : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types the path, sets "With sound", presses Convert and answers what
    // comes. jobLog is then what the job window showed as it closed.
    std::vector<Box> Convert(const std::string& moviePath, bool withSound);
    std::vector<Box> Convert(CReelwrightDlg& which, const std::string& moviePath, bool withSound);

    std::string Finished() const { return "コンバートが終了しました(Converte finished)"; }
    std::string AppName() const;

    TempDir root;
    // The user's configuration folder, apart from root, whose every file
    // the tests account for.
    TempDir configHome;
    // The configuration folder the tests as a whole run with, back after each.
    std::optional<std::string> configHomeBefore;
    CReelwrightDlg dialog;
    std::string jobLog;
    // Runs as each message box of Convert is seen, before it is answered.
    std::function<void()> whileABoxShows;
};
