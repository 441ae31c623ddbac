// The commands a job runs: the text of each command line for the log, and
// what is really done, which must hold exactly the arguments of that text.
#include "job_commands.h"

#include "front_end_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<CString>;

// Builds the ffmpeg, Framepack and cleanup commands from fixed paths and compares them with text
// and argument lists written out by hand; no tool is run and no disk is touched. The paths, the
// current folder, the settings and the range are shared inputs, and a table pairs each built
// command with its expected log line, program and arguments. One parameterized test walks that
// table, while the cleanups have a test of their own. The inputs must stay defined above the
// table, since objects of one source file are initialised in the order of their definitions.
const JobPaths kPlain = JobPathsOf(u"/opt/rw/Reelwright", u"/movies/clip.mp4");
// The base name here is it's "q", quotes included, and the folder holds a blank, a percent sign
// and a shell substitution, so one path tries all of them in every place a name is used.
const JobPaths kHostile = JobPathsOf(u"/opt/rw/Reelwright", u"/m/$(touch x) 100%/it's \"q\".mp4");
// Relative paths that ffmpeg would read as an address or a protocol, and
// one that Framepack would read as options.
const JobPaths kAddress = JobPathsOf(u"/opt/rw/Reelwright", u"http://127.0.0.1:8000/clip.mp4");
const JobPaths kProtocol = JobPathsOf(u"/opt/rw/Reelwright", u"ab:c/clip.mp4");
const JobPaths kDash = JobPathsOf(u"/opt/rw/Reelwright", u"-clips/clip.mp4");
// The current folder given to the builders. It leads only relative paths: ab:c/clip.mp4 becomes
// /home/u/ab:c/clip.mp4 in the arguments, while /movies/clip.mp4 stays as it is.
const CString kHere = u"/home/u";
// A start and a length, not a start and an end: 1000 ms and 2500 ms become -ss 1.000 -t 2.500,
// which covers the movie from 1.0 s to 3.5 s. An empty member leaves its option out.
const JobRange kPart{std::chrono::milliseconds(1000), std::chrono::milliseconds(2500)};

// Every setting away from its default.
JobSettings AllChanged()
{
    // Starts from the defaults, which the rows without settings expect. A setting added to
    // JobSettings needs a line here and its text in the rows whose names end in _with_settings, or
    // nothing in this table tries it.
    JobSettings settings;
    settings.framing = Framing::FitWithBars;
    settings.scaling = Scaling::LinearLight;
    // This reaches Framepack as /dither and leaves ffmpeg's frames command alone.
    settings.levels = PictureLevels::OrderedDither;
    settings.loudness = Loudness::ForSmallSpeaker;
    // Adds the aresample filter at the end of the sound chain, after loudnorm, so that the
    // reduction to 8 bits comes last.
    settings.soundDither = true;
    return settings;
}

// One row of the table: the command as built, then what it must hold. The log text and the
// arguments are spelled out separately because they differ on purpose: the text leaves out
// -nostdin, -threads 1 and -compression_level 1, shows a relative path as typed and keeps a single
// % where ffmpeg is given %%.
struct ToolCase {
    const char* name;
    // Built while the table is initialised, before main runs, so the builders are called outside
    // any test.
    ToolCommand command;
    const char16_t* commandLine;
    const char16_t* program;
    // The program is not among them; it has its own field.
    Arguments arguments;
};

// Googletest finds this by the argument's type, so it must stay in the namespace of ToolCase.
// Without it a failure would print the row as raw bytes.
void PrintTo(const ToolCase& c, std::ostream* out)
{
    *out << c.name;
}

// The rows also hold the steps together. The frames step writes clip%05d.png, whose first picture
// is clip00001.png, the very name the converter is given, and the converter's last argument is the
// .wav that the sound step writes. Without sound both /video and the .wav are gone. The
// converter's target ends in .part, not in .mox.
const ToolCase kTools[] = {
    {"sound_track", SoundTrackCommand(kPlain, kHere),
     u"/opt/rw/ffmpeg -i \"/movies/clip.mp4\" -ac 1 -acodec pcm_u8 -ar 30720 \"/movies/temp/clip.wav\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-i", u"/movies/clip.mp4", u"-ac", u"1", u"-acodec", u"pcm_u8", u"-ar", u"30720", u"/movies/temp/clip.wav"}},
    {"frames", FramesCommand(kPlain, kHere),
     u"/opt/rw/ffmpeg -i \"/movies/clip.mp4\" -r 30 -vf scale=-1:64 -f image2 \"/movies/temp/clip%05d.png\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-i", u"/movies/clip.mp4", u"-r", u"30", u"-vf", u"scale=-1:64", u"-f", u"image2", u"-threads",
      u"1", u"-compression_level", u"1", u"/movies/temp/clip%05d.png"}},
    {"converter_with_sound", ConverterCommand(kPlain, true, kHere),
     u"/opt/rw/Framepack /video \"/movies/temp/clip00001.png\" \"/movies/clip.mox.part\" \"/movies/temp/clip.wav\"",
     u"/opt/rw/Framepack", {u"/video", u"/movies/temp/clip00001.png", u"/movies/clip.mox.part", u"/movies/temp/clip.wav"}},
    {"converter_without_sound", ConverterCommand(kPlain, false, kHere),
     u"/opt/rw/Framepack \"/movies/temp/clip00001.png\" \"/movies/clip.mox.part\"", u"/opt/rw/Framepack",
     {u"/movies/temp/clip00001.png", u"/movies/clip.mox.part"}},
    // Shell characters and quotes reach the tools untouched, as one argument each.
    {"hostile_sound_track", SoundTrackCommand(kHostile, kHere),
     u"/opt/rw/ffmpeg -i \"/m/$(touch x) 100%/it's \"q\".mp4\" -ac 1 -acodec pcm_u8 -ar 30720 "
     u"\"/m/$(touch x) 100%/temp/it's \"q\".wav\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-i", u"/m/$(touch x) 100%/it's \"q\".mp4", u"-ac", u"1", u"-acodec", u"pcm_u8", u"-ar", u"30720",
      u"/m/$(touch x) 100%/temp/it's \"q\".wav"}},
    // ffmpeg reads the frames' name as a pattern: a plain % goes to it as %%.
    {"hostile_frames", FramesCommand(kHostile, kHere),
     u"/opt/rw/ffmpeg -i \"/m/$(touch x) 100%/it's \"q\".mp4\" -r 30 -vf scale=-1:64 -f image2 "
     u"\"/m/$(touch x) 100%/temp/it's \"q\"%05d.png\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-i", u"/m/$(touch x) 100%/it's \"q\".mp4", u"-r", u"30", u"-vf", u"scale=-1:64", u"-f", u"image2", u"-threads",
      u"1", u"-compression_level", u"1", u"/m/$(touch x) 100%%/temp/it's \"q\"%05d.png"}},
    {"hostile_converter", ConverterCommand(kHostile, true, kHere),
     u"/opt/rw/Framepack /video \"/m/$(touch x) 100%/temp/it's \"q\"00001.png\" \"/m/$(touch x) 100%/it's \"q\".mox.part\" "
     u"\"/m/$(touch x) 100%/temp/it's \"q\".wav\"",
     u"/opt/rw/Framepack",
     {u"/video", u"/m/$(touch x) 100%/temp/it's \"q\"00001.png", u"/m/$(touch x) 100%/it's \"q\".mox.part",
      u"/m/$(touch x) 100%/temp/it's \"q\".wav"}},
    // The root's doubled '/' stays in the text as in the arguments.
    {"root_converter", ConverterCommand(JobPathsOf(u"/Reelwright", u"/clip.mp4"), false, kHere),
     u"/Framepack \"//temp/clip00001.png\" \"//clip.mox.part\"", u"/Framepack",
     {u"//temp/clip00001.png", u"//clip.mox.part"}},
    // A relative path goes to the tools behind the current folder, so that
    // it is only ever a local file; the log shows it as typed. A movie
    // folder of one level gets its '/' appended, as a drive's does.
    {"address_sound_track", SoundTrackCommand(kAddress, kHere),
     u"/opt/rw/ffmpeg -i \"http://127.0.0.1:8000/clip.mp4\" -ac 1 -acodec pcm_u8 -ar 30720 "
     u"\"http://127.0.0.1:8000/temp/clip.wav\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-i", u"/home/u/http://127.0.0.1:8000/clip.mp4", u"-ac", u"1", u"-acodec", u"pcm_u8", u"-ar",
      u"30720", u"/home/u/http://127.0.0.1:8000/temp/clip.wav"}},
    {"protocol_frames", FramesCommand(kProtocol, kHere),
     u"/opt/rw/ffmpeg -i \"ab:c/clip.mp4\" -r 30 -vf scale=-1:64 -f image2 \"ab:c//temp/clip%05d.png\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-i", u"/home/u/ab:c/clip.mp4", u"-r", u"30", u"-vf", u"scale=-1:64", u"-f", u"image2", u"-threads",
      u"1", u"-compression_level", u"1", u"/home/u/ab:c//temp/clip%05d.png"}},
    {"dash_converter", ConverterCommand(kDash, true, kHere),
     u"/opt/rw/Framepack /video \"-clips//temp/clip00001.png\" \"-clips//clip.mox.part\" \"-clips//temp/clip.wav\"",
     u"/opt/rw/Framepack",
     {u"/video", u"/home/u/-clips//temp/clip00001.png", u"/home/u/-clips//clip.mox.part",
      u"/home/u/-clips//temp/clip.wav"}},
    // The settings, in the log as in the arguments.
    {"sound_track_with_settings", SoundTrackCommand(kPlain, kHere, AllChanged()),
     u"/opt/rw/ffmpeg -i \"/movies/clip.mp4\" -af aformat=channel_layouts=mono,loudnorm=I=-16:TP=-1.5:LRA=11,"
     u"aresample=30720:osf=u8:dither_method=triangular_hp:internal_sample_fmt=fltp -ac 1 -acodec pcm_u8 -ar 30720 "
     u"\"/movies/temp/clip.wav\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-i", u"/movies/clip.mp4", u"-af",
      u"aformat=channel_layouts=mono,loudnorm=I=-16:TP=-1.5:LRA=11,aresample=30720:osf=u8:"
      u"dither_method=triangular_hp:internal_sample_fmt=fltp",
      u"-ac", u"1", u"-acodec", u"pcm_u8", u"-ar", u"30720", u"/movies/temp/clip.wav"}},
    {"frames_with_settings", FramesCommand(kPlain, kHere, AllChanged()),
     u"/opt/rw/ffmpeg -i \"/movies/clip.mp4\" -r 30 -vf format=gbrpf32le,zscale=tin=iec61966-2-1:t=linear:npl=100,"
     u"format=gbrp16le,extractplanes=r+g+b[r][g][b];[r]scale=96:64:force_original_aspect_ratio=decrease:flags=area[r2];"
     u"[g]scale=96:64:force_original_aspect_ratio=decrease:flags=area[g2];"
     u"[b]scale=96:64:force_original_aspect_ratio=decrease:flags=area[b2];"
     u"[g2][b2][r2]mergeplanes=0x001020:gbrp16le,zscale=tin=linear:t=iec61966-2-1,format=rgb24,"
     u"pad=96:64:(ow-iw)/2:(oh-ih)/2 -f image2 \"/movies/temp/clip%05d.png\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-i", u"/movies/clip.mp4", u"-r", u"30", u"-vf",
      u"format=gbrpf32le,zscale=tin=iec61966-2-1:t=linear:npl=100,format=gbrp16le,extractplanes=r+g+b[r][g][b];"
      u"[r]scale=96:64:force_original_aspect_ratio=decrease:flags=area[r2];"
      u"[g]scale=96:64:force_original_aspect_ratio=decrease:flags=area[g2];"
      u"[b]scale=96:64:force_original_aspect_ratio=decrease:flags=area[b2];"
      u"[g2][b2][r2]mergeplanes=0x001020:gbrp16le,zscale=tin=linear:t=iec61966-2-1,format=rgb24,"
      u"pad=96:64:(ow-iw)/2:(oh-ih)/2",
      u"-f", u"image2", u"-threads", u"1", u"-compression_level", u"1", u"/movies/temp/clip%05d.png"}},
    {"converter_with_settings", ConverterCommand(kPlain, true, kHere, AllChanged()),
     u"/opt/rw/Framepack /dither /video \"/movies/temp/clip00001.png\" \"/movies/clip.mox.part\" "
     u"\"/movies/temp/clip.wav\"",
     u"/opt/rw/Framepack",
     {u"/dither", u"/video", u"/movies/temp/clip00001.png", u"/movies/clip.mox.part", u"/movies/temp/clip.wav"}},
    // A part of the movie: the same -ss and -t before the movie in both
    // ffmpeg steps, so that their frames and sound begin at one instant.
    {"sound_track_of_a_part", SoundTrackCommand(kPlain, kHere, {}, kPart),
     u"/opt/rw/ffmpeg -ss 1.000 -t 2.500 -i \"/movies/clip.mp4\" -ac 1 -acodec pcm_u8 -ar 30720 "
     u"\"/movies/temp/clip.wav\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-ss", u"1.000", u"-t", u"2.500", u"-i", u"/movies/clip.mp4", u"-ac", u"1", u"-acodec", u"pcm_u8",
      u"-ar", u"30720", u"/movies/temp/clip.wav"}},
    {"frames_of_a_part", FramesCommand(kPlain, kHere, {}, kPart),
     u"/opt/rw/ffmpeg -ss 1.000 -t 2.500 -i \"/movies/clip.mp4\" -r 30 -vf scale=-1:64 -f image2 "
     u"\"/movies/temp/clip%05d.png\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-ss", u"1.000", u"-t", u"2.500", u"-i", u"/movies/clip.mp4", u"-r", u"30", u"-vf", u"scale=-1:64",
      u"-f", u"image2", u"-threads", u"1", u"-compression_level", u"1", u"/movies/temp/clip%05d.png"}},
    {"frames_from_a_start_to_the_end", FramesCommand(kPlain, kHere, {}, {std::chrono::milliseconds(61250), {}}),
     u"/opt/rw/ffmpeg -ss 61.250 -i \"/movies/clip.mp4\" -r 30 -vf scale=-1:64 -f image2 \"/movies/temp/clip%05d.png\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-ss", u"61.250", u"-i", u"/movies/clip.mp4", u"-r", u"30", u"-vf", u"scale=-1:64", u"-f",
      u"image2", u"-threads", u"1", u"-compression_level", u"1", u"/movies/temp/clip%05d.png"}},
    {"sound_track_of_the_beginning", SoundTrackCommand(kPlain, kHere, {}, {{}, std::chrono::milliseconds(500)}),
     u"/opt/rw/ffmpeg -t 0.500 -i \"/movies/clip.mp4\" -ac 1 -acodec pcm_u8 -ar 30720 \"/movies/temp/clip.wav\"",
     u"/opt/rw/ffmpeg",
     {u"-nostdin", u"-t", u"0.500", u"-i", u"/movies/clip.mp4", u"-ac", u"1", u"-acodec", u"pcm_u8", u"-ar", u"30720",
      u"/movies/temp/clip.wav"}},
    // The root as the current folder adds no '/' of its own.
    {"dash_converter_from_the_root", ConverterCommand(kDash, false, u"/"),
     u"/opt/rw/Framepack \"-clips//temp/clip00001.png\" \"-clips//clip.mox.part\"", u"/opt/rw/Framepack",
     {u"/-clips//temp/clip00001.png", u"/-clips//clip.mox.part"}},
};

class Tools : public testing::TestWithParam<ToolCase> {};

// The checks are EXPECTs, so a row that fails shows its log text, program and arguments together.
TEST_P(Tools, HoldTheirCommandLineAndArguments)
{
    const ToolCase& c = GetParam();
    EXPECT_EQ(c.command.commandLine, c.commandLine);
    EXPECT_EQ(c.command.program, c.program);
    // Compares count, order and content, so an option that is added, lost or moved past the
    // movie's -i fails here.
    EXPECT_EQ(c.command.arguments, c.arguments);
}

// The row's name becomes the end of the test's name, as in
// Commands/Tools.HoldTheirCommandLineAndArguments/frames. It must therefore be unique in the table
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, Tools, testing::ValuesIn(kTools),
                         [](const auto& info) { return std::string(info.param.name); });

// A cleanup is described by a folder, a prefix, a suffix and the least number of digits between
// them; its command line is the text for the log.
TEST(Cleanups, NameTheSoundTrackExactlyAndTheFramesByPrefix)
{
    const DeleteCommand sound = SoundTrackCleanup(kPlain);
    EXPECT_EQ(sound.commandLine, u"del \"/movies/temp/clip.wav\" /q");
    EXPECT_EQ(sound.folder, u"/movies/temp");
    EXPECT_EQ(sound.prefix, u"clip");
    EXPECT_EQ(sound.suffix, u".wav");
    // No digits are asked for, so prefix and suffix meet in clip.wav, the name the sound step
    // writes.
    EXPECT_EQ(sound.leastDigitsBetween, 0);

    const DeleteCommand frames = FramesCleanup(kHostile);
    // The text shows a plain *, which is wider than what the fields below describe: the name must
    // also have its digits.
    EXPECT_EQ(frames.commandLine, u"del \"/m/$(touch x) 100%/temp/it's \"q\"*.png\" /q");
    // The % stays single here, unlike the 100%% in the arguments of the frames step: this is a
    // real folder's path, not a pattern that ffmpeg expands.
    EXPECT_EQ(frames.folder, u"/m/$(touch x) 100%/temp");
    EXPECT_EQ(frames.prefix, u"it's \"q\"");
    EXPECT_EQ(frames.suffix, u".png");
    // Five is a minimum because %05d pads to five digits but does not cut: picture 1 is 00001 and
    // picture 100000 has six. A name such as it's "q"-poster.png has no such number and does not
    // fit.
    EXPECT_EQ(frames.leastDigitsBetween, 5) << "a frame's number, never any text";
}

}  // namespace
