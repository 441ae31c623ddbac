// A sound file that changes between the moment its size is taken and its
// read (ffmpeg still writing it, or another job replacing it). Framepack
// opens the file twice, once for its size and once to read it; the change is
// made while the second open waits, so it falls exactly between the two.
// Such a file is unusable: the message, and silent blocks, never bytes that
// were not read.
#include "console_texts.h"
#include "fault_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRecordSize = 12288;
constexpr std::size_t kBlockSize = 2048;

bool isSilent(const std::uint8_t* block)
{
    for (std::size_t i = 0; i < kBlockSize; i += 2) {
        if (block[i] != 0x00 || block[i + 1] != 0x02)
            return false;
    }
    return true;
}

}  // namespace

TEST(SoundFaults, ASoundFileThatChangesBetweenItsSizeAndItsReadGivesSilence)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& wav)> change;
    };
    const auto shrinkTo = [](double share) {
        return [share](const fs::path& wav) {
            fs::resize_file(wav, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(wav)) * share));
        };
    };
    const Case cases[] = {
        {"it shrinks to half", shrinkTo(0.5)},
        {"it shrinks to a tenth", shrinkTo(0.1)},
        {"it is emptied", shrinkTo(0)},
        {"it grows", [](const fs::path& wav) { fs::resize_file(wav, fs::file_size(wav) + 5000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFrames(dir.path(), "clip", 3);
        // 3072 samples: exactly one block for each frame, so a track read
        // only in part would have to fill some block from unread bytes.
        const fs::path wav = dir / "clip.wav";
        writeSineWave(wav, 0.1);

        RunResult result;
        {
            OpenWatch watch(wav, 2, [&] { c.change(wav); });
            if (!watch.watching()) {
                GTEST_SKIP() << "cannot watch the opens of a file here (" << watch.whyNot() << ")";
            }
            result = runFramepack({"/video", "clip0001.png"}, dir.path());
            EXPECT_EQ(watch.opens(), 2) << "the sound file is opened for its size, then for its read";
        }

        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(std::string(texts::kWaveUnreadable)), std::string::npos) << result.out;
        const std::vector<std::uint8_t> mox = readFileBytes(dir / "clip.mox");
        ASSERT_EQ(mox.size(), 3 * (kRecordSize + kBlockSize));
        for (std::size_t frame = 0; frame < 3; ++frame) {
            EXPECT_TRUE(isSilent(mox.data() + frame * (kRecordSize + kBlockSize) + kRecordSize))
                << "frame " << frame + 1;
        }
    }
}
