// A folder of the test's own under the user's temporary folder, with a
// Japanese name as a user's folder may have, removed with all it holds at
// the end (read-only files and links too; links are removed, not followed).
#pragma once

#include "system_api_win32.h"

#include <string>

// Not copyable, since each copy's destructor would remove the same folder.
class ScratchFolder {
public:
    explicit ScratchFolder(const char16_t* purpose)
    {
        std::u16string temp(MAX_PATH + 1, u'\0');
        // The call returns the length without the terminating NUL, so the resize trims the buffer
        // to the text.
        temp.resize(::GetTempPathW(static_cast<DWORD>(temp.size()), reinterpret_cast<wchar_t*>(temp.data())));
        // The long form: the system gives final paths in it.
        std::u16string longForm(32768, u'\0');
        const DWORD length = ::GetLongPathNameW(reinterpret_cast<const wchar_t*>(temp.c_str()),
                                                reinterpret_cast<wchar_t*>(longForm.data()),
                                                static_cast<DWORD>(longForm.size()));
        // Zero means failure, and a length beyond the buffer is the size needed; either way the
        // path stays as it was.
        if (length > 0 && length < longForm.size())
            temp.assign(longForm.data(), length);
        // The temporary path ends in a backslash, which the join below adds again.
        if (!temp.empty() && temp.back() == u'\\')
            temp.pop_back();
        // The process id keeps test programs running at the same time apart.
        path_ = temp + u"\\" + purpose + u" 作業" + AsText(::GetCurrentProcessId());
        // Clears what an earlier process with the same id may have left.
        Remove(path_);
        ::CreateDirectoryW(reinterpret_cast<const wchar_t*>(path_.c_str()), nullptr);
    }
    ~ScratchFolder() { Remove(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    CString Path() const { return CString(path_); }
    CString operator/(const char16_t* name) const { return CString(path_ + u"\\" + name); }

private:
    static std::u16string AsText(DWORD number)
    {
        std::u16string text;
        // The body runs at least once, so 0 gives "0"; 407 grows from the front as "7", "07",
        // "407".
        do {
            text.insert(text.begin(), static_cast<char16_t>(u'0' + number % 10));
            number /= 10;
        } while (number != 0);
        return text;
    }

    // Works depth first, because RemoveDirectoryW takes only an empty folder.
    static void Remove(const std::u16string& path)
    {
        const auto wide = [](const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); };
        // Kept from before the reset below, which clears the read-only mark that would stop the
        // deletion.
        const DWORD attributes = ::GetFileAttributesW(wide(path));
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return;
        ::SetFileAttributesW(wide(path), FILE_ATTRIBUTE_NORMAL);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ::DeleteFileW(wide(path));
            return;
        }
        // A linked folder is not entered: its contents belong to the target, and RemoveDirectoryW
        // removes just the link.
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            WIN32_FIND_DATAW entry{};
            const std::u16string pattern = path + u"\\*";
            const HANDLE find = ::FindFirstFileW(wide(pattern), &entry);
            if (find != INVALID_HANDLE_VALUE) {
                do {
                    const std::u16string name(reinterpret_cast<const char16_t*>(entry.cFileName));
                    // Following these two entries would recurse into the folder itself and its
                    // parent.
                    if (name != u"." && name != u"..")
                        Remove(path + u"\\" + name);
                } while (::FindNextFileW(find, &entry));
                ::FindClose(find);
            }
        }
        ::RemoveDirectoryW(wide(path));
    }

    std::u16string path_;
};
