/*
 * Runs child programs with their output captured, and reads or patches PNG files by fixed byte
 * offsets. One spawn routine serves both Framepack and ffmpeg: it starts the child on two pipes,
 * empties both until they close, and only then collects the exit status. The ffmpeg decoder builds
 * on it and takes the picture size from the PNG header to check how much output came back.
 */
#include "test_support.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

extern char** environ;

namespace fs = std::filesystem;

fs::path testDataDir()
{
    return MOX_TEST_DATA_DIR;
}

fs::path framepackPath()
{
    return MOX_FRAMEPACK_PATH;
}

namespace {

// Reads both pipes to their end without letting either fill up.
void drain(int outFd, int errFd, RunResult& result)
{
    std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up also sets revents, so the read below gets to see the end of the pipe.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open;
            } else {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
}

}  // namespace

RunResult runProgram(const fs::path& program, const std::vector<std::string>& arguments,
                     const fs::path& workingDir)
{
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made onto 1 and 2
    // below do not inherit the flag.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An empty standard input, so a child that reads it gets end of file instead of waiting for a
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The folder changes in the child only; the test process stays where it is.
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

    std::vector<std::string> argvStrings{program.string()};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    // These pointers reach into argvStrings, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (std::string& s : argvStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write ends are closed next. While they stay open the pipes cannot reach their
    // end and drain would not return.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    RunResult result;
    if (rc != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        throw std::runtime_error("cannot start " + program.string());
    }
    // Must come before waitpid: a child blocked on a full pipe would not exit.
    drain(outPipe[0], errPipe[0], result);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and counts as -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunResult runFramepack(const std::vector<std::string>& arguments, const fs::path& workingDir)
{
    return runProgram(framepackPath(), arguments, workingDir);
}

namespace {

std::uint32_t readBig32(const std::uint8_t* at)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not run into an
    // int's sign bit.
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

void writeBig32(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

}  // namespace

Reference decodeWithFfmpeg(const fs::path& png)
{
    const std::vector<std::uint8_t> file = readFileBytes(png);
    Reference reference;
    // IHDR comes first: 8 bytes of signature, 4 of length and 4 of type put the width at 16, the
    // height at 20, the bit depth at 24 and the colour type at 25.
    reference.width = readBig32(file.data() + 16);
    reference.height = readBig32(file.data() + 20);
    // Asked for the picture's own depth, ffmpeg converts nothing but the
    // channel layout; of 16-bit samples the high byte is kept.
    const bool sixteen = file.at(24) == 16;
    const std::size_t sampleSize = sixteen ? 2 : 1;
    const RunResult run = runProgram("/usr/bin/ffmpeg",
                                     {"-v", "error", "-i", png.string(), "-f", "rawvideo", "-pix_fmt",
                                      sixteen ? "rgba64be" : "rgba", "-"},
                                     png.parent_path());
    const std::size_t count = std::size_t{reference.width} * reference.height * 4;
    if (run.status != 0 || run.out.size() != count * sampleSize)
        throw std::runtime_error("ffmpeg cannot decode " + png.string() + ": " + run.err);
    // The 16-bit output is big-endian, so the first byte of each sample is the high one.
    for (std::size_t i = 0; i < count; ++i)
        reference.rgba.push_back(static_cast<std::uint8_t>(run.out[i * sampleSize]));
    return reference;
}

bool pngHasAlpha(const std::vector<std::uint8_t>& png)
{
    // Bit 4 of the colour type marks an alpha channel: types 4 and 6 have it.
    if ((png.at(25) & 4) != 0)
        return true;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = readBig32(png.data() + at);
        if (std::equal(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8, "tRNS"))
            return true;
        // A chunk is its data plus 12 bytes of length, type and CRC.
        at += 12 + std::size_t{length};
    }
    return false;
}

void setPngDimensions(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height)
{
    writeBig32(png.data() + 16, width);
    writeBig32(png.data() + 20, height);
    // The CRC covers the type and the 13 data bytes but not the length: 17 bytes from 12, so it is
    // stored at 29.
    const auto crc = static_cast<std::uint32_t>(::crc32(0, png.data() + 12, 17));
    writeBig32(png.data() + 29, crc);
}
