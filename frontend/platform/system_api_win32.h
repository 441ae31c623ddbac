// The Win32 interface, as the front end's services on Windows use it. The
// services' own names (DeleteFile, CreateDirectory, GetModuleFileName,
// GetCurrentDirectory) are also the system's A/W macros, which would rename
// them in some files and not in others; the services call the system's wide
// forms by their own names instead.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CreateDirectory
#undef DeleteFile
#undef GetCurrentDirectory
#undef GetModuleFileName

#include "cstring.h"

#include <string>

inline const wchar_t* WidePath(const CString& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

// UTF-16 and UTF-8, for the services' byte-string forms of a path.
std::string Utf8Of(const CString& text);
CString Utf16Of(const std::string& text);

// Closes a handle of the system at the end of its scope.
class SystemHandle {
public:
    SystemHandle() = default;
    explicit SystemHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~SystemHandle() { reset(); }
    SystemHandle(SystemHandle&& other) noexcept : handle_(other.release()) {}
    SystemHandle& operator=(SystemHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = other.release();
        }
        return *this;
    }
    SystemHandle(const SystemHandle&) = delete;
    SystemHandle& operator=(const SystemHandle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE release()
    {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    void reset()
    {
        if (handle_ != nullptr)
            ::CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};
