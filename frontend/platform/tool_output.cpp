/*
 * Cuts a tool's output into lines and reads frame counts out of them. Feed carries an unfinished
 * line in pending_ from chunk to chunk and Finish hands out the rest, so the chunks of a run must
 * pass in order through one OutputLines. ReadProgressLine works on a single line and changes
 * either the promised or the done count. The parsers beneath it move one position along the line
 * and give nullopt where the text does not fit.
 */
#include "tool_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

constexpr std::string_view kDurationWord = "Duration: ";
constexpr std::string_view kFrameWord = "frame=";
constexpr std::string_view kConvertingWord = "Converting ";
constexpr double kFramesPerSecond = 30.0;
// More frames than any movie holds; keeps absurd durations in range.
constexpr double kMostFrames = 1e9;

// The position moves past the digits only on success. from_chars skips no spaces and fails on a
// value too large for int; "N/A" fails as well. at must not lie beyond the end of the text.
std::optional<int> NumberAt(std::string_view text, std::size_t& at)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || value < 0)
        return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

bool SkipChar(std::string_view text, std::size_t& at, char expected)
{
    if (at >= text.size() || text[at] != expected)
        return false;
    ++at;
    return true;
}

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How many bytes of the text end with a whole UTF-8 character: a sequence
// cut short at the end stays for the next piece. Text that is no UTF-8 is
// cut anywhere.
std::size_t WholeCharactersIn(std::string_view text)
{
    // Steps back over at most three continuation bytes to the byte that should lead them. For 'a',
    // 0xE3, 0x81 the lead is at index 1 and wants 3 bytes; 1 + 3 exceeds the size of 3, so only 1
    // byte is whole.
    std::size_t lead = text.size();
    while (lead > 0 && text.size() - lead < 3 && IsUtf8Continuation(text[lead - 1]))
        --lead;
    if (lead == 0)
        return text.size();
    const auto first = static_cast<unsigned char>(text[lead - 1]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return lead - 1 + length > text.size() ? lead - 1 : text.size();
}

}  // namespace

std::vector<OutputLine> OutputLines::Feed(std::string_view chunk)
{
    std::vector<OutputLine> lines;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        const char c = chunk[i];
        // The '\n' of a "\r\n" torn between two chunks: the line went out
        // as a progress report with the '\r'.
        if (std::exchange(carriageReturn_, false) && c == '\n')
            continue;
        if (c == '\r') {
            // "a\r\n" in one chunk gives a lasting line. "a\r" at the end of a chunk gives a
            // replaceable one and sets carriageReturn_, which the next byte clears whether or not
            // it is '\n'.
            const bool windowsLineEnd = i + 1 < chunk.size() && chunk[i + 1] == '\n';
            lines.push_back({std::exchange(pending_, {}), !windowsLineEnd});
            if (windowsLineEnd)
                ++i;
            else
                carriageReturn_ = i + 1 == chunk.size();
            continue;
        }
        if (c == '\n') {
            lines.push_back({std::exchange(pending_, {}), false});
            continue;
        }
        pending_ += c;
        if (pending_.size() >= kLongestLine) {
            // At most three bytes of a torn character stay behind to begin the next piece, so each
            // cut shortens pending_.
            const std::size_t cut = WholeCharactersIn(pending_);
            lines.push_back({pending_.substr(0, cut), false});
            pending_.erase(0, cut);
        }
    }
    return lines;
}

std::optional<OutputLine> OutputLines::Finish()
{
    // Cleared so that a '\n' at the start of a later run is not swallowed.
    carriageReturn_ = false;
    if (pending_.empty())
        return std::nullopt;
    return OutputLine{std::exchange(pending_, {}), false};
}

std::optional<int> PromisedFramesOf(std::string_view line)
{
    const std::size_t word = line.find(kDurationWord);
    if (word == std::string_view::npos)
        return std::nullopt;
    std::size_t at = word + kDurationWord.size();
    const auto hours = NumberAt(line, at);
    if (!hours || !SkipChar(line, at, ':'))
        return std::nullopt;
    const auto minutes = NumberAt(line, at);
    if (!minutes || !SkipChar(line, at, ':'))
        return std::nullopt;
    const auto seconds = NumberAt(line, at);
    if (!seconds)
        return std::nullopt;
    double total = *hours * 3600.0 + *minutes * 60.0 + *seconds;
    if (SkipChar(line, at, '.')) {
        const std::size_t fractionStart = at;
        const auto fraction = NumberAt(line, at);
        // The digits passed over set the scale: ".04" is 4 / 10^2, so "00:00:02.04" is 2.04
        // seconds, or 61.2 frames, rounded to 61.
        if (fraction)
            total += *fraction / std::pow(10.0, static_cast<double>(at - fractionStart));
    }
    // The cap comes before the rounding, so the result fits an int.
    return static_cast<int>(std::lround(std::min(total * kFramesPerSecond, kMostFrames)));
}

std::optional<int> FramesWrittenOf(std::string_view line)
{
    if (!line.starts_with(kFrameWord))
        return std::nullopt;
    std::size_t at = line.find_first_not_of(' ', kFrameWord.size());
    if (at == std::string_view::npos)
        return std::nullopt;
    return NumberAt(line, at);
}

void ReadProgressLine(FrameProgress& progress, std::string_view line)
{
    // A frame report is a running total and replaces done, while each "Converting " line stands
    // for one more frame and adds to it.
    if (const auto promised = PromisedFramesOf(line))
        progress.promised = *promised;
    else if (const auto written = FramesWrittenOf(line))
        progress.done = *written;
    else if (line.starts_with(kConvertingWord))
        ++progress.done;
}

bool NamesAnAudioStream(std::string_view line)
{
    const std::size_t stream = line.find("Stream #");
    return stream != std::string_view::npos && line.find(": Audio: ", stream) != std::string_view::npos;
}
