/*
 * Turns the argument list into an invocation, or into a message saying what is wrong with it.
 * parseCommandLine walks the arguments once, collecting options in the invocation and everything
 * else in a file list, while takeValue deals with the options that carry a value. Rules that
 * involve several options or the number of files wait until the walk is over, when all of them are
 * known. A problem found in takeValue is thrown as a std::string and caught within
 * parseCommandLine, so it reaches the caller in the same form as the others.
 */
#include "command_line.h"

#include <string_view>

namespace {

// A view, not a string: a literal handed over as a std::string is built at
// the call with its bytes cut into register-wide pieces, and the program
// then holds no whole text but fragments ("standar" of "standard output")
// that spelling checks such as lintian's take for words.
ParsedCommandLine wrong(std::string_view problem)
{
    return {std::nullopt, std::string(problem)};
}

// "--name=value" or "--name value"; sets value and moves i past what it took.
bool takeValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
               std::string& value)
{
    const std::string& argument = arguments[i];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // For --layout, "--layout=video" gives "video", "--layout=" gives an empty value that still
    // counts as taken, and "--layouts" matches neither form.
    if (argument.rfind(name + "=", 0) == 0) {
        value = argument.substr(name.size() + 1);
        return true;
    }
    if (argument != name)
        return false;
    // False already means that the argument is some other option, so a missing value has to leave
    // by an exception.
    if (i + 1 >= arguments.size())
        throw std::string(name + " needs a value");
    // The next argument is taken whatever it looks like: "--sound --info" makes "--info" the path.
    // The index is left on the value, and the caller's loop then steps past it.
    value = arguments[++i];
    return true;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    Invocation invocation;
    std::vector<std::string> files;
    bool optionsEnded = false;
    try {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            std::string value;
            // A lone "-" and an empty argument count as files, and so does everything after "--":
            // "-- --info" names a file called "--info".
            if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
                files.push_back(argument);
            } else if (argument == "--") {
                optionsEnded = true;
            } else if (argument == "--help" || argument == "-h") {
                invocation.help = true;
            } else if (argument == "--info") {
                invocation.info = true;
            } else if (takeValue(arguments, i, "--layout", value)) {
                // When the option is repeated the last value stands, but each one must be valid.
                if (value == "video")
                    invocation.layout = Layout::Video;
                else if (value == "picture")
                    invocation.layout = Layout::Picture;
                else
                    return wrong("--layout is video or picture, not \"" + value + "\"");
            } else if (takeValue(arguments, i, "--frames", value)) {
                // Both "--frames=" and an empty separate argument arrive here as an empty value.
                if (value.empty())
                    return wrong("--frames needs a prefix for the file names");
                invocation.framesPrefix = value;
            } else if (takeValue(arguments, i, "--sound", value)) {
                if (value.empty())
                    return wrong("--sound needs the path of the WAV file");
                invocation.soundPath = value;
            } else {
                return wrong("unknown option " + argument);
            }
        }
    } catch (const std::string& problem) {
        return wrong(problem);
    }

    // Help passes over the checks below, so --help with three files still succeeds; a bad option
    // anywhere on the line has already returned its problem.
    if (invocation.help)
        return {invocation, {}};
    // The window shows two files side by side; --info takes several.
    if ((files.size() > 2 && invocation.window()) || (files.size() > 1 && (invocation.framesPrefix || invocation.soundPath)))
        return wrong("one .mox file at a time (the window compares two, --info takes several)");
    // With --frames or --sound there is at most one file by now, so the first name is enough for
    // them; the full list serves --info and the window's comparison.
    if (!files.empty())
        invocation.file = files.front();
    invocation.files = files;
    // Testing the first name instead of the list's size also turns down an empty argument in first
    // place.
    if (!invocation.window() && invocation.file.empty())
        return wrong("which .mox file?");
    // An unset soundPath compares unequal to any text, so this applies only when --sound was given
    // "-".
    if (invocation.info && invocation.soundPath == "-")
        return wrong("--info and --sound - would both write to standard output");
    return {invocation, {}};
}

std::string helpText()
{
    // In a raw literal the line breaks are printed as they stand and the backslash in the ffmpeg
    // example needs no escape. A closing parenthesis directly before a double quote would end the
    // text early.
    return R"(Moxplay: plays a .mox file as the 96x64 display shows it, with its sound,
and turns it back into pictures and a WAV file.

  Moxplay [--layout video|picture] [FILE.mox [OTHER.mox]]
      Opens the player window (with the file, if one is given). With a
      second file, shows it beside the first at the same frame and zoom,
      to compare two conversions by eye; the sound is the first file's.
  Moxplay [--layout video|picture] --info FILE.mox...
      Prints a block for each file, one fact a line: "file: FILE.mox",
      "layout: video" or "layout: picture", "layout guessed: ..." when
      neither the length nor the sound blocks tell the layouts apart,
      "frames: N", "duration: S.SSS s" (30 frames a second), and
      "trailing bytes: K" when the file ends inside a record. The blocks
      are a blank line apart; a file that fails is told of on standard
      error, "Moxplay: FILE.mox: why", and the others go on.
  Moxplay [--layout video|picture] --frames PREFIX FILE.mox
      Writes every frame as a 96x64 8-bit RGB PNG file: PREFIX00001.png,
      PREFIX00002.png, ... (five digits at least, more past 99999), and
      warns of older numbered files left after the last.
  Moxplay [--layout video|picture] --sound OUT.wav|- FILE.mox
      Writes the sound track of a video file as a WAV file: PCM, mono,
      8-bit unsigned, 30720 Hz, 1024 samples a frame, silent blocks included.
      OUT.wav "-" is standard output (a pipe, for instance).
Files that --frames and --sound write take their names only once they are
whole: a failure midway leaves what was there before. An output that is
the .mox file itself is refused.
  Moxplay --help
      Shows this text.
--info, --frames and --sound may go together; they are done in that order.

A .mox file has no header. Its layout is told from the file: a video file
(frame and sound, 14336 bytes a frame) has sound blocks that all hold sound
words, wherever its length ends (a file cut short may end after a frame);
a picture file is 12288 bytes a frame. Where the blocks could as well be
pixels (black frames), the length decides, and where it fits both layouts
or neither, picture is taken as a guess and --info says so. --layout takes
the layout as given instead. A file that ends inside a record plays its
whole records; --info reports the bytes left over.

In the window: Space plays and pauses, Left and Right step one frame,
Home and End go to the first and last, L turns looping on and off,
Ctrl+L reads the file in the other layout, + and - zoom, Ctrl+O opens a
file (or drop one on the window), Ctrl+S saves the frame shown as a PNG
file, Esc or Ctrl+Q closes. A click on the slider goes to that frame.
1 shows the device's own size (1x) and goes back. With two files: D shows
their difference (|A - B| x 8) in one place and goes back, F shows B,
then A, then B in one place.

A preview movie from a .mox file, with ffmpeg:
  Moxplay --frames clip --sound clip.wav clip.mox
  ffmpeg -framerate 30 -i clip%05d.png -i clip.wav -vf scale=iw*4:ih*4:flags=neighbor \
         -c:v libx264 -pix_fmt yuv420p -c:a aac preview.mp4

Exit status: 0 when done; 1 when the file cannot be read or is no .mox file,
or an output cannot be written; 2 for a command line that makes no sense.
)";
}
