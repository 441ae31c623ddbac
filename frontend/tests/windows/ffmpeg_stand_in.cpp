// ffmpeg.exe for the tests of Reelwright.exe under Wine: runs the machine's
// ffmpeg with the same arguments, each Windows path turned into its Unix
// path, so that the real ffmpeg does the work and Reelwright sees a Windows
// program that behaves like one.
//
// Wine starts a Linux program detached: its end cannot be waited for, its
// status is lost, its output goes to Wine's own streams and a job object
// does not reach it. So the Linux ffmpeg runs under /bin/sh with its output
// in a file, which this program copies to its own standard output as it
// grows, and its status in another file, which this program waits for and
// ends with. The shell watches this program's own Unix process and ends
// ffmpeg as soon as it is gone, as when Reelwright's Cancel ends this
// program through its job object.
//
// ffmpeg_stand_in.exe [ffmpeg arguments]   (the Linux ffmpeg: MOX_LINUX_FFMPEG, else /usr/bin/ffmpeg)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using UnixFileName = char*(__cdecl*)(const wchar_t*);
using DosFileName = wchar_t*(__cdecl*)(const char*);

constexpr DWORD kPollMilliseconds = 50;

// The shell's part: out, status and beat (the heartbeat file) are set, and
// ffmpeg's words are the positional parameters. A count that has not moved
// for twenty looks (a second or two) is a program that is gone.
constexpr const char* kScript = R"(
last=; still=0
gone() {
  now=$(cat "$beat" 2>/dev/null)
  if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; last=$now; fi
  [ "$still" -ge 20 ]
}
"$@" >"$out" 2>&1 </dev/null &
tool=$!
while kill -0 "$tool" 2>/dev/null; do
  if gone; then kill -9 "$tool" 2>/dev/null; wait "$tool"; rm -f "$out" "$beat" "$0"; exit 1; fi
  sleep 0.05
done
wait "$tool"; code=$?
echo "$code" >"$status.part" && mv "$status.part" "$status"
rm -f "$beat" "$0"
)";

struct Wine {
    UnixFileName unixFileName = nullptr;
    DosFileName dosFileName = nullptr;
};

Wine FindWine()
{
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    Wine wine;
    if (kernel != nullptr) {
        wine.unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_unix_file_name")));
        wine.dosFileName = reinterpret_cast<DosFileName>(reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_dos_file_name")));
    }
    return wine;
}

std::string Utf8(const std::wstring& text)
{
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), bytes, nullptr,
                          nullptr);
    return out;
}

// Wine names only paths whose folders are there; ffmpeg's frame pattern may
// name one that is not (a '%' of the folder written "%%"): the rest of such
// a path goes on unchanged after the part that Wine names.
std::string UnixPath(const Wine& wine, const std::wstring& path)
{
    if (char* unix = wine.unixFileName(path.c_str())) {
        std::string out = unix;
        ::HeapFree(::GetProcessHeap(), 0, unix);
        return out;
    }
    const std::size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos || cut < 3)
        return std::string();
    const std::string folder = UnixPath(wine, path.substr(0, cut));
    return folder.empty() ? std::string() : folder + "/" + Utf8(path.substr(cut + 1));
}

std::wstring DosPath(const Wine& wine, const std::string& path)
{
    wchar_t* dos = wine.dosFileName(path.c_str());
    if (dos == nullptr)
        return std::wstring();
    std::wstring out = dos;
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return out;
}

// C:\..., C:/... and \\server\... are Windows paths; everything else
// (options, numbers, "scale=-1:64") goes to ffmpeg as it is.
bool IsWindowsPath(const std::wstring& argument)
{
    const bool drive = argument.size() >= 3 && iswalpha(argument[0]) && argument[1] == L':'
                       && (argument[2] == L'\\' || argument[2] == L'/');
    return drive || argument.starts_with(L"\\\\");
}

// A word for the shell, between single quotes.
std::string ShellWord(const std::string& word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool WriteWhole(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                       && written == bytes.size();
    ::CloseHandle(file);
    return whole;
}

std::string ReadWhole(const std::wstring& path)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    ::CloseHandle(file);
    return bytes;
}

// Copies what the output file holds beyond `copied` to standard output.
void CopyNewOutput(const std::wstring& path, long long& copied)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER at;
    at.QuadPart = copied;
    ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        DWORD written = 0;
        ::WriteFile(out, buffer, got, &written, nullptr);
        copied += got;
    }
    ::CloseHandle(file);
}

std::wstring QuotedForRunTime(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

int Fail(const char* what)
{
    std::fprintf(stderr, "ffmpeg stand-in: %s\n", what);
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const Wine wine = FindWine();
    if (wine.unixFileName == nullptr || wine.dosFileName == nullptr)
        return Fail("not running under Wine");

    const char* linuxFfmpeg = std::getenv("MOX_LINUX_FFMPEG");
    std::string command = ShellWord(linuxFfmpeg != nullptr && *linuxFfmpeg != '\0' ? linuxFfmpeg : "/usr/bin/ffmpeg");
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        std::string unix = IsWindowsPath(argument) ? UnixPath(wine, argument) : Utf8(argument);
        if (IsWindowsPath(argument) && unix.empty())
            return Fail("a path has no Unix name");
        command += " " + ShellWord(unix);
    }

    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring stem = std::wstring(folder) + L"ffmpeg-stand-in-" + std::to_wstring(::GetCurrentProcessId())
                              + L"-" + std::to_wstring(::GetTickCount64());
    const std::wstring script = stem + L".sh";
    const std::wstring output = stem + L".out";
    const std::wstring status = stem + L".status";
    const std::wstring beat = stem + L".beat";
    unsigned long long beats = 0;
    WriteWhole(beat, std::to_string(beats));
    const std::string header = "out=" + ShellWord(UnixPath(wine, output)) + "; status=" + ShellWord(UnixPath(wine, status))
                               + "; beat=" + ShellWord(UnixPath(wine, beat)) + "\nset -- " + command + "\n";
    if (!WriteWhole(script, header + kScript))
        return Fail("cannot write its shell script");

    const std::wstring shell = DosPath(wine, "/bin/sh");
    const std::string scriptPath = UnixPath(wine, script);
    const std::wstring line = L"sh " + QuotedForRunTime(std::wstring(scriptPath.begin(), scriptPath.end()));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    std::wstring mutableLine = line;
    if (!::CreateProcessW(shell.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        return Fail("cannot start /bin/sh");
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);

    long long copied = 0;
    for (;;) {
        const bool ended = ::GetFileAttributesW(status.c_str()) != INVALID_FILE_ATTRIBUTES;
        CopyNewOutput(output, copied);
        if (ended)
            break;
        WriteWhole(beat, std::to_string(++beats));
        ::Sleep(kPollMilliseconds);
    }
    const int code = std::atoi(ReadWhole(status).c_str());
    ::DeleteFileW(output.c_str());
    ::DeleteFileW(status.c_str());
    return code;
}
