// A disk that takes no locks, for the test program it is linked into: NFS
// without its lock service and some network and FUSE disks answer every
// record lock with ENOLCK. This file's fcntl gives that answer to the open
// file description locks the work lock asks for, and passes every other
// request on to the C library.
//
// <fcntl.h> is left out on purpose: with large file offsets it renames
// fcntl to fcntl64, and both names are defined here.
#include <linux/fcntl.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstdarg>

namespace {

using FcntlFunction = int (*)(int, int, ...);

int Answer(const char* name, int fd, int command, void* argument)
{
    if (command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_SETLK || command == F_SETLKW) {
        errno = ENOLCK;
        return -1;
    }
    const auto library = reinterpret_cast<FcntlFunction>(::dlsym(RTLD_NEXT, name));
    return library(fd, command, argument);
}

} // namespace

// Every command's third argument, where it has one, is an int or a pointer,
// and both come through a pointer-sized register: the C library reads it so.
extern "C" int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Answer("fcntl", fd, command, argument);
}

extern "C" int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Answer("fcntl64", fd, command, argument);
}
