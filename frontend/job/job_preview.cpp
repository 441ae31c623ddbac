#include "job_preview.h"

#include "file_system.h"
#include "tool_process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The picture's name carries frame number 1, so that Framepack reads it as
// the first frame of a sequence of one.
constexpr const char16_t* kPictureName = u"/preview00001.png";
constexpr const char16_t* kMoxName = u"/preview.mox";

CString SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return CString(std::u16string(text, text + std::char_traits<char>::length(text)));
}

bool ReadRecord(const CString& path, std::array<std::uint8_t, kFrameRecordSize>& record)
{
    std::ifstream in(std::filesystem::path(std::u16string(path.c_str())), std::ios::binary);
    in.read(reinterpret_cast<char*>(record.data()), record.size());
    return in.gcount() == static_cast<std::streamsize>(record.size());
}

// Only the settings that change ffmpeg's picture.
bool SamePicture(const JobSettings& a, const JobSettings& b)
{
    return a.framing == b.framing && a.scaling == b.scaling;
}

}  // namespace

std::optional<double> DurationIn(std::string_view output)
{
    const std::size_t at = output.find("Duration: ");
    if (at == std::string_view::npos)
        return std::nullopt;
    unsigned hours = 0, minutes = 0;
    double seconds = 0;
    const std::string text(output.substr(at + 10, 16));
    if (std::sscanf(text.c_str(), "%u:%u:%lf", &hours, &minutes, &seconds) != 3)
        return std::nullopt;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

ToolCommand MovieReportCommand(const JobPaths& paths, const CString& currentFolder)
{
    const CString movie = LocalPathOf(paths.moviePath, currentFolder);
    return {FfmpegPath(paths) + u" -i \"" + paths.moviePath + u"\"", FfmpegPath(paths),
            {u"-nostdin", u"-hide_banner", u"-i", movie}};
}

ToolCommand PreviewFrameCommand(const JobPaths& paths, const CString& currentFolder, const JobSettings& settings,
                                double seconds, const CString& picture)
{
    const CString movie = LocalPathOf(paths.moviePath, currentFolder);
    const CString filter = FramesFilterOf(settings);
    const CString at = SecondsText(seconds);
    return {FfmpegPath(paths) + u" -ss " + at + u" -i \"" + paths.moviePath + u"\" -frames:v 1 -vf " + filter
                + u" \"" + picture + u"\"",
            FfmpegPath(paths),
            {u"-nostdin", u"-v", u"error", u"-ss", at, u"-i", movie, u"-frames:v", u"1", u"-vf", filter, u"-f",
             u"image2", u"-update", u"1", u"-y", picture}};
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
    if (!splitFor_ || !SamePicture(*splitFor_, settings)) {
        splitFor_.reset();
        if (!Split(settings))
            return false;
        splitFor_ = settings;
    }
    return Pack(settings);
}

bool JobPreview::Split(const JobSettings& settings)
{
    if (!seconds_) {
        std::string report;
        RunTool(MovieReportCommand(paths_, currentFolder_), [&report](std::string_view text) {
            if (report.size() < 65536)
                report.append(text);
        });
        seconds_ = DurationIn(report).value_or(0.0) / 10.0;
    }
    const CString picture = folder_.path() + kPictureName;
    DeleteFile(picture);
    return RunTool(PreviewFrameCommand(paths_, currentFolder_, settings, *seconds_, picture), [](std::string_view) {})
               == 0
           && IsRegularFile(picture);
}

bool JobPreview::Pack(const JobSettings& settings)
{
    const CString mox = folder_.path() + kMoxName;
    std::array<std::uint8_t, kFrameRecordSize> record{};
    if (RunTool(PreviewPackCommand(paths_, settings, folder_.path() + kPictureName, mox), [](std::string_view) {})
            != 0
        || !ReadRecord(mox, record))
        return false;
    frameToRgb(record.data(), frame_);
    return true;
}
