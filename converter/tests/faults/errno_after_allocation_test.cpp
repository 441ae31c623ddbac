// The reason in a failure message is the failing call's own. The C library
// may change errno in any call that does not document it, allocation
// included, and a message is built of strings that allocate. In this program
// every allocation sets errno, so a reason read after the message began to
// be built would read "Numerical argument out of domain".
#include "converter_run.h"
#include "console.h"
#include "fault_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <new>

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    errno = EDOM;
    return block;
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace fs = std::filesystem;

TEST(ErrnoAfterAllocation, MessagesGiveTheFailingCallsReason)
{
    using Held = std::unique_ptr<HeldFile>;
    struct Case {
        const char* what;
        const char* input;
        const char* output;
        std::function<Held(const fs::path& dir)> make;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"the first frame is missing", "none0001.png", "out.mox", [](const fs::path&) { return Held(); },
         "cannot convert the first frame none0001.png: there is no such file; nothing was written"},
        {"the first frame is a folder", "dir0001.png", "out.mox",
         [](const fs::path& dir) {
             fs::create_directory(dir / "dir0001.png");
             return Held();
         },
         "cannot convert the first frame dir0001.png: it is a folder; nothing was written"},
        {"the output folder is missing", "clip0001.png", "no/out.mox", [](const fs::path&) { return Held(); },
         "cannot write to the output file no/out.mox: No such file or directory"},
        {"the output is a folder", "clip0001.png", "folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "folder");
             return Held();
         },
         "cannot replace the output file folder: Is a directory"},
        {"the output is held by another writer", "clip0001.png", "held.mox",
         [](const fs::path& dir) { return std::make_unique<HeldFile>(dir / "held.mox", HeldFile::By::WriterHere); },
         "cannot replace the output file held.mox: the file is in use by another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFrames(dir.path(), "clip", 2);
        const Held held = c.make(dir.path());
        const fs::path before = fs::current_path();
        fs::current_path(dir.path());
        CommandLine commandLine;
        commandLine.inputPath = c.input;
        commandLine.outputPath = c.output;
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        testing::internal::CaptureStderr();
        int status = 0;
        {
            Console console(out);
            status = runConverter(commandLine, console);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        std::fclose(out);
        fs::current_path(before);
        EXPECT_EQ(status, kStatusFailed);
        EXPECT_EQ(err, std::string("Framepack: ") + c.message + "\n");
    }
}
