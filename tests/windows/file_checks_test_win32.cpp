// file_checks_test.exe: the job's checks of the places it writes, on the
// system's own file services: where a write to the .mox lands
// (FinalTargetOf), whether it may be written (WriteErrorOf) and whether the
// frames' names fit (NameFitsIn). Run under Wine by run_tests.sh; see
// case_report.h for what it prints.
//   file_checks_test [FOLDER]
// FOLDER holds links made on Linux, for the cases of links where the system
// makes none (Wine): relative.mox -> device/sub/clip.mox, absolute.mox and
// chain.mox leading there, linked -> device/sub, dangling.mox ->
// device/missing.mox, "read-only link.mox" -> a file without write permission.
#include "case_report.h"
#include "scratch_folder_win32.h"

#include "file_system.h"

#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

namespace {

const wchar_t* Wide(const CString& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

bool MakeFile(const CString& path)
{
    const SystemHandle file(
        ::CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

// A link as a user makes it with mklink: without the privilege where the
// system allows that (developer mode), else with it. The system may say it
// made one and still have made nothing (Wine 8 does), so it is looked for.
bool MakeLink(const CString& link, const CString& target, bool folder)
{
    const DWORD kind = folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    if (!::CreateSymbolicLinkW(Wide(link), Wide(target), kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        ::CreateSymbolicLinkW(Wide(link), Wide(target), kind);
    const DWORD attributes = ::GetFileAttributesW(Wide(link));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::string Shown(const CString& text) { return "\"" + Utf8Of(text) + "\""; }

std::u16string Repeated(std::u16string_view unit, int times)
{
    std::u16string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// --- where a write to the .mox lands -------------------------------------------

void FinalTargets(CaseReport& report, const CString& linuxLinks)
{
    const ScratchFolder folder(u"FinalTargetOf");
    ::CreateDirectoryW(Wide(folder / u"device"), nullptr);
    ::CreateDirectoryW(Wide(folder / u"device\\sub"), nullptr);
    MakeFile(folder / u"device\\sub\\clip.mox");
    MakeFile(folder / u"plain.mox");
    MakeFile(folder / u"夏の日.mox");

    struct Row {
        const char* name;
        const char16_t* path;  // in the folder
        const char16_t* expected;
    };
    const Row plainRows[] = {
        {"a plain file is itself", u"plain.mox", u"plain.mox"},
        {"a plain file with a Japanese name is itself", u"夏の日.mox", u"夏の日.mox"},
        {"a missing file is its own path", u"absent.mox", u"absent.mox"},
        {"a file in a missing folder is its own path", u"missing\\absent.mox", u"missing\\absent.mox"},
    };
    for (const Row& row : plainRows) {
        const CString got = FinalTargetOf(folder / row.path);
        report.Check(std::string("FinalTargetOf: ") + row.name, got == folder / row.expected,
                     "got " + Shown(got) + ", expected " + Shown(folder / row.expected));
    }

    // Links as mklink makes them: the .mox is written where they lead, as
    // on Linux, and a link that leads nowhere yet names the file it will reach.
    // Where the system makes none, the same links made on Linux serve (Wine
    // shows a Linux link to programs as the file or folder it leads to).
    const bool systemLinks = MakeLink(folder / u"absolute.mox", folder / u"device\\sub\\clip.mox", false)
                             && MakeLink(folder / u"relative.mox", u"device\\sub\\clip.mox", false)
                             && MakeLink(folder / u"chain.mox", folder / u"relative.mox", false)
                             && MakeLink(folder / u"linked", u"device\\sub", true)
                             && MakeLink(folder / u"dangling.mox", folder / u"device\\missing.mox", false);
    const CString linkFolder = systemLinks ? folder.Path() : linuxLinks;
    struct LinkRow {
        const char* name;
        const char16_t* path;
        const char16_t* expected;
        bool dangling;
    };
    const LinkRow linkRows[] = {
        {"a link is followed to its file", u"absolute.mox", u"device\\sub\\clip.mox", false},
        {"a relative link is read from its own folder", u"relative.mox", u"device\\sub\\clip.mox", false},
        {"a chain of links is followed to its end", u"chain.mox", u"device\\sub\\clip.mox", false},
        {"a file in a linked folder is the file in the folder linked to", u"linked\\clip.mox",
         u"device\\sub\\clip.mox", false},
        {"a link to a missing file names that file", u"dangling.mox", u"device\\missing.mox", true},
    };
    for (const LinkRow& row : linkRows) {
        const std::string name = std::string("FinalTargetOf: ") + row.name;
        if (linkFolder.IsEmpty()) {
            report.Skip(name, "the system made no symbolic link (CreateSymbolicLinkW; Wine 8 says it did and makes "
                              "nothing) and no folder of Linux links was given");
            continue;
        }
        if (!systemLinks && row.dangling) {
            report.Skip(name, "Wine shows a Linux link that leads nowhere as nothing at all, not as a link");
            continue;
        }
        const CString expected = linkFolder + u"\\" + row.expected;
        const CString got = FinalTargetOf(linkFolder + u"\\" + row.path);
        report.Check(name + (systemLinks ? "" : " (Linux links)"), got == expected,
                     "got " + Shown(got) + ", expected " + Shown(expected));
    }
}

// --- whether it may be written ---------------------------------------------------

void WriteErrors(CaseReport& report, const CString& linuxLinks)
{
    const ScratchFolder folder(u"WriteErrorOf");
    MakeFile(folder / u"plain.mox");
    MakeFile(folder / u"read-only.mox");
    ::SetFileAttributesW(Wide(folder / u"read-only.mox"), FILE_ATTRIBUTE_READONLY);
    MakeFile(folder / u"hidden read-only.mox");
    ::SetFileAttributesW(Wide(folder / u"hidden read-only.mox"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    MakeFile(folder / u"held.mox");
    // Another program's handle without sharing: the file is in use, which
    // is no lack of permission; the write itself meets it later.
    const SystemHandle held(
        ::CreateFileW(Wide(folder / u"held.mox"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ::CreateDirectoryW(Wide(folder / u"temp"), nullptr);
    ::CreateDirectoryW(Wide(folder / u"marked"), nullptr);
    // Explorer marks folders read-only to keep their customisation; files
    // are still made in them.
    ::SetFileAttributesW(Wide(folder / u"marked"), FILE_ATTRIBUTE_READONLY);
    ::CreateDirectoryW(Wide(folder / u"clip.mox"), nullptr);

    const bool markKept = (::GetFileAttributesW(Wide(folder / u"marked")) & FILE_ATTRIBUTE_READONLY) != 0;
    struct Row {
        const char* name;
        const char16_t* path;
        int expected;
    };
    const Row rows[] = {
        {"nothing there may be written", u"absent.mox", 0},
        {"nothing there in a missing folder may be written", u"missing\\absent.mox", 0},
        {"a plain file may be written", u"plain.mox", 0},
        {"a read-only file is refused as access denied", u"read-only.mox", ERROR_ACCESS_DENIED},
        {"a hidden read-only file is refused as access denied", u"hidden read-only.mox", ERROR_ACCESS_DENIED},
        {"a file another program holds without sharing is not refused", u"held.mox", 0},
        {"a folder may be written in", u"temp", 0},
        {"a folder marked read-only may still be written in", u"marked", 0},
        {"a folder where the .mox should be is asked as a folder", u"clip.mox", 0},
    };
    for (const Row& row : rows) {
        if (std::u16string_view(row.path) == u"marked" && !markKept) {
            report.Skip(std::string("WriteErrorOf: ") + row.name, "the system keeps no read-only mark on a folder "
                                                                    "(Wine drops it)");
            continue;
        }
        const int got = WriteErrorOf(folder / row.path);
        report.Check(std::string("WriteErrorOf: ") + row.name, got == row.expected,
                     "got " + std::to_string(got) + ", expected " + std::to_string(row.expected));
    }

    // The job asks about the file a link leads to.
    const std::string name = "WriteErrorOf: a read-only file behind a link is refused";
    CString link = folder / u"link.mox";
    if (!MakeLink(link, folder / u"read-only.mox", false))
        link = linuxLinks.IsEmpty() ? CString() : linuxLinks + u"\\read-only link.mox";
    if (link.IsEmpty()) {
        report.Skip(name, "the system made no symbolic link and no folder of Linux links was given");
    } else {
        const int got = WriteErrorOf(FinalTargetOf(link));
        report.Check(name, got == ERROR_ACCESS_DENIED, "got " + std::to_string(got));
    }
}

// --- whether the frames' names fit -----------------------------------------------

void NamesThatFit(CaseReport& report)
{
    // NTFS, FAT32 and exFAT take names of up to 255 UTF-16 units, whatever
    // the script; a program without long-path awareness (Framepack.exe
    // opens with CreateFileA) opens paths of up to 259 characters, MAX_PATH
    // less its terminating NUL. A drive's root keeps the path short, so the
    // name's own limit shows.
    const std::u16string japanese = u"夏";
    const std::u16string clef = u"\U0001D11E";  // two units: a surrogate pair
    const CString root = u"C:\\";
    struct Row {
        const char* name;
        CString folder;
        std::u16string fileName;
        bool expected;
    };
    const Row nameRows[] = {
        {"a short name fits", root, u"clip00001.png", true},
        {"a name of 255 units fits", root, Repeated(u"a", 255), true},
        {"a name of 256 units does not fit", root, Repeated(u"a", 256), false},
        {"a Japanese name of 255 units fits (units, not bytes)", root, Repeated(japanese, 255), true},
        {"a Japanese name of 256 units does not fit", root, Repeated(japanese, 256), false},
        {"127 surrogate pairs and one unit fit", root, Repeated(clef, 127) + u"a", true},
        {"128 surrogate pairs do not fit", root, Repeated(clef, 128), false},
    };
    for (const Row& row : nameRows) {
        const bool got = NameFitsIn(row.folder, CString(row.fileName));
        report.Check(std::string("NameFitsIn: ") + row.name, got == row.expected,
                     std::string("got ") + (got ? "fits" : "does not fit"));
    }

    const ScratchFolder folder(u"NameFitsIn");
    const std::u16string path = folder.Path().str();
    constexpr int kLongestPath = 259;
    const int room = kLongestPath - static_cast<int>(path.size()) - 1;  // after the folder and its '\'
    const CString withSlash = folder.Path() + u"\\";
    const Row pathRows[] = {
        {"a Japanese frame name fits in a Japanese folder", folder.Path(), u"夏の日00001.png", true},
        {"a path of 259 characters fits", folder.Path(), Repeated(u"b", room), true},
        {"a path of 260 characters does not fit", folder.Path(), Repeated(u"b", room + 1), false},
        {"a folder given with its '\\' counts it once", withSlash, Repeated(u"b", room), true},
        {"a folder given with its '\\' still ends at 259", withSlash, Repeated(u"b", room + 1), false},
    };
    for (const Row& row : pathRows) {
        const bool got = NameFitsIn(row.folder, CString(row.fileName));
        report.Check(std::string("NameFitsIn: ") + row.name, got == row.expected,
                     std::string("got ") + (got ? "fits" : "does not fit"));
    }
    // What it lets through, the system makes.
    const CString longest = CString(path + u"\\" + Repeated(u"b", room));
    report.Check("NameFitsIn: the longest path that fits can be made", MakeFile(longest),
                 "CreateFileW failed with " + std::to_string(::GetLastError()));
}

}  // namespace

int wmain()
{
    // The lines are counted on Linux: no "\r" before each "\n".
    ::_setmode(::_fileno(stdout), _O_BINARY);
    const std::vector<CString> arguments = ProgramArguments();
    const CString linuxLinks = arguments.empty() ? CString() : arguments[0];
    CaseReport report;
    FinalTargets(report, linuxLinks);
    WriteErrors(report, linuxLinks);
    NamesThatFit(report);
    return report.Finish();
}
