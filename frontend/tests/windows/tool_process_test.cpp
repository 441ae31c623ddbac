// ToolProcess on Windows, against the real CreateProcessW, the C run time's
// splitting of the command line and job objects, under Wine:
//
//   tool_process_test.exe             runs the cases, prints a line per
//                                     failure, ends with status 1 on any
//   tool_process_test.exe echo ARGS   (the child) prints each argument on a
//                                     line of its own, as UTF-8
//   tool_process_test.exe exit N      (the child) ends with status N
//   tool_process_test.exe parent FILE (the child) starts "sleep" as its own
//                                     child, writes that one's process id to
//                                     FILE and waits
//   tool_process_test.exe sleep       (the grandchild) waits a minute
#include "tool_process.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Fail(const std::string& what)
{
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

std::string Utf8(std::u16string_view text)
{
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text.data()),
                                            static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()),
                          out.data(), bytes, nullptr, nullptr);
    return out;
}

CString OwnPath()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return CString(reinterpret_cast<const char16_t*>(path));
}

ToolCommand Child(std::vector<CString> arguments)
{
    return {u"", OwnPath(), std::move(arguments)};
}

// Each argument list must come back whole, in order, through the command
// line: the child prints what the C run time gave it.
void ArgumentsArriveWhole()
{
    const std::vector<std::vector<CString>> cases = {
        {u"plain", u"two words", u""},
        {u"C:\\movies\\a b\\clip.mp4", u"C:\\folder with trailing\\"},
        {u"say \"hi\"", u"\"", u"\\\"", u"a\\\\\"b"},
        {u"&", u"a&b", u"%PATH%", u"%%", u"^", u"a^&b", u"|", u"<>", u"(x)"},
        {u"映画 フォルダ\\夏の日.mp4", u"tab\there"},
        {u"scale=-1:64", u"clip%05d.png", u"-i"},
    };
    for (const std::vector<CString>& arguments : cases) {
        std::vector<CString> withMode = {u"echo"};
        withMode.insert(withMode.end(), arguments.begin(), arguments.end());
        std::string output;
        const int status = RunTool(Child(withMode), [&](std::string_view chunk) { output += chunk; });
        std::string expected;
        for (const CString& argument : arguments)
            expected += Utf8(argument.str()) + "\n";
        if (status != 0 || output != expected)
            Fail("arguments " + Utf8(CommandLineOf(OwnPath(), arguments)) + " came back as [" + output
                 + "], status " + std::to_string(status));
    }
}

void ExitStatusComesBack()
{
    for (const int code : {0, 1, 7, 255}) {
        const int status = RunTool(Child({u"exit", Utf16Of(std::to_string(code))}), [](std::string_view) {});
        if (status != code)
            Fail("exit " + std::to_string(code) + " gave status " + std::to_string(status));
    }
}

void MissingProgramIsMinusOne()
{
    const int status = RunTool({u"", u"C:\\no such folder\\ffmpeg.exe", {}}, [](std::string_view) {});
    if (status != -1)
        Fail("a missing program gave status " + std::to_string(status));
}

// Stop ends the tool and what the tool started, through the job object.
void StopEndsTheToolAndItsChild()
{
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const CString idFile = CString(reinterpret_cast<const char16_t*>(folder)) + u"tool_process_test.id";
    ::DeleteFileW(WidePath(idFile));
    ToolProcess tool(Child({u"parent", idFile}), [](std::string_view) {});
    DWORD grandchild = 0;
    for (int i = 0; i < 200 && grandchild == 0; ++i) {
        ::Sleep(50);
        if (FILE* file = _wfopen(WidePath(idFile), L"r")) {
            unsigned long id = 0;
            if (std::fscanf(file, "%lu", &id) == 1)
                grandchild = id;
            std::fclose(file);
        }
    }
    if (grandchild == 0) {
        Fail("the child did not start its own child");
        return;
    }
    HANDLE handle = ::OpenProcess(SYNCHRONIZE, FALSE, grandchild);
    tool.Stop();
    const int status = tool.Wait();
    if (status != -1)
        Fail("a stopped tool gave status " + std::to_string(status));
    if (handle == nullptr || ::WaitForSingleObject(handle, 5000) != WAIT_OBJECT_0)
        Fail("the tool's own child runs on after Stop");
    if (handle != nullptr)
        ::CloseHandle(handle);
    ::DeleteFileW(WidePath(idFile));
}

int Echo(int argc, wchar_t** argv)
{
    // Lines end in "\n" alone, as the parent expects them.
    _setmode(_fileno(stdout), _O_BINARY);
    for (int i = 2; i < argc; ++i)
        std::printf("%s\n", Utf8(reinterpret_cast<const char16_t*>(argv[i])).c_str());
    return 0;
}

int Parent(const wchar_t* idFile)
{
    std::wstring line = L"\"" + std::wstring(reinterpret_cast<const wchar_t*>(OwnPath().c_str())) + L"\" sleep";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return 3;
    if (FILE* file = _wfopen(idFile, L"w")) {
        std::fprintf(file, "%lu\n", started.dwProcessId);
        std::fclose(file);
    }
    ::WaitForSingleObject(started.hProcess, INFINITE);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"echo")
        return Echo(argc, argv);
    if (mode == L"exit" && argc == 3)
        return _wtoi(argv[2]);
    if (mode == L"parent" && argc == 3)
        return Parent(argv[2]);
    if (mode == L"sleep") {
        ::Sleep(60000);
        return 0;
    }
    ArgumentsArriveWhole();
    ExitStatusComesBack();
    MissingProgramIsMinusOne();
    StopEndsTheToolAndItsChild();
    std::printf("tool_process_test: %d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
