// What the tests that press Convert share: a user who answers every message
// box and closes a job window left open after a failure, movies made by the
// ffmpeg beside the programs, and a dialog ready to convert in a fresh folder.
#pragma once

#include "ReelwrightDlg.h"
#include "front_end_test_support.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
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
// window that stays open after a failure, as a user would.
class User {
public:
    User();
    const std::vector<Box>& boxes() const { return boxes_; }

private:
    void Look();

    QTimer timer_;
    std::vector<Box> boxes_;
};

// The folder of the running program, where the job looks for its tools.
std::filesystem::path ProgramFolder();

// A movie of testsrc2 (and a sine tone), made by the ffmpeg beside the programs.
void MakeMovie(const std::filesystem::path& path, const std::string& size, int seconds, bool withAudio);

std::string ReadAll(const std::filesystem::path& path);

// Every file and folder below the root, as paths relative to it.
std::set<std::string> Everything(const std::filesystem::path& root);

// The main dialog, created, over a fresh folder that is also the current one
// (whatever a shell would have run lands there, in "cwd").
class Conversion : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types the path, sets "With sound", presses Convert and answers what comes.
    std::vector<Box> Convert(const std::string& moviePath, bool withSound);

    std::string Finished() const { return "コンバートが終了しました(Converte finished)"; }
    std::string AppName() const;

    TempDir root;
    CReelwrightDlg dialog;
};
