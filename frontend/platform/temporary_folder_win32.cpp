/*
 * Makes a folder under the system's temporary path, named from the process id and the tick count,
 * and on destruction deletes its files before removing it.
 */
#include "temporary_folder.h"

#include <windows.h>

#include <string>

TemporaryFolder::TemporaryFolder()
{
    wchar_t base[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    // A length above MAX_PATH is the buffer size that would be needed, not that of a path written.
    if (length == 0 || length > MAX_PATH)
        return;
    // A name of this process and a counter, tried until one is free.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring folder = std::wstring(base) + L"reelwright-" + std::to_wstring(GetCurrentProcessId())
                                    + L"-" + std::to_wstring(GetTickCount() + attempt);
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            path_ = CString(std::u16string(folder.begin(), folder.end()));
            return;
        }
        // Only a name already taken is worth another try; other errors would meet the next name
        // too.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return;
    }
}

TemporaryFolder::~TemporaryFolder()
{
    if (path_.IsEmpty())
        return;
    const std::wstring folder(path_.c_str(), path_.c_str() + path_.GetLength());
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Subfolders are passed over, and RemoveDirectoryW removes only an empty folder.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}
