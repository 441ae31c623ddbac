/*
 * Makes a folder with a unique name under $TMPDIR, or /tmp when that is not an absolute path, and
 * on destruction unlinks its entries before removing it.
 */
#include "temporary_folder.h"

#include "descriptor_posix.h"
#include "file_system.h"

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

TemporaryFolder::TemporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/reelwright-XXXXXX";
    // mkdtemp writes the chosen name into pattern; on failure path_ stays empty, which tells the
    // destructor to do nothing.
    if (::mkdtemp(pattern.data()) != nullptr)
        path_ = PathFromNative(pattern);
}

TemporaryFolder::~TemporaryFolder()
{
    if (path_.IsEmpty())
        return;
    // Only what the program put there: files directly in the folder.
    const std::string folder = NativePath(path_);
    if (const DirHandle entries{::opendir(folder.c_str())}) {
        while (const dirent* entry = ::readdir(entries.get())) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                ::unlink((folder + "/" + name).c_str());
        }
    }
    ::rmdir(folder.c_str());
}
