/*
 * Provides the file services through the wide Windows calls, which take the program's UTF-16 text
 * without conversion. Deleting and measuring share ReadMatchingFiles, which lists a folder to its
 * end and compares names literally and without regard to case before anything is removed. Where
 * the system reports text of unknown length, the buffer is sized by a first call or grown until
 * the text fits. Failure comes back as false, an empty value, the path as given, or the system's
 * error number, which ErrorText turns into words.
 */
#include "system_api_win32.h"

#include "file_system.h"

#include <algorithm>
#include <shellapi.h>
#include <vector>

std::string Utf8Of(const CString& text)
{
    // The conversion call treats a length of zero as an error, so empty text is answered here.
    if (text.IsEmpty())
        return std::string();
    const int units = text.GetLength();
    // The first call only measures and the second writes. As the length is passed in, no
    // terminator is counted: the single unit ü gives 2 bytes. A result of 0 means failure and
    // yields an empty string.
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, WidePath(text), units, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, WidePath(text), units, out.data(), bytes, nullptr, nullptr);
    return out;
}

CString Utf16Of(const std::string& text)
{
    if (text.empty())
        return CString();
    const int size = static_cast<int>(text.size());
    // Measured and then filled, as in Utf8Of, here from bytes to UTF-16 units. The cast below
    // holds because wchar_t has 16 bits on Windows.
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::u16string out(static_cast<std::size_t>(units > 0 ? units : 0), u'\0');
    if (units > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, reinterpret_cast<wchar_t*>(out.data()), units);
    return CString(std::move(out));
}

std::string NativePath(const CString& path) { return Utf8Of(path); }

CString PathFromNative(const std::string& native) { return Utf16Of(native); }

CString GetModuleFileName()
{
    std::u16string buffer(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buffer.data()),
                                                  static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return CString();
        // A path that does not fit is cut, and the buffer's size is returned instead of an error.
        // A length equal to the size therefore means another try with double the room, 260 units
        // and then 520.
        if (length < buffer.size()) {
            buffer.resize(length);
            return CString(std::move(buffer));
        }
        buffer.resize(buffer.size() * 2);
    }
}

CString GetCurrentDirectory()
{
    // This count includes the terminator, the one returned below does not: C:\work needs 8 and
    // then returns 7. A length that is not smaller means the current folder changed to a longer
    // one between the calls.
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    if (needed == 0)
        return CString();
    std::u16string buffer(needed, u'\0');
    const DWORD length = ::GetCurrentDirectoryW(needed, reinterpret_cast<wchar_t*>(buffer.data()));
    if (length == 0 || length >= needed)
        return CString();
    buffer.resize(length);
    return CString(std::move(buffer));
}

bool CreateDirectory(const CString& path) { return ::CreateDirectoryW(WidePath(path), nullptr) != FALSE; }

namespace {

DWORD AttributesOf(const CString& path) { return ::GetFileAttributesW(WidePath(path)); }

// Junctions and links to folders carry the directory bit as well, so they are passed over and not
// removed.
bool IsFileEntry(const WIN32_FIND_DATAW& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0; }

// The system compares names without regard to case, as del does.
bool SameNames(std::u16string_view a, std::u16string_view b)
{
    // Ordinal comparison goes unit by unit without the rules of any language, so the outcome does
    // not depend on the user's locale. Names of unequal length cannot be equal and are told apart
    // without a call.
    return a.size() == b.size()
           && ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()), static_cast<int>(a.size()),
                                     reinterpret_cast<const wchar_t*>(b.data()), static_cast<int>(b.size()), TRUE)
                  == CSTR_EQUAL;
}

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// A frame is the base name, at least leastDigitsBetween decimal digits and
// nothing else, then the suffix: never the user's clip-poster.png.
bool Matches(std::u16string_view name, const DeleteCommand& command)
{
    const std::u16string_view prefix = command.prefix.str();
    const std::u16string_view suffix = command.suffix.str();
    // The size is tested first because substr throws when its start lies beyond the end, as it
    // would for a name shorter than the prefix.
    if (command.leastDigitsBetween <= 0)
        return name.size() == prefix.size() + suffix.size() && SameNames(name.substr(0, prefix.size()), prefix)
               && SameNames(name.substr(prefix.size()), suffix);
    const std::size_t least = static_cast<std::size_t>(command.leastDigitsBetween);
    // With clip, .png and 5 digits at least 13 units are needed, so prefix and suffix cannot
    // overlap and the length between cannot wrap. CLIP00012.PNG passes and leaves 00012, while
    // clip12.png is too short.
    if (name.size() < prefix.size() + least + suffix.size() || !SameNames(name.substr(0, prefix.size()), prefix)
        || !SameNames(name.substr(name.size() - suffix.size()), suffix))
        return false;
    const std::u16string_view between = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return std::all_of(between.begin(), between.end(), IsDigit);
}

// The path without the "\\?\" the system puts before a final path.
CString WithoutLongPrefix(std::u16string path)
{
    constexpr std::u16string_view kUnc = u"\\\\?\\UNC\\";
    constexpr std::u16string_view kLong = u"\\\\?\\";
    // The longer prefix must be tested first, as it begins with the shorter one.
    // \\?\UNC\server\share\a.png becomes \\server\share\a.png, and \\?\C:\a.png becomes C:\a.png;
    // with the order reversed a share would come out as UNC\server.
    if (path.starts_with(kUnc))
        return CString(u"\\\\" + path.substr(kUnc.size()));
    if (path.starts_with(kLong))
        return CString(path.substr(kLong.size()));
    return CString(std::move(path));
}

// The folder of a path, for the volume it lies on.
CString FolderPartOf(const CString& path)
{
    const std::u16string& text = path.str();
    const std::size_t slash = text.find_last_of(u"\\/");
    // The separator is kept: C:\a.png gives C:\, the root, where C: alone would mean the current
    // folder of that drive.
    return slash == std::u16string::npos ? CString(u".") : CString(text.substr(0, slash + 1));
}

// Owns a search handle, which must be closed with FindClose and not with CloseHandle. A failed
// search is marked by INVALID_HANDLE_VALUE, not null, and copying is barred so that a handle is
// closed once.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

bool PathExists(const CString& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool IsRegularFile(const CString& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsDirectory(const CString& path)
{
    const DWORD attributes = AttributesOf(path);
    // The failure value has all bits set, the directory bit among them, so without the first test
    // a missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows runs a file by its name: the job names its tools with ".exe".
bool IsExecutableFile(const CString& path) { return IsRegularFile(path); }

// The folder is read whole with the pattern "*" and every name compared
// literally: a '*', '?' or '[' in the base name is no wildcard here, and the
// short 8.3 names that the interpreter's patterns also match are not looked at.
int DeleteFiles(const DeleteCommand& command)
{
    const std::atomic<bool> never = false;
    return DeleteFiles(command, never);
}

namespace {

// Holds the full path, since DeleteFileW takes a path and not a name within an open folder, and
// the size from the listing, which spares opening each file for it.
struct MatchedFile {
    CString path;
    std::uint64_t bytes;
};

// The folder's files that the command's rule names; none once stop is set.
std::vector<MatchedFile> ReadMatchingFiles(const DeleteCommand& command, const std::atomic<bool>& stop)
{
    const CString pattern = command.folder + u"\\*";
    WIN32_FIND_DATAW entry{};
    // The basic level leaves the short 8.3 name out of each entry. The call already delivers the
    // first entry, which is why the loop below tests for the next one only at its end.
    const FindHandle find(::FindFirstFileExW(WidePath(pattern), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                             nullptr, 0));
    std::vector<MatchedFile> files;
    if (find.get() == INVALID_HANDLE_VALUE)
        return files;
    do {
        // What was gathered so far is dropped, so a caller that is stopped during the listing
        // removes nothing.
        if (stop)
            return {};
        const std::u16string_view name(reinterpret_cast<const char16_t*>(entry.cFileName));
        // The entries "." and ".." are folders and fall out here. The size comes in two halves of
        // 32 bits: a high half of 1 and a low half of 0 make 4294967296 bytes, so the high half
        // must be widened before the shift.
        if (IsFileEntry(entry) && Matches(name, command))
            files.push_back({command.folder + u"\\" + CString(name),
                             (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow});
    } while (::FindNextFileW(find.get(), &entry));
    return files;
}

}  // namespace

int DeleteFiles(const DeleteCommand& command, const std::atomic<bool>& stop)
{
    int removed = 0;
    // The list is complete and the search closed before the first removal, so the listing is not
    // disturbed by the deletes.
    for (const MatchedFile& file : ReadMatchingFiles(command, stop)) {
        if (stop)
            break;
        // A file that cannot be removed, such as one in use, is not counted, and the run goes on
        // with the next.
        removed += ::DeleteFileW(WidePath(file.path)) ? 1 : 0;
    }
    return removed;
}

std::uint64_t SizeOfFiles(const DeleteCommand& command)
{
    const std::atomic<bool> never = false;
    std::uint64_t bytes = 0;
    // Adds up the files' lengths, not the clusters they occupy on the disk.
    for (const MatchedFile& file : ReadMatchingFiles(command, never))
        bytes += file.bytes;
    return bytes;
}

std::optional<DiskFacts> DiskFactsOf(const CString& folder)
{
    std::u16string path = folder.str();
    // Climbs one level at a time: C:\jobs\new becomes C:\jobs, then C:. It gives up when no
    // separator is left or the only one stands at the start, as cutting there would leave an empty
    // path.
    while (::GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str())) == INVALID_FILE_ATTRIBUTES) {
        const std::size_t separator = path.find_last_of(u"\\/");
        if (separator == std::u16string::npos || separator == 0)
            return std::nullopt;
        path.resize(separator);
    }
    const wchar_t* wide = reinterpret_cast<const wchar_t*>(path.c_str());
    ULARGE_INTEGER available{};
    // The first figure is what this user may still write, which a quota can make smaller than the
    // free space of the whole disk.
    if (!::GetDiskFreeSpaceExW(wide, &available, nullptr, nullptr))
        return std::nullopt;
    wchar_t volume[MAX_PATH + 1] = {};
    wchar_t system[MAX_PATH + 1] = {};
    DWORD serial = 0;
    // The free space is known by now, so it is returned even if the volume cannot be told, with
    // disk 0 and no size cap.
    if (!::GetVolumePathNameW(wide, volume, MAX_PATH)
        || !::GetVolumeInformationW(volume, nullptr, 0, &serial, nullptr, nullptr, system, MAX_PATH))
        return DiskFacts{available.QuadPart, 0, false};
    const std::wstring name(system);
    // exFAT reports a name of its own and is not matched: its files may be larger than 4 GiB.
    return DiskFacts{available.QuadPart, serial, name == L"FAT" || name == L"FAT32"};
}

bool RemoveEmptyFolder(const CString& path) { return ::RemoveDirectoryW(WidePath(path)) != FALSE; }

bool DeleteFile(const CString& path) { return ::DeleteFileW(WidePath(path)) != FALSE; }

CString ErrorText(int error)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system reads the text argument as the address of a pointer and sets
    // it to memory that LocalFree must release. IGNORE_INSERTS leaves marks such as %1 as they
    // are, since no values for them are passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // A number the system has no text for is still shown, for example as "error 99999".
    if (length == 0 || text == nullptr)
        return u"error " + Utf16Of(std::to_string(error));
    std::u16string message(reinterpret_cast<const char16_t*>(text), length);
    ::LocalFree(text);
    // System messages end in a line break, which would disturb a text they are put into.
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' '))
        message.pop_back();
    return CString(std::move(message));
}

// The data first, then the move with MOVEFILE_WRITE_THROUGH, which returns
// only once the move is on the disk.
int MoveFileOver(const CString& from, const CString& to)
{
    {
        // Flushing requires a handle with write access. The block ends before the move because
        // this handle does not share deletion, and a move is refused while such a handle is open.
        const SystemHandle file(::CreateFileW(WidePath(from), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return static_cast<int>(::GetLastError());
        if (!::FlushFileBuffers(file.get()))
            return static_cast<int>(::GetLastError());
    }
    // Without the flag that permits copying, a move to another volume fails instead of turning
    // into a copy that could be seen half done.
    if (::MoveFileExW(WidePath(from), WidePath(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return static_cast<int>(::GetLastError());
}

std::vector<CString> ProgramArguments()
{
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<CString> arguments;
    if (words == nullptr)
        return arguments;
    // Word 0 is the program's own name. The words lie in one block with the pointer array, so each
    // is copied into a string before the single LocalFree below.
    for (int i = 1; i < count; ++i)
        arguments.emplace_back(std::u16string(reinterpret_cast<const char16_t*>(words[i])));
    ::LocalFree(words);
    return arguments;
}

// The system follows the links itself: the file it opens by that name is
// the one a write reaches. Where nothing is at the end of the links yet,
// the name itself is all there is to tell.
CString FinalTargetOf(const CString& path)
{
    // Access 0 asks for facts only, so the open does not collide with a program that is using the
    // file. The backup flag is what allows a folder to be opened.
    const SystemHandle file(::CreateFileW(WidePath(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return path;
    const DWORD needed = ::GetFinalPathNameByHandleW(file.get(), nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (needed == 0)
        return path;
    std::u16string buffer(needed, u'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(file.get(), reinterpret_cast<wchar_t*>(buffer.data()), needed,
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // The count asked for first includes the terminator, so a complete result is shorter.
    // Otherwise the file's path grew between the calls, and the name as given is returned.
    if (length == 0 || length >= needed)
        return path;
    buffer.resize(length);
    return WithoutLongPrefix(std::move(buffer));
}

// A read-only file refuses writes; a folder is asked for making and removing
// files in it, a file for writing, as the system would be asked later.
int WriteErrorOf(const CString& path)
{
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // On a folder the read-only attribute does not stop files from being made in it, so it counts
    // for files only.
    if (!folder && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return ERROR_ACCESS_DENIED;
    const DWORD access = folder ? FILE_ADD_FILE | FILE_DELETE_CHILD : GENERIC_WRITE;
    // OPEN_EXISTING neither creates nor empties anything, so the question leaves the file as it
    // was.
    const SystemHandle file(::CreateFileW(WidePath(path), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr));
    if (file)
        return 0;
    const DWORD error = ::GetLastError();
    // Open elsewhere without sharing is no refusal of this user's rights.
    return error == ERROR_SHARING_VIOLATION ? 0 : static_cast<int>(error);
}

// Two limits: the volume's longest name (255 on NTFS, FAT32 and exFAT), and
// the longest path a program without long-path awareness may open.
bool NameFitsIn(const CString& folder, const CString& name)
{
    // MAX_PATH counts the terminator, which leaves 259 units for the text. C:\out and a.png make 6
    // + 1 + 5 = 12. An empty folder gets no separator, as that would turn the name into a path
    // from the drive's root.
    constexpr std::size_t kLongestPath = MAX_PATH - 1;
    std::u16string full = folder.str();
    if (!full.empty() && full.back() != u'\\' && full.back() != u'/')
        full += u'\\';
    full += name.str();
    if (full.size() > kLongestPath)
        return false;
    std::u16string volume(MAX_PATH + 1, u'\0');
    DWORD longestName = 255;
    // If the volume's root cannot be found, the 255 set above stands. If the volume then gives no
    // answer, it is set again, since the failed call was handed the variable.
    if (::GetVolumePathNameW(WidePath(FolderPartOf(CString(full))), reinterpret_cast<wchar_t*>(volume.data()),
                             static_cast<DWORD>(volume.size()))
        && !::GetVolumeInformationW(reinterpret_cast<const wchar_t*>(volume.c_str()), nullptr, 0, nullptr,
                                    &longestName, nullptr, nullptr, 0))
        longestName = 255;
    // The limit is compared in UTF-16 units, not in bytes, so ü counts as one.
    return name.GetLength() <= static_cast<int>(longestName);
}
