// A small stand-in for the Windows file services the converter is written
// against, built on POSIX for the systems that lack them; include it
// through win_file.h. Only what the converter calls is here.
//
// Sharing follows Windows: a handle opened with share mode 0 is exclusive
// (it fails while any other handle to the file is open, and other opens fail
// while it is held); FILE_SHARE_READ lets readers share. Advisory locks
// (flock) carry the sharing, so it holds between processes that use this
// layer. Sizes are 32-bit: files of 4 GiB or more are refused.
#pragma once

#include <cstdint>

using DWORD = std::uint32_t;
using BOOL = int;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;

struct FileObject;
using HANDLE = FileObject*;

struct LARGE_INTEGER {
    std::int64_t QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x00000001u;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002u;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80u;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// Failures leave the reason in errno (lastFileError gives it back) (a sharing violation as EWOULDBLOCK),
// and CloseHandle keeps errno as it was.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// Without a place for the high part, a file of 4 GiB or more gives
// INVALID_FILE_SIZE.
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               OVERLAPPED* overlapped);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, PLARGE_INTEGER newFilePointer,
                      DWORD moveMethod);
// Ends the file at the handle's position, cutting off what lies beyond it.
BOOL SetEndOfFile(HANDLE file);
BOOL CloseHandle(HANDLE object);
// Fails, as on Windows, while another handle to the file is open.
BOOL DeleteFileA(LPCSTR fileName);
