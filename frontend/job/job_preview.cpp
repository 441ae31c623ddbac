/*
 * Makes a one-frame preview by running the job's tools on a single moment of the movie. Update is
 * the entry: it learns the movie's length once, has ffmpeg cut a picture for each framing and
 * scaling, then has Framepack pack the picture that fits the settings and turns the record into
 * RGB. The pictures stay in the temporary folder and are cut again when the moment differs from
 * the one they were taken at. Moments are whole tenths of a second, lengths are seconds and a
 * part's bounds are milliseconds, so the methods convert between the three.
 */
#include "job_preview.h"

#include "file_system.h"
#include "tool_process.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char16_t* kMoxName = u"preview.mox";

CString SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return CString(std::u16string(text, text + std::char_traits<char>::length(text)));
}

bool ReadRecord(const CString& path, std::array<std::uint8_t, kFrameRecordSize>& record)
{
    // A missing or short file gives a smaller count and so false; bytes after the first record are
    // not read.
    std::ifstream in(std::filesystem::path(std::u16string(path.c_str())), std::ios::binary);
    in.read(reinterpret_cast<char*>(record.data()), record.size());
    return in.gcount() == static_cast<std::streamsize>(record.size());
}

}  // namespace

std::optional<double> DurationIn(std::string_view output)
{
    const std::size_t at = output.find("Duration: ");
    if (at == std::string_view::npos)
        return std::nullopt;
    unsigned hours = 0, minutes = 0;
    double seconds = 0;
    // Skips the ten characters of the label and copies what follows, which also gives sscanf the
    // closing zero that a string_view lacks. 00:01:02.50 gives 62.5; N/A fails to yield three
    // numbers and counts as no length.
    const std::string text(output.substr(at + 10, 16));
    if (std::sscanf(text.c_str(), "%u:%u:%lf", &hours, &minutes, &seconds) != 3)
        return std::nullopt;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

CString MomentText(int tenthsOfSecond)
{
    const int tenths = std::max(0, tenthsOfSecond);
    const int seconds = tenths / 10;
    // For 37234 tenths there are 3723 seconds: 1 hour, 62 % 60 = 2 minutes, 3 seconds and 4
    // tenths, shown as 1:02:03.4.
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%d:%02d:%02d.%d", seconds / 3600, seconds / 60 % 60, seconds % 60,
                      tenths % 10);
    else
        std::snprintf(text, sizeof text, "%d:%02d.%d", seconds / 60, seconds % 60, tenths % 10);
    return CString(std::u16string(text, text + std::char_traits<char>::length(text)));
}

int LastMomentOf(double durationSeconds)
{
    // Written as a negation so that NaN ends here too, before the cast to int.
    if (!(durationSeconds > 0))
        return 0;
    // The moment lies strictly before the end: 10.0 s gives 99, 10.04 s gives 100. The small
    // subtraction keeps a rounding error just above a whole tenth from adding one more.
    return std::max(0, static_cast<int>(std::ceil(durationSeconds * 10 - 1e-6)) - 1);
}

ToolCommand MovieReportCommand(const JobPaths& paths, const CString& currentFolder)
{
    const CString movie = LocalPathOf(paths.moviePath, currentFolder);
    return {FfmpegPath(paths) + u" -i \"" + paths.moviePath + u"\"", FfmpegPath(paths),
            {u"-nostdin", u"-hide_banner", u"-i", movie}};
}

int PreviewPictureOf(const JobSettings& settings)
{
    // PreviewFramesCommand undoes this numbering with k / 2 and k % 2; the two must change
    // together, or the dialog shows the picture of other settings.
    return static_cast<int>(settings.framing) * 2 + (settings.scaling == Scaling::LinearLight ? 1 : 0);
}

CString PreviewPicturePath(const CString& folder, int k)
{
    // The number is written as one character, so k must stay within 0 to 9.
    return folder + u"/preview" + CString(std::u16string(1, char16_t(u'0' + k))) + u"_00001.png";
}

ToolCommand PreviewFramesCommand(const JobPaths& paths, const CString& currentFolder, double seconds,
                                 const CString& folder)
{
    const CString movie = LocalPathOf(paths.moviePath, currentFolder);
    const CString at = SecondsText(seconds);
    ToolCommand command{FfmpegPath(paths) + u" -ss " + at + u" -i \"" + paths.moviePath + u"\"", FfmpegPath(paths),
                        {u"-nostdin", u"-v", u"error", u"-ss", at, u"-i", movie}};
    // The text above already stands for the arguments so far; the loop at the end adds those from
    // here on, so that the movie is not shown twice.
    const std::size_t shownFrom = command.arguments.size();
    for (int k = 0; k < kPreviewPictures; ++k) {
        JobSettings settings;
        settings.framing = static_cast<Framing>(k / 2);
        settings.scaling = k % 2 ? Scaling::LinearLight : Scaling::Default;
        // ffmpeg applies options to the output name that follows them, so each picture repeats its
        // whole set. -update 1 makes image2 take the name as one file, and -y lets a new moment
        // overwrite the earlier pictures.
        command.arguments.insert(command.arguments.end(), {u"-vf", FramesFilterOf(settings),
                                                           u"-frames:v", u"1", u"-f", u"image2", u"-update", u"1",
                                                           u"-y", PreviewPicturePath(folder, k)});
    }
    for (std::size_t i = shownFrom; i < command.arguments.size(); ++i)
        command.commandLine += u" " + command.arguments[i];
    return command;
}

ToolCommand PreviewPackCommand(const JobPaths& paths, const JobSettings& settings, const CString& picture,
                               const CString& mox)
{
    ToolCommand command{FramepackPath(paths), FramepackPath(paths), {}};
    if (const CString option = ConverterOptionOf(settings); !option.IsEmpty())
        command.arguments.push_back(option);
    command.arguments.insert(command.arguments.end(), {picture, mox});
    for (const CString& argument : command.arguments)
        command.commandLine += u" \"" + argument + u"\"";
    return command;
}

JobPreview::JobPreview(const JobPaths& paths, const CString& currentFolder)
    : paths_(paths), currentFolder_(currentFolder)
{
}

bool JobPreview::Update(const JobSettings& settings)
{
    if (folder_.path().IsEmpty() || !IsRegularFile(LocalPathOf(paths_.moviePath, currentFolder_)))
        return false;
    // Must come before Ready, whose Moment depends on the length until the user has chosen a
    // place.
    LearnDuration();
    // A move through the movie while ffmpeg ran leaves the pictures of the
    // place before it; the dialog asks again, and they are cut anew.
    if (!Ready()) {
        const int moment = Moment();
        if (!Split(moment))
            return false;
        splitAt_ = moment;
    }
    return Pack(settings);
}

int JobPreview::Moment() const
{
    if (chosen_)
        return *chosen_;
    if (part_.start)
        return duration_ ? std::min(FirstMoment(), *LastMoment()) : FirstMoment();
    // A tenth of the length in seconds, counted in tenths, is the same number as the length: 95.4
    // s gives 95, which is 9.5 s.
    return duration_ ? std::min(static_cast<int>(std::lround(*duration_)), LastMomentOf(*duration_)) : 0;
}

int JobPreview::FirstMoment() const
{
    // Rounding down could land before the part: a start of 1250 ms gives 13, not 12.
    return part_.start ? static_cast<int>((part_.start->count() + 99) / 100) : 0;
}

void JobPreview::SetMoment(int tenthsOfSecond)
{
    const std::optional<int> last = LastMoment();
    // A part that starts past the movie's end would put the lower bound above the upper one, which
    // std::clamp does not allow. While the length is unknown, the upper bound below gives way to
    // the request, so just the part's start limits it.
    const int first = last ? std::min(FirstMoment(), *last) : FirstMoment();
    chosen_ = std::clamp(tenthsOfSecond, first, last.value_or(std::max(tenthsOfSecond, first)));
}

std::optional<int> JobPreview::LastMoment() const
{
    if (!duration_)
        return std::nullopt;
    double end = *duration_;
    // A part from 5 s with a length of 2 s ends at 7 s, so its last moment is 69, unless the movie
    // ends sooner.
    if (part_.length)
        end = std::min(end, (part_.start.value_or(std::chrono::milliseconds(0)) + *part_.length).count() / 1000.0);
    return LastMomentOf(end);
}

std::optional<double> JobPreview::ConvertedDuration() const
{
    if (!duration_)
        return std::nullopt;
    const double from = part_.start ? part_.start->count() / 1000.0 : 0.0;
    // In a movie of 60 s, a part from 50 s with a length of 20 s converts 10 s; a start past the
    // end gives 0.
    double converted = std::max(0.0, *duration_ - from);
    if (part_.length)
        converted = std::min(converted, part_.length->count() / 1000.0);
    return converted;
}

void JobPreview::LearnDuration()
{
    if (!duration_) {
        std::string report;
        // The exit code is ignored: ffmpeg reports a failure when it is given no output file,
        // though it has printed the length by then. Once the report has reached 64 KB, further
        // text is dropped.
        RunTool(MovieReportCommand(paths_, currentFolder_), [&report](std::string_view text) {
            if (report.size() < 65536)
                report.append(text);
        });
        // Storing 0 for an unknown length keeps ffmpeg from being asked at each Update, and gives
        // LastMoment a value for the line below.
        duration_ = DurationIn(report).value_or(0.0);
        if (chosen_)
            chosen_ = std::min(*chosen_, *LastMoment());
    }
}

bool JobPreview::Split(int tenthsOfSecond)
{
    const double seconds = tenthsOfSecond / 10.0;
    if (RunTool(PreviewFramesCommand(paths_, currentFolder_, seconds, folder_.path()), [](std::string_view) {}) != 0)
        return false;
    // ffmpeg can end with 0 and yet write no picture, for instance after a seek past the last
    // frame, so the exit code alone is not enough.
    for (int k = 0; k < kPreviewPictures; ++k)
        if (!IsRegularFile(PreviewPicturePath(folder_.path(), k)))
            return false;
    return true;
}

bool JobPreview::Pack(const JobSettings& settings)
{
    const CString mox = folder_.path() + u"/" + kMoxName;
    std::array<std::uint8_t, kFrameRecordSize> record{};
    // The record is read only after Framepack has ended with 0. On failure frame_ keeps the frame
    // shown before.
    if (RunTool(PreviewPackCommand(paths_, settings, PreviewPicturePath(folder_.path(), PreviewPictureOf(settings)), mox),
                [](std::string_view) {})
            != 0
        || !ReadRecord(mox, record))
        return false;
    frameToRgb(record.data(), frame_);
    return true;
}
