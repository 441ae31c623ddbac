/*
 * Runs the outside programs the player's tests need and turns what they produce into plain bytes
 * to compare. Decoding asks ffprobe for the size first, because the raw pixels ffmpeg then writes
 * carry none. A failed decode or a WAV without its data chunk throws, so no test goes on with
 * partial results.
 */
#include "player_test_support.h"

#include <stdexcept>

namespace fs = std::filesystem;

fs::path moxplayPath()
{
    return MOX_MOXPLAY_PATH;
}

std::vector<std::uint8_t> decodeRgbWithFfmpeg(const fs::path& input, std::uint32_t& width, std::uint32_t& height,
                                              std::uint32_t& pictures)
{
    // The options make ffprobe print the bare size, such as 96x64, which sscanf takes apart below.
    const RunResult probe = runProgram("/usr/bin/ffprobe",
                                       {"-v", "error", "-select_streams", "v", "-show_entries",
                                        "stream=width,height", "-of", "csv=s=x:p=0", input.string()},
                                       input.parent_path());
    if (probe.status != 0 || std::sscanf(probe.out.c_str(), "%ux%u", &width, &height) != 2)
        throw std::runtime_error("ffprobe cannot read " + input.string() + ": " + probe.err);
    const RunResult run = runProgram(
        "/usr/bin/ffmpeg", {"-v", "error", "-i", input.string(), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
        input.parent_path());
    // A 96x64 picture is 18432 bytes, so 55296 bytes are three pictures; a remainder means the
    // output broke off inside one.
    const std::size_t pictureSize = std::size_t{width} * height * 3;
    if (run.status != 0 || run.out.empty() || run.out.size() % pictureSize != 0)
        throw std::runtime_error("ffmpeg cannot decode " + input.string() + ": " + run.err);
    pictures = static_cast<std::uint32_t>(run.out.size() / pictureSize);
    return {run.out.begin(), run.out.end()};
}

std::vector<std::uint8_t> waveData(const std::vector<std::uint8_t>& wave)
{
    const auto le32 = [&wave](std::size_t at) {
        return std::uint32_t{wave.at(at)} | std::uint32_t{wave.at(at + 1)} << 8 | std::uint32_t{wave.at(at + 2)} << 16
               | std::uint32_t{wave.at(at + 3)} << 24;
    };
    // Chunks start after the 12 bytes of RIFF, size and WAVE, each with an 8-byte header.
    for (std::size_t at = 12; at + 8 <= wave.size();) {
        const std::uint32_t size = le32(at + 4);
        if (std::equal(wave.begin() + static_cast<long>(at), wave.begin() + static_cast<long>(at) + 4, "data")) {
            // A size that runs past the end of the file is cut to the bytes there are.
            const std::size_t end = std::min(wave.size(), at + 8 + size);
            return {wave.begin() + static_cast<long>(at) + 8, wave.begin() + static_cast<long>(end)};
        }
        // Chunks are padded to an even length: a size of 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error("no data chunk");
}

RunResult runMoxplay(const std::vector<std::string>& arguments, const fs::path& workingDir)
{
    return runProgram(moxplayPath(), arguments, workingDir);
}
