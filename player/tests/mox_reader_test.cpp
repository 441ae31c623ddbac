// Reading records where they lie: the right frame's picture and sound,
// and what happens when the file shrinks or goes away while it is open.
#include "mox_reader.h"
#include "player_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::uint16_t frameWord(std::uint32_t i)
{
    return static_cast<std::uint16_t>(0x0101 * (i + 1));
}
std::uint8_t frameSample(std::uint32_t i)
{
    return static_cast<std::uint8_t>(10 * (i + 1));
}

MoxFile openOrFail(const std::string& path, std::optional<Layout> layout = std::nullopt)
{
    auto opened = MoxFile::open(path, layout);
    if (auto* problem = std::get_if<std::string>(&opened))
        throw std::runtime_error(*problem);
    return std::move(std::get<MoxFile>(opened));
}

}  // namespace

TEST(MoxReader, EachFrameItsOwnRecords)
{
    TempDir dir;
    const std::string path = (dir / "clip.mox").string();
    writeFileBytes(path, videoFile(5, frameWord, frameSample));
    MoxFile file = openOrFail(path);
    ASSERT_EQ(file.frames(), 5u);
    PictureBytes picture;
    SoundBytes sound;
    // Frame 4 (index 3): pixels 0x0404, samples 40, words 160 = A0 00.
    ASSERT_TRUE(file.readPicture(3, picture));
    ASSERT_TRUE(file.readSound(3, sound));
    EXPECT_EQ(picture[0], 0x04);
    EXPECT_EQ(picture[12287], 0x04);
    EXPECT_EQ(sound[0], 0xA0);
    EXPECT_EQ(sound[1], 0x00);
    EXPECT_EQ(sound[2047], 0x00);
    ASSERT_TRUE(file.readPicture(0, picture));
    EXPECT_EQ(picture[100], 0x01);
    EXPECT_FALSE(file.readPicture(5, picture));
    EXPECT_EQ(file.problem(), path + ": has no frame 6");
}

TEST(MoxReader, PictureFilesHaveNoSound)
{
    TempDir dir;
    const std::string path = (dir / "clip.mox").string();
    writeFileBytes(path, videoFile(6, frameWord, frameSample));
    // Read as pictures, the 86016 bytes are 7 frames, the second starting
    // inside the first sound block.
    MoxFile file = openOrFail(path, Layout::Picture);
    EXPECT_EQ(file.frames(), 7u);
    EXPECT_FALSE(file.hasSound());
    PictureBytes picture;
    SoundBytes sound;
    ASSERT_TRUE(file.readPicture(1, picture));
    EXPECT_EQ(picture[0], 10 * 4);  // the sample 10's word, low byte
    EXPECT_FALSE(file.readSound(0, sound));
}

TEST(MoxReader, AFileThatShrinksWhileOpen)
{
    TempDir dir;
    const std::string path = (dir / "clip.mox").string();
    writeFileBytes(path, videoFile(4, frameWord, frameSample));
    MoxFile file = openOrFail(path);
    ASSERT_EQ(::truncate(path.c_str(), 14336 + 5000), 0);
    PictureBytes picture;
    EXPECT_TRUE(file.readPicture(0, picture));
    EXPECT_FALSE(file.readPicture(2, picture));
    EXPECT_EQ(file.problem(), path + ": cannot read frame 3: the file has become shorter");
    EXPECT_TRUE(file.stillNamed());
}

TEST(MoxReader, AFileDeletedOrReplacedWhileOpen)
{
    TempDir dir;
    const std::string path = (dir / "clip.mox").string();
    writeFileBytes(path, videoFile(2, frameWord, frameSample));
    MoxFile file = openOrFail(path);
    EXPECT_TRUE(file.stillNamed());
    std::filesystem::remove(path);
    EXPECT_FALSE(file.stillNamed());
    // As the converter does when run again on the same output.
    writeFileBytes(path, videoFile(2, frameWord, frameSample));
    EXPECT_FALSE(file.stillNamed());
}
