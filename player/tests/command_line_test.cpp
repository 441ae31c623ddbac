// The command line as a table: what each one asks for, or why it is wrong.
#include "command_line.h"

#include <gtest/gtest.h>

// Rows go through parseCommandLine() alone, without starting the program. Fields that a row leaves
// unset are compared too, so an option that spills over into another field shows up.
TEST(CommandLine, WhatEachAsksFor)
{
    struct Case {
        std::vector<std::string> arguments;
        // Both are false in the rows that ask for frames or sound: those jobs open no window.
        bool window, info;
        const char* frames;  // nullptr: none
        const char* sound;
        std::optional<Layout> layout;
        // With two files this is the first; the second is not compared here.
        const char* file;
    };
    // An option that needs a value takes the next argument whatever it looks like: in "--frames
    // --info clip.mox" the prefix is "--info" and no info is asked for. After "--" a leading dash
    // no longer makes an option, so "--odd.mox" is a file. No arguments at all is a valid call
    // too: a window with an empty file name.
    const Case cases[] = {
        {{}, true, false, nullptr, nullptr, {}, ""},
        {{"clip.mox"}, true, false, nullptr, nullptr, {}, "clip.mox"},
        {{"--layout", "picture", "clip.mox"}, true, false, nullptr, nullptr, Layout::Picture, "clip.mox"},
        {{"--info", "clip.mox"}, false, true, nullptr, nullptr, {}, "clip.mox"},
        {{"clip.mox", "--info"}, false, true, nullptr, nullptr, {}, "clip.mox"},
        {{"--layout=video", "--info", "a b.mox"}, false, true, nullptr, nullptr, Layout::Video, "a b.mox"},
        {{"--frames", "out/f", "clip.mox"}, false, false, "out/f", nullptr, {}, "clip.mox"},
        {{"--frames=f", "--sound=s.wav", "clip.mox"}, false, false, "f", "s.wav", {}, "clip.mox"},
        {{"--sound", "s.wav", "--layout", "video", "clip.mox"}, false, false, nullptr, "s.wav", Layout::Video,
         "clip.mox"},
        {{"--info", "--", "--odd.mox"}, false, true, nullptr, nullptr, {}, "--odd.mox"},
        {{"--frames", "--info", "clip.mox"}, false, false, "--info", nullptr, {}, "clip.mox"},
        // Two files side by side in the window.
        {{"a.mox", "b.mox"}, true, false, nullptr, nullptr, {}, "a.mox"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        // The lines below dereference the invocation, so a failure has to end the test here.
        ASSERT_TRUE(parsed.invocation) << parsed.problem;
        const Invocation& i = *parsed.invocation;
        EXPECT_EQ(i.window(), c.window);
        EXPECT_EQ(i.info, c.info);
        // An absent value turns into "(none)" on both sides, because a null pointer cannot be
        // compared as text.
        EXPECT_EQ(i.framesPrefix.value_or("(none)"), c.frames ? c.frames : "(none)");
        EXPECT_EQ(i.soundPath.value_or("(none)"), c.sound ? c.sound : "(none)");
        EXPECT_EQ(i.layout, c.layout);
        EXPECT_EQ(i.file, c.file);
    }
}

TEST(CommandLine, HelpWinsOverEverything)
{
    // The first element spells out its type and the bare lists after it follow that type.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--info", "--help"}, {"a.mox", "b.mox", "--help"}}) {
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        ASSERT_TRUE(parsed.invocation);
        EXPECT_TRUE(parsed.invocation->help);
        // Help must not count as a call without a job, which would open the window.
        EXPECT_FALSE(parsed.invocation->window());
    }
    EXPECT_NE(helpText().find("--frames PREFIX"), std::string::npos);
}

TEST(CommandLine, WrongOnes)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* problem;
    };
    // A missing value and an empty one are told apart: "--sound" at the end needs a value,
    // "--sound=" has one that names no file. Two files are refused as soon as frames or sound are
    // asked for, even beside --info.
    const Case cases[] = {
        {{"--info"}, "which .mox file?"},
        {{"--frames", "f"}, "which .mox file?"},
        {{"--layout", "sound", "a.mox"}, "--layout is video or picture, not \"sound\""},
        {{"--layout"}, "--layout needs a value"},
        {{"a.mox", "--sound"}, "--sound needs a value"},
        {{"--sound=", "a.mox"}, "--sound needs the path of the WAV file"},
        {{"--frames", "", "a.mox"}, "--frames needs a prefix for the file names"},
        {{"a.mox", "b.mox", "c.mox"}, "one .mox file at a time (the window compares two, --info takes several)"},
        {{"--info", "--frames", "f", "a.mox", "b.mox"},
         "one .mox file at a time (the window compares two, --info takes several)"},
        {{"--sound", "s.wav", "a.mox", "b.mox"}, "one .mox file at a time (the window compares two, --info takes several)"},
        {{"--info", "--sound", "-", "a.mox"}, "--info and --sound - would both write to standard output"},
        {{"--loop", "a.mox"}, "unknown option --loop"},
        {{"-platform", "xcb", "a.mox"}, "unknown option -platform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const ParsedCommandLine parsed = parseCommandLine(c.arguments);
        EXPECT_FALSE(parsed.invocation);
        // The whole text is compared, so a reworded message has to be changed here as well.
        EXPECT_EQ(parsed.problem, c.problem);
    }
}
