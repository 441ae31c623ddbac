/*
 * Reads and writes the settings as one small file under the user's configuration home. Reading and
 * writing both start from ConfigurationHome, whose empty result means there is no place for
 * settings: reading then gives an empty text and writing fails. A new text goes to a temporary
 * file in the same folder and is renamed over the old one, so a reader finds either the old text
 * or the new one whole.
 */
#include "settings_store.h"

#include "descriptor_posix.h"
#include "file_system.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFolderName = "/moxtools";
constexpr const char* kFileName = "/reelwright.conf";

// The base of the configuration folders. A relative $XDG_CONFIG_HOME is to
// be ignored, by the rules that define it.
std::string ConfigurationHome()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::string(home) + "/.config";
    return {};
}

std::string NativeSettingsPath()
{
    const std::string home = ConfigurationHome();
    return home.empty() ? std::string() : home + kFolderName + kFileName;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    // A write may take only part of the text or be interrupted by a signal; done marks where to go
    // on. A result of 0 counts as failure, so the loop cannot spin without progress.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

CString SettingsFilePath()
{
    return PathFromNative(NativeSettingsPath());
}

std::string ReadSettingsFile()
{
    const std::string path = NativeSettingsPath();
    if (path.empty())
        return {};
    return ReadSettingsFileAt(PathFromNative(path)).value_or(std::string());
}

std::optional<std::string> ReadSettingsFileAt(const CString& settingsPath)
{
    const std::string path = NativePath(settingsPath);
    // O_NONBLOCK is needed before the file's type is known: opening a FIFO that has no writer
    // would otherwise wait.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    // Only a regular file of a sane size: a FIFO or a device by that name
    // must not hang or flood the program.
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > 65536)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    const ssize_t n = ::read(fd.get(), text.data(), text.size());
    if (n < 0)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(n));
    return text;
}

bool WriteSettingsFile(const std::string& text)
{
    const std::string home = ConfigurationHome();
    if (home.empty())
        return false;
    const std::string folder = home + kFolderName;
    ::mkdir(home.c_str(), 0700);  // the configuration home is the user's alone
    ::mkdir(folder.c_str(), 0755);
    std::string temporary = folder + "/.reelwright.conf.XXXXXX";
    // mkstemp fills in the X's in place, so temporary then holds the real name for rename and
    // unlink.
    Descriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0)
        return false;
    // mkstemp makes the file readable by its owner alone, hence the fchmod. fsync comes before the
    // rename so that the settings file's name does not come to stand for data not yet on disk.
    const bool written = ::fchmod(fd.get(), 0644) == 0 && WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0;
    // close() stands first so that it runs after a failed write too; the rename is reached only
    // when both went well.
    if (!fd.close() || !written || ::rename(temporary.c_str(), (folder + kFileName).c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
