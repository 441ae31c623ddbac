// The sound track: the chunk walk over WAV files good and bad, the blocks
// it hands out, and real tracks written by ffmpeg.
#include "console_texts.h"
#include "console.h"
#include "sound_track.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends low byte first, the order RIFF uses for its numbers.
void put32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The declared size goes into the header unchecked, so tests can make it disagree with the
// payload. The pad byte follows the real payload length, not the declared one.
Bytes chunk(const char* id, const Bytes& payload, std::uint32_t declaredSize)
{
    Bytes out(id, id + 4);
    put32(out, declaredSize);
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() % 2 == 1)
        out.push_back(0);  // the pad byte
    return out;
}

Bytes chunk(const char* id, const Bytes& payload)
{
    return chunk(id, payload, static_cast<std::uint32_t>(payload.size()));
}

// Builds the 16 bytes of a PCM fmt chunk. The bits-per-sample field is 8 whatever the arguments,
// so a test that expects another depth relies on it being worked out from the block align and the
// channels: 4 bytes for 2 channels is 16 bits.
Bytes fmtPayload(std::uint16_t channels, std::uint32_t rate, std::uint16_t blockAlign)
{
    Bytes out = {1, 0, static_cast<std::uint8_t>(channels), static_cast<std::uint8_t>(channels >> 8)};
    put32(out, rate);
    put32(out, rate * blockAlign);
    out.push_back(static_cast<std::uint8_t>(blockAlign));
    out.push_back(static_cast<std::uint8_t>(blockAlign >> 8));
    out.push_back(8);
    out.push_back(0);
    return out;
}

// A WAV file of these chunks; riffSize 0 means the true size.
Bytes wave(std::initializer_list<Bytes> chunks, std::uint32_t riffSize = 0, const char* riffId = "RIFF")
{
    Bytes out(riffId, riffId + 4);
    // A placeholder, overwritten below once the chunks are in and the length is known.
    put32(out, 0);
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    for (const Bytes& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    // The RIFF size leaves out the id and the size field itself, hence the 8. A file with no
    // chunks declares 4, just the "WAVE" id.
    const std::uint32_t size = riffSize != 0 ? riffSize : static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return out;
}

// Values step by 3 and wrap at 256, so neighbours differ and no block cut from them can be
// mistaken for the constant silent one.
Bytes samples(std::uint32_t count, std::uint8_t first = 0)
{
    Bytes out;
    for (std::uint32_t i = 0; i < count; ++i)
        out.push_back(static_cast<std::uint8_t>(first + i * 3));
    return out;
}

// Hands the file to a track in a buffer of exactly its size, so a read
// outside it shows under the sanitizers.
SoundTrack trackOf(const Bytes& file)
{
    SoundTrack track;
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[file.size()]);
    std::copy(file.begin(), file.end(), copy.get());
    // The track takes over the buffer, so the caller's bytes may go away while the track is still
    // in use.
    track.useFile(std::move(copy), static_cast<std::uint32_t>(file.size()));
    return track;
}

// Joins each byte pair low byte first; the shift binds tighter than the or.
std::vector<std::uint16_t> wordsOf(const SoundBlock& block)
{
    std::vector<std::uint16_t> words;
    for (std::uint32_t i = 0; i < kSoundBlockSamples; ++i)
        words.push_back(static_cast<std::uint16_t>(block[2 * i] | block[2 * i + 1] << 8));
    return words;
}

// The words expected for the block that starts at first. The payload must hold kSoundBlockSamples
// bytes from there on, as nothing here checks the end.
std::vector<std::uint16_t> wordsFrom(const Bytes& payload, std::size_t first)
{
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < kSoundBlockSamples; ++i)
        words.push_back(static_cast<std::uint16_t>(payload[first + i] * 4));
    return words;
}

// Silence is the middle of the unsigned 8-bit range, scaled like any other sample: 128 * 4 = 512.
const std::vector<std::uint16_t> kSilentWords(kSoundBlockSamples, 512);

// The blocks the track hands out until it falls silent (at most limit).
std::vector<std::vector<std::uint16_t>> drain(SoundTrack& track, int limit = 64)
{
    std::vector<std::vector<std::uint16_t>> blocks;
    SoundBlock block;
    for (int i = 0; i < limit; ++i) {
        track.nextBlock(block);
        // The silent block itself is not kept. Sound that happened to be a full block of 128s
        // would also stop the loop here, so test payloads must vary. The limit ends the loop for a
        // track that does not fall silent.
        if (wordsOf(block) == kSilentWords)
            break;
        blocks.push_back(wordsOf(block));
    }
    return blocks;
}

}  // namespace

TEST(ParseWave, WalksTheChunks)
{
    const Bytes fmt = chunk("fmt ", fmtPayload(2, 44100, 4));
    const Bytes data = chunk("data", samples(10));
    struct Case {
        const char* what;
        Bytes file;
        std::ptrdiff_t dataAt;  // -1: no data chunk found
        std::uint32_t dataSize;
        std::uint32_t channels;
        std::uint32_t bitsPerSample;
    };
    // Offsets count the 12-byte RIFF header, then 8 bytes of header plus the padded payload per
    // chunk. In the plain file the data starts at 12 + 24 + 8 = 44; after a 3-byte junk chunk it
    // starts at 12 + (8 + 3 + 1) + 8 = 32. A RIFF size of 4 + 24 covers "WAVE" and the fmt chunk
    // only, so the form ends where the data chunk begins. The size past the end is expected back
    // as declared, 4000; cutting it to the file is tested on the track.
    const std::vector<Case> cases = {
        {"plain", wave({fmt, data}), 44, 10, 2, 16},
        {"RIFF id not examined", wave({fmt, data}, 0, "XXXX"), 44, 10, 2, 16},
        {"odd chunk stepped over with its pad byte", wave({chunk("junk", samples(3)), data}), 32, 10, 0, 0},
        {"second data replaces the first", wave({data, chunk("data", samples(5))}), 38, 5, 0, 0},
        {"later fmt replaces the earlier", wave({fmt, chunk("fmt ", fmtPayload(1, 30720, 1)), data}), 68, 10, 1, 8},
        {"LIST after data changes nothing", wave({fmt, data, chunk("LIST", samples(8))}), 44, 10, 2, 16},
        {"RIFF size ends the form before data", wave({fmt, data}, 4 + 24), -1, 0, 2, 16},
        {"zero channels", wave({chunk("fmt ", fmtPayload(0, 8000, 1)), data}), 44, 10, 0, 0},
        {"data before fmt", wave({data, fmt}), 20, 10, 2, 16},
        {"data size past the end", wave({chunk("data", samples(4), 4000)}), 20, 4000, 0, 0},
        {"fmt cut short keeps no fields", wave({chunk("fmt ", {1, 0, 1, 0, 0, 0x78}, 16)}), -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveInfo info;
        ASSERT_TRUE(parseWave(c.file.data(), static_cast<std::uint32_t>(c.file.size()), info));
        EXPECT_EQ(info.file, c.file.data());
        // The result points into the caller's bytes rather than at a copy, so the file has to
        // outlive the info.
        EXPECT_EQ(info.data, c.dataAt < 0 ? nullptr : c.file.data() + c.dataAt);
        EXPECT_EQ(info.dataSize, c.dataSize);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.bitsPerSample, c.bitsPerSample);
    }
}

TEST(ParseWave, RefusesWhatIsNoWave)
{
    // An empty file, one that is a byte short of the 12-byte header, and a complete header whose
    // form id is spoiled below.
    for (const Bytes& file : {Bytes{}, Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'},
                              wave({}, 0, "RIFF")}) {
        Bytes changed = file;
        if (changed.size() >= 12)
            changed[11] = 'X';  // "WAVX"
        WaveInfo info;
        // A marker value that shows whether a refused file still writes to the fields.
        info.channels = 77;
        EXPECT_FALSE(parseWave(changed.data(), static_cast<std::uint32_t>(changed.size()), info));
        EXPECT_EQ(info.file, nullptr);
        EXPECT_EQ(info.channels, 77u);  // untouched
    }
}

TEST(SoundTrack, HandsOutWholeSlicesThenSilence)
{
    struct Case {
        const char* what;
        std::uint32_t payload;
        int blocks;
    };
    // A rest shorter than a block is dropped, not padded out: 3 * 1024 + 1000 samples give three
    // blocks, and 1023 give none.
    for (const Case& c : {Case{"three and a rest", 3 * 1024 + 1000, 3}, Case{"exactly two", 2048, 2},
                          Case{"shorter than a block", 1023, 0}, Case{"empty", 0, 0}}) {
        SCOPED_TRACE(c.what);
        const Bytes payload = samples(c.payload, 1);
        SoundTrack track = trackOf(wave({chunk("fmt ", fmtPayload(1, 30720, 1)), chunk("data", payload)}));
        SoundBlock block;
        // Three calls past the last block check that the silence lasts and the track does not
        // start over.
        for (int i = 0; i < c.blocks + 3; ++i) {
            track.nextBlock(block);
            EXPECT_EQ(wordsOf(block), i < c.blocks ? wordsFrom(payload, std::size_t(i) * 1024) : kSilentWords)
                << "block " << i;
        }
    }
}

TEST(SoundTrack, SamplesBecomeWordsTimesFour)
{
    // Both ends of the range and the middle: 0 stays 0, 255 becomes 1020 (0x03FC) and 128 becomes
    // 512 (0x0200).
    Bytes payload(1024, 128);
    payload[0] = 0;
    payload[1] = 255;
    // There is no fmt chunk here, so the samples must come through without one.
    SoundTrack track = trackOf(wave({chunk("data", payload)}));
    SoundBlock block;
    track.nextBlock(block);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[2], 0xFC);  // 1020, low byte first
    EXPECT_EQ(block[3], 0x03);
    EXPECT_EQ(block[4], 0x00);  // 512
    EXPECT_EQ(block[5], 0x02);
}

TEST(SoundTrack, PayloadIsCutAtTheEndOfTheFile)
{
    // The data chunk claims more than the file holds: only what is there is used.
    const Bytes payload = samples(2048 + 100);
    SoundTrack track = trackOf(wave({chunk("data", payload, 1000000)}));
    EXPECT_EQ(track.payloadLength, 2148u);
    // 2148 samples are two whole blocks and a rest of 100, which is not handed out.
    EXPECT_EQ(drain(track).size(), 2u);
}

TEST(SoundTrack, HostileSizesEndTheWalk)
{
    const Bytes data = chunk("data", samples(2048));
    // In 32-bit arithmetic these sizes wrap. The junk chunk sits at 12 and its header ends at 20.
    // With 0xFFFFFFFF the pad byte wraps the size to 0 and the next chunk would be the data at 20;
    // with 0xFFFFFFF7, padded to 0xFFFFFFF8, the step is 0 and the walk would stay at 12 for good.
    // The last two sit on either side of the signed limit.
    const std::uint32_t sizes[] = {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFF7u, 0xFFFFFFF3u, 0x80000000u, 0x7FFFFFFFu};
    for (std::uint32_t size : sizes) {
        SCOPED_TRACE(size);
        // A junk chunk whose size would carry the walk round to the data chunk or before.
        Bytes junk = {'j', 'u', 'n', 'k'};
        put32(junk, size);
        // The largest RIFF size keeps the form's own end from stopping the walk before the junk
        // size is looked at.
        const Bytes file = wave({junk, data}, 0xFFFFFFFFu);
        WaveInfo info;
        ASSERT_TRUE(parseWave(file.data(), static_cast<std::uint32_t>(file.size()), info));
        EXPECT_EQ(info.data, nullptr);
        SoundTrack track = trackOf(file);
        EXPECT_TRUE(drain(track).empty());
    }
}

TEST(SoundTrack, EveryMutationOfAGoodFileEndsSafely)
{
    const Bytes good = wave({chunk("fmt ", fmtPayload(1, 30720, 1)), chunk("LIST", samples(5)),
                             chunk("data", samples(2100))});
    const std::uint8_t values[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    int files = 0;
    // The headers end at 12 + 24 + 14 + 8 = 58, so 80 positions cover all of them and the first 22
    // samples.
    for (std::size_t at = 0; at < 80; ++at)
        for (std::uint8_t value : values) {
            Bytes mutated = good;
            mutated[at] = value;
            SoundTrack track = trackOf(mutated);
            const auto blocks = drain(track);
            // The whole file is 2158 bytes, less than three blocks, so no change to a size or an
            // id may produce a third one.
            EXPECT_LE(blocks.size(), 2u);
            ++files;
        }
    // The same file cut at every seventh length, which also ends it inside headers.
    for (std::size_t length = 0; length < good.size(); length += 7) {
        SoundTrack track = trackOf(Bytes(good.begin(), good.begin() + static_cast<long>(length)));
        EXPECT_LE(drain(track).size(), 2u);
        ++files;
    }
    // Guards against loops that quietly stop covering the file: 80 * 6 changed files and 309 cut
    // ones make 789.
    EXPECT_GT(files, 500);
}

TEST(SoundTrack, UnusableFilesSayItOnce)
{
    TempDir dir;
    writeFileBytes(dir / "empty.wav", {});
    fs::create_directory(dir / "folder.wav");
    writeFileBytes(dir / "notwave.wav", {'h', 'e', 'l', 'l', 'o'});
    struct Case {
        const char* name;
        bool message;
    };
    // The message is for files that give no bytes to read. One that can be read but is not a WAVE
    // file leaves the track silent without a word.
    for (const Case& c : {Case{"missing.wav", true}, Case{"empty.wav", true}, Case{"folder.wav", true},
                          Case{"notwave.wav", false}}) {
        SCOPED_TRACE(c.name);
        const std::string outPath = (dir / "console").string();
        std::FILE* out = std::fopen(outPath.c_str(), "wb");
        SoundTrack track;
        {
            // The inner scope ends the console before its file is closed and read back.
            Console console(out);
            track.load((dir / c.name).c_str(), console);
        }
        std::fclose(out);
        const Bytes written = readFileBytes(outPath);
        // Comparing the whole output, not searching in it, is what proves the message appears just
        // once.
        EXPECT_EQ(std::string(written.begin(), written.end()),
                  c.message ? std::string(texts::kWaveUnreadable) : std::string());
        EXPECT_TRUE(drain(track).empty());
    }
}

namespace {

// Two seconds at 30 frames a second, so about 60 frames; the sine tone is a second input, left out
// for the silent movie. Returns false if ffmpeg fails.
bool makeMovie(const fs::path& movie, bool withSound)
{
    std::vector<std::string> args = {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=2"};
    if (withSound)
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=2"});
    args.insert(args.end(), {"-pix_fmt", "yuv420p", movie.string()});
    return runProgram("/usr/bin/ffmpeg", args, movie.parent_path()).status == 0;
}

// Splits a movie as the front end does.
void splitMovie(const fs::path& movie, const fs::path& dir)
{
    // Mono, unsigned 8-bit, 30720 samples a second: at 30 frames a second that is 1024 samples a
    // frame, one sound block. The status is not looked at, because a movie without sound has no
    // track to extract.
    runProgram("/usr/bin/ffmpeg", {"-v", "error", "-i", movie.string(), "-ac", "1", "-acodec", "pcm_u8", "-ar",
                                   "30720", (dir / "clip.wav").string()}, dir);
    runProgram("/usr/bin/ffmpeg", {"-v", "error", "-i", movie.string(), "-r", "30", "-vf", "scale=-1:64", "-f",
                                   "image2", (dir / "clip%05d.png").string()}, dir);
}

std::size_t countFrames(const fs::path& dir)
{
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        n += entry.path().extension() == ".png";
    return n;
}

}  // namespace

TEST(SoundTrack, RealTracksFromFfmpeg)
{
    TempDir dir;
    const fs::path movie = dir / "movie.mp4";
    ASSERT_TRUE(makeMovie(movie, true));
    splitMovie(movie, dir.path());
    const std::size_t frames = countFrames(dir.path());
    // Below the nominal 60, so the test does not hang on ffmpeg's exact frame count.
    ASSERT_GE(frames, 50u);

    const RunResult result = runFramepack({"/video", "clip00001.png"}, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    const Bytes mox = readFileBytes(dir / "clip.mox");
    // Each frame takes 14336 bytes: 12288 of picture, then 2048 of sound (1024 words of 2 bytes).
    ASSERT_EQ(mox.size(), frames * (12288 + 2048));

    // The blocks hold the track's samples in order, then silence.
    const Bytes wav = readFileBytes(dir / "clip.wav");
    WaveInfo info;
    ASSERT_TRUE(parseWave(wav.data(), static_cast<std::uint32_t>(wav.size()), info));
    ASSERT_NE(info.data, nullptr);
    EXPECT_EQ(info.channels, 1u);
    EXPECT_EQ(info.sampleRate, 30720u);
    // The declared size may exceed what the file holds, so the smaller of the two counts.
    const std::size_t available = std::min<std::size_t>(info.dataSize, wav.data() + wav.size() - info.data);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::uint8_t* block = mox.data() + f * 14336 + 12288;
        for (std::size_t i = 0; i < kSoundBlockSamples; ++i) {
            const std::size_t sample = f * 1024 + i;
            // A frame has sound only if all its 1024 samples are there. With 61000 available,
            // frame 58 ends at 60416 and is heard, while frame 59 would need 61440 and is silent.
            // The test also keeps the index inside the data.
            const unsigned expected = (f + 1) * 1024 <= available ? info.data[sample] * 4u : 512u;
            ASSERT_EQ(block[2 * i] | block[2 * i + 1] << 8, expected) << "frame " << f << " sample " << i;
        }
    }
}

TEST(SoundTrack, AMovieWithoutSoundGivesSilentBlocks)
{
    TempDir dir;
    const fs::path movie = dir / "movie.mp4";
    ASSERT_TRUE(makeMovie(movie, false));
    splitMovie(movie, dir.path());
    EXPECT_FALSE(fs::exists(dir / "clip.wav"));
    const std::size_t frames = countFrames(dir.path());
    // The sound file is named although it does not exist: the run must still succeed, print the
    // message and write a full-size movie.
    const RunResult result = runFramepack({"/video", "clip00001.png", "clip.mox", "clip.wav"}, dir.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find(std::string(texts::kWaveUnreadable)), std::string::npos);
    const Bytes mox = readFileBytes(dir / "clip.mox");
    ASSERT_EQ(mox.size(), frames * 14336);
    // Each word must be 512, stored as 0x00 then 0x02.
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t i = 0; i < kSoundBlockSize; i += 2)
            ASSERT_TRUE(mox[f * 14336 + 12288 + i] == 0x00 && mox[f * 14336 + 12288 + i + 1] == 0x02);
}
