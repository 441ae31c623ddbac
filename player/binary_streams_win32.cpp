// On Windows the C run time turns every "\n" written to a standard stream
// into "\r\n". Moxplay's texts, and what it writes to standard output, are
// to be the same bytes as on Linux, so the three streams are put in binary
// mode as the program starts, before main reads or writes anything.
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

struct BinaryStandardStreams {
    BinaryStandardStreams()
    {
        ::_setmode(::_fileno(stdin), _O_BINARY);
        ::_setmode(::_fileno(stdout), _O_BINARY);
        ::_setmode(::_fileno(stderr), _O_BINARY);
    }
};

const BinaryStandardStreams binaryStandardStreams;

}  // namespace
