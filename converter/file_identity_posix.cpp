/*
 * Identifies a file through stat, which follows links, so a link and its target compare equal.
 */
#include "file_operations.h"

#include <sys/stat.h>

FileIdentity identityOf(const char* path)
{
    struct stat st {};
    if (::stat(path, &st) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size)};
}
