// The settings file in the user's configuration folder: where it goes, that
// it reads back, and that nothing odd in its place can hang or hurt the
// program.
#include "settings_store.h"

#include "file_system.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Sets or clears one environment variable for a scope.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const char* value) : name_(name)
    {
        if (const char* before = std::getenv(name))
            before_ = before, had_ = true;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentScope()
    {
        if (had_)
            ::setenv(name_, before_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    const char* name_;
    std::string before_;
    bool had_ = false;
};

}  // namespace

TEST(SettingsStore, WritesIntoTheConfigurationFolderAndReadsBack)
{
    TempDir dir;
    const std::string config = (dir / "config").string();
    EnvironmentScope xdg("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(NativePath(SettingsFilePath()), config + "/moxtools/reelwright.conf");
    EXPECT_EQ(ReadSettingsFile(), "");

    ASSERT_TRUE(WriteSettingsFile("picture=dither\n"));
    EXPECT_EQ(ReadSettingsFile(), "picture=dither\n");
    ASSERT_TRUE(WriteSettingsFile("picture=round\n"));
    EXPECT_EQ(ReadSettingsFile(), "picture=round\n");
    // Only the file itself is left: no temporary file beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(config + "/moxtools"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"reelwright.conf"});
    struct stat status {};
    ASSERT_EQ(::stat((config + "/moxtools/reelwright.conf").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST(SettingsStore, FallsBackToHomeWhenTheVariableIsUnsetOrRelative)
{
    TempDir dir;
    EnvironmentScope home("HOME", dir.path().c_str());
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        EnvironmentScope variable("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(NativePath(SettingsFilePath()), dir.path().string() + "/.config/moxtools/reelwright.conf");
    }
    EnvironmentScope variable("XDG_CONFIG_HOME", nullptr);
    ASSERT_TRUE(WriteSettingsFile("framing=fit\n"));
    EXPECT_EQ(ReadSettingsFile(), "framing=fit\n");
}

// A folder or a named pipe where the file should be reads as no settings at
// once (a pipe would block a plain read for ever), and a folder that cannot
// be written keeps the file as it was.
TEST(SettingsStore, OddThingsInItsPlaceGiveTheDefaults)
{
    TempDir dir;
    EnvironmentScope xdg("XDG_CONFIG_HOME", dir.path().c_str());
    fs::create_directories(dir / "moxtools");
    fs::create_directory(dir / "moxtools/reelwright.conf");
    EXPECT_EQ(ReadSettingsFile(), "");
    EXPECT_FALSE(WriteSettingsFile("picture=round\n"));
    fs::remove(dir / "moxtools/reelwright.conf");
    ASSERT_EQ(::mkfifo((dir / "moxtools/reelwright.conf").c_str(), 0600), 0);
    EXPECT_EQ(ReadSettingsFile(), "");
}
