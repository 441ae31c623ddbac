/*
 * Keeps the settings in one small file under the roaming application data folder. RoamingFolder is
 * the root of the default path, and when it comes back empty, reading gives an empty text and
 * writing fails. WriteSettingsFile fills a second file beside the real one, flushes and closes it,
 * and only then moves it over the old settings.
 */
#include "settings_store.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace {

constexpr const wchar_t* kFolderName = L"\\moxtools";
constexpr const wchar_t* kFileName = L"\\reelwright.conf";

// The roaming application data folder, where a user's settings follow the
// user from machine to machine.
std::wstring RoamingFolder()
{
    PWSTR folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
        path = folder;
    // The buffer is to be freed whether or not the call succeeded; CoTaskMemFree ignores a null
    // pointer.
    CoTaskMemFree(folder);
    return path;
}

std::wstring WideSettingsPath()
{
    const std::wstring roaming = RoamingFolder();
    return roaming.empty() ? std::wstring() : roaming + kFolderName + kFileName;
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }
    // Tells the writer whether closing failed, which the destructor cannot report. The member is
    // reset first so that the destructor does not close the handle again. Call it only while the
    // handle is open.
    bool close()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

}  // namespace

CString SettingsFilePath()
{
    const std::wstring path = WideSettingsPath();
    // wchar_t is 16 bits wide on Windows, so the units carry over one for one.
    return CString(std::u16string(path.begin(), path.end()));
}

std::string ReadSettingsFile()
{
    const std::wstring path = WideSettingsPath();
    if (path.empty())
        return {};
    return ReadSettingsFileAt(CString(std::u16string(path.begin(), path.end()))).value_or(std::string());
}

std::optional<std::string> ReadSettingsFileAt(const CString& settingsPath)
{
    const std::wstring path(settingsPath.str().begin(), settingsPath.str().end());
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // The handle is tested before its size is asked for; a file of exactly 65536 bytes is still
    // read.
    if (file.get() == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.get(), &size) || size.QuadPart > 65536)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr))
        return std::nullopt;
    text.resize(got);
    return text;
}

bool WriteSettingsFile(const std::string& text)
{
    const std::wstring roaming = RoamingFolder();
    if (roaming.empty())
        return false;
    const std::wstring folder = roaming + kFolderName;
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring temporary = folder + L"\\reelwright.conf.new";
    // CREATE_ALWAYS empties a leftover file of this name, and share mode 0 keeps others from
    // opening it during the write.
    FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole = WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
                       && written == text.size() && FlushFileBuffers(file.get());
    // The file was opened without sharing, so Windows would refuse to move or delete it while the
    // handle is open. That is why close() stands first; the move runs only when the whole text was
    // written and flushed.
    if (!file.close() || !whole
        || !MoveFileExW(temporary.c_str(), (folder + kFileName).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
