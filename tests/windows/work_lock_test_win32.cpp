// work_lock_test.exe: a job's claim on its base name on the system's own
// file services, under Wine by run_tests.sh (see case_report.h for what it
// prints). Other jobs are other processes: the program starts copies of
// itself that hold a claim.
//   work_lock_test                     the cases
//   work_lock_test hold FOLDER NAME    takes the claim, says "held", keeps it
//                                      until its standard input ends
//   work_lock_test foreign FOLDER      run as another user than the owner of
//                                      FOLDER\.clip.lock: that file is not ours
#include "case_report.h"
#include "scratch_folder_win32.h"

#include "file_system.h"
#include "work_lock.h"

#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

using Outcome = WorkLock::Outcome;

// Tests who may take a WorkLock claim on a base name in a folder, and what remains once a claim
// ends. The case functions take claims in scratch folders and compare the outcomes with the
// expected ones through CaseReport. For a claim held elsewhere, HolderProcess starts this same
// program with "hold", which lands in Hold; two pipes tie them together, one telling the parent
// that the claim stands, the other telling the child when to stop. wmain picks the role from the
// arguments, and Foreign is a run of its own with its own report.
const wchar_t* Wide(const CString& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

const char* NameOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Taken: return "Taken";
    case Outcome::Held: return "Held";
    case Outcome::NotLockable: return "NotLockable";
    case Outcome::NotOurs: return "NotOurs";
    case Outcome::NoLocks: return "NoLocks";
    }
    // Reached only by a value outside the five outcomes, so that a failure message still has some
    // text.
    return "?";
}

void CheckOutcome(CaseReport& report, const std::string& name, Outcome got, Outcome expected)
{
    report.Check("WorkLock: " + name, got == expected,
                 std::string("got ") + NameOf(got) + ", expected " + NameOf(expected));
}

// True for a folder as well as for a file, since both have attributes.
bool Exists(const CString& path) { return ::GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES; }

// A plain file where a claim's file would be, as one copied in from
// another disk: nobody holds it.
void MakeLeftover(const CString& path)
{
    const SystemHandle file(::CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

// Keeps a path with spaces in one piece when the child splits its command line into arguments.
std::u16string Quoted(const CString& text) { return u"\"" + text.str() + u"\""; }

// Another job: a copy of this program holding a claim.
class HolderProcess {
public:
    // Any step that fails returns early and leaves the later handles empty. FirstLine then gives
    // an empty string, which the caller reports as a holder that never said "held".
    HolderProcess(const CString& folder, const CString& baseName)
    {
        // Makes both ends of each pipe inheritable; the parent's own ends have that taken away
        // again below.
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE childInput = nullptr;
        HANDLE ourInput = nullptr;
        HANDLE childOutput = nullptr;
        HANDLE ourOutput = nullptr;
        if (!::CreatePipe(&childInput, &ourInput, &inherited, 0))
            return;
        input_ = SystemHandle(ourInput);
        // Closes the parent's copy when the constructor ends; the child has inherited its own. The
        // parent's writing end must not be inherited: a child holding it would keep its own input
        // open and never see it end.
        const SystemHandle childInputEnd(childInput);
        ::SetHandleInformation(ourInput, HANDLE_FLAG_INHERIT, 0);
        if (!::CreatePipe(&ourOutput, &childOutput, &inherited, 0))
            return;
        output_ = SystemHandle(ourOutput);
        // The parent must not keep this writing end either. If it did, FirstLine would wait
        // forever on a child that died without printing a newline.
        const SystemHandle childOutputEnd(childOutput);
        ::SetHandleInformation(ourOutput, HANDLE_FLAG_INHERIT, 0);

        // A string of its own, not a constant, because CreateProcessW may write into the buffer it
        // is given. The child sees three arguments: hold, the folder and the name.
        std::u16string commandLine =
            Quoted(GetModuleFileName()) + u" hold " + Quoted(folder) + u" " + Quoted(baseName);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        // Errors go where the parent's go, so they don't mix with the line that FirstLine reads.
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION started{};
        if (!::CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, TRUE, 0,
                              nullptr, nullptr, &startup, &started))
            return;
        // Kept for the waits and for Kill; the thread handle has no use here and is closed at
        // once.
        process_ = SystemHandle(started.hProcess);
        ::CloseHandle(started.hThread);
    }
    ~HolderProcess()
    {
        // Must come before the wait: closing this end stops the read loop in Hold, and the child
        // returns. The other way round, the wait would run its full 10 seconds. After Kill the
        // process is already over and the wait returns at once.
        input_.reset();
        if (process_)
            ::WaitForSingleObject(process_.get(), 10000);
    }
    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    // Its first line: "held", or what went wrong.
    std::string FirstLine()
    {
        std::string line;
        char c = 0;
        DWORD read = 0;
        // Blocks until a newline arrives or the child's end of the pipe closes. The callers
        // compare with "held" exactly, which works because wmain puts the child's stdout in binary
        // mode; in text mode the line would arrive as "held\r".
        while (output_ && ::ReadFile(output_.get(), &c, 1, &read, nullptr) && read == 1 && c != '\n')
            line += c;
        return line;
    }

    // As the task manager ends a job: no clean-up of its own runs.
    void Kill()
    {
        ::TerminateProcess(process_.get(), 9);
        ::WaitForSingleObject(process_.get(), 10000);
    }

private:
    SystemHandle input_;
    SystemHandle output_;
    SystemHandle process_;
};

int Hold(const CString& folder, const CString& baseName)
{
    const WorkLock claim = WorkLock::Take(folder, baseName);
    // The reason goes to stdout, so the parent's FirstLine picks it up, for example "not taken:
    // Held", and shows it in the failed check.
    if (claim.outcome() != Outcome::Taken) {
        std::printf("not taken: %s\n", NameOf(claim.outcome()));
        return 1;
    }
    std::printf("held\n");
    // Output to a pipe is buffered. Without the flush the parent would wait for the line while
    // this process waits for its input to end.
    std::fflush(stdout);
    char c = 0;
    DWORD read = 0;
    // Bytes read are thrown away; only the end of the input counts. The claim lives in this
    // function's scope, so it stands until the loop is over.
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &c, 1, &read, nullptr) && read == 1) {
    }
    return 0;
}

// --- the cases -------------------------------------------------------------------

// A job on "clip" deletes clip*.png, so prefixes clash both ways; Windows
// compares names without case, so "CLIP" deletes the frames of "clip1" too.
void ClashingNames(CaseReport& report)
{
    struct Row {
        const char* name;
        const char16_t* held;
        const char16_t* wanted;
        Outcome expected;
    };
    // In the Held rows one name begins with the other, case aside. "lip" sits inside "clip" but
    // does not begin it, and the two different Japanese names share only their ending, so those go
    // through.
    const Row rows[] = {
        {"clip held refuses clip", u"clip", u"clip", Outcome::Held},
        {"clip held refuses clip1 (its frames are clip*.png)", u"clip", u"clip1", Outcome::Held},
        {"clip1 held refuses clip (it takes clip10000.png on)", u"clip1", u"clip", Outcome::Held},
        {"clip held refuses cli", u"clip", u"cli", Outcome::Held},
        {"clip held lets other go", u"clip", u"other", Outcome::Taken},
        {"clip held lets lip go (only prefixes clash)", u"clip", u"lip", Outcome::Taken},
        {"Japanese name held refuses it with ' [1]' after it", u"夏の日", u"夏の日 [1]", Outcome::Held},
        {"Japanese name held lets another Japanese name go", u"夏の日", u"冬の日", Outcome::Taken},
        {"clip held refuses Clip (the same files on Windows)", u"clip", u"Clip", Outcome::Held},
        {"CLIP held refuses clip1 (names compare without case)", u"CLIP", u"clip1", Outcome::Held},
        {"clip1 held refuses CLIP", u"clip1", u"CLIP", Outcome::Held},
        {"CLIP held lets OTHER go", u"CLIP", u"other", Outcome::Taken},
    };
    for (const Row& row : rows) {
        // A new folder for each row, so no claim or file of one row can sway the next.
        const ScratchFolder folder(u"WorkLock");
        const WorkLock held = WorkLock::Take(folder.Path(), row.held);
        // Without the first claim the second outcome would say nothing, so the row reports this
        // failure instead and the others still run.
        if (held.outcome() != Outcome::Taken) {
            CheckOutcome(report, std::string(row.name) + ": the first claim", held.outcome(), Outcome::Taken);
            continue;
        }
        CheckOutcome(report, row.name, WorkLock::Take(folder.Path(), row.wanted).outcome(), row.expected);
    }
}

void ClaimsOfOtherProcesses(CaseReport& report)
{
    const ScratchFolder folder(u"WorkLock");
    // Declared after the folder and so destroyed before it: the child has been waited for by the
    // time the folder's destructor runs.
    HolderProcess other(folder.Path(), u"clip");
    const std::string line = other.FirstLine();
    report.Check("WorkLock: another process takes its claim", line == "held", "it said \"" + line + "\"");
    // With no holder the checks below would fail for the wrong reason.
    if (line != "held")
        return;
    CheckOutcome(report, "another process's claim on clip refuses clip",
                 WorkLock::Take(folder.Path(), u"clip").outcome(), Outcome::Held);
    CheckOutcome(report, "another process's claim on clip refuses clip1",
                 WorkLock::Take(folder.Path(), u"clip1").outcome(), Outcome::Held);
    CheckOutcome(report, "another process's claim on clip lets other go",
                 WorkLock::Take(folder.Path(), u"other").outcome(), Outcome::Taken);
    other.Kill();
    // Kill has waited for the process to end, and no destructor ran in it. The file can therefore
    // have gone only through the system's own closing of the dead process's handles.
    report.Check("WorkLock: a killed job leaves no lock file", !Exists(WorkLock::PathOf(folder.Path(), u"clip")),
                 "the lock file is still there");
    CheckOutcome(report, "a killed job's name can be taken", WorkLock::Take(folder.Path(), u"clip").outcome(),
                 Outcome::Taken);
}

void ClaimsThatEnd(CaseReport& report)
{
    const ScratchFolder folder(u"WorkLock");
    const CString lockFile = WorkLock::PathOf(folder.Path(), u"clip");
    report.Check("WorkLock: the lock file is .clip.lock in the folder", lockFile == folder / u".clip.lock",
                 "it is " + Utf8Of(lockFile));
    {
        // The inner block ends this claim by its destructor, the first of the two endings tested
        // here; Release is the second.
        const WorkLock held = WorkLock::Take(folder.Path(), u"clip");
        CheckOutcome(report, "a free name is taken", held.outcome(), Outcome::Taken);
        report.Check("WorkLock: a claim has its lock file", Exists(lockFile), "there is none");
    }
    report.Check("WorkLock: the lock file goes with its claim", !Exists(lockFile), "it is still there");
    // This claim is a temporary and ends with the statement, which leaves the name free for the
    // next Take.
    CheckOutcome(report, "a name whose claim went is taken again", WorkLock::Take(folder.Path(), u"clip").outcome(),
                 Outcome::Taken);

    // Stays in scope through the checks below, so it is Release and not the destructor that must
    // free the name.
    WorkLock released = WorkLock::Take(folder.Path(), u"clip");
    released.Release();
    report.Check("WorkLock: a released claim's lock file is gone", !Exists(lockFile), "it is still there");
    CheckOutcome(report, "a released name is taken again", WorkLock::Take(folder.Path(), u"clip").outcome(),
                 Outcome::Taken);
}

void LeftoversAndPlaces(CaseReport& report)
{
    const ScratchFolder folder(u"WorkLock");
    // One file for the wanted name itself and one for a name that clashes with it: neither may
    // refuse the claim merely by existing.
    MakeLeftover(folder / u".clip.lock");
    MakeLeftover(folder / u".clip1.lock");
    CheckOutcome(report, "lock files that nobody holds refuse nobody", WorkLock::Take(folder.Path(), u"clip").outcome(),
                 Outcome::Taken);
    // The folder was never created, and the answer must differ from Held, which would mean that
    // another job has the name.
    CheckOutcome(report, "a missing folder is not lockable",
                 WorkLock::Take(folder / u"missing", u"clip").outcome(), Outcome::NotLockable);
}

// Run by run_tests.sh as a user other than the lock file's owner.
int Foreign(const CString& folder)
{
    CaseReport report;
    const CString lockFile = WorkLock::PathOf(folder, u"clip");
    // Without the file, a claim on clip would test nothing about ownership, so the run ends here
    // with a failed check that names the missing path.
    if (!Exists(lockFile)) {
        report.Check("WorkLock: another user's lock file is there", false, Utf8Of(lockFile) + " is missing");
        return report.Finish();
    }
    CheckOutcome(report, "another user's lock file is not ours", WorkLock::Take(folder, u"clip").outcome(),
                 Outcome::NotOurs);
    CheckOutcome(report, "another user's lock file refuses no other name", WorkLock::Take(folder, u"other").outcome(),
                 Outcome::Taken);
    // Looked at after both claims have come and gone: neither the refusal nor the claim on the
    // other name may remove the file.
    report.Check("WorkLock: another user's lock file stays", Exists(lockFile), "it was removed");
    return report.Finish();
}

}  // namespace

int wmain()
{
    // The lines are counted on Linux: no "\r" before each "\n".
    ::_setmode(::_fileno(stdout), _O_BINARY);
    const std::vector<CString> arguments = ProgramArguments();
    // The list starts after the program's own name. Arguments that fit neither form, or none at
    // all, run the cases.
    if (arguments.size() == 3 && arguments[0] == u"hold")
        return Hold(arguments[1], arguments[2]);
    if (arguments.size() == 2 && arguments[0] == u"foreign")
        return Foreign(arguments[1]);
    CaseReport report;
    ClashingNames(report);
    ClaimsOfOtherProcesses(report);
    ClaimsThatEnd(report);
    LeftoversAndPlaces(report);
    return report.Finish();
}
