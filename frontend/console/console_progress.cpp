/*
 * Formats job progress as text in one of three forms and passes it to the write function given at
 * construction. Show is called repeatedly while a movie runs and ShowEnd once it is over; between
 * them they share the last step, the time of the last JSON line and whether a terminal line stands
 * unfinished. ShowEnd resets all that the next movie must not inherit, so the calls for one movie
 * must not mix with another's.
 */
#include "console_progress.h"

#include <algorithm>
#include <string>

namespace {

// The line is redrawn at most as often as the window's status is; JSON
// lines come once a second, and at every new step.
constexpr std::chrono::seconds kJsonEvery{1};
constexpr int kBarCells = 20;

std::u16string Number(long long value)
{
    const std::string digits = std::to_string(value);
    // The digits and the minus sign are ASCII, so each char widens to the same UTF-16 unit.
    return std::u16string(digits.begin(), digits.end());
}

const char16_t* ResultName(MovieResult result)
{
    switch (result) {
    case MovieResult::Converted: return u"converted";
    case MovieResult::Failed: return u"failed";
    case MovieResult::Refused: return u"refused";
    case MovieResult::Cancelled: return u"cancelled";
    }
    return u"failed";
}

// The terminal's own controls: back to the line's start, and the rest of
// the line cleared.
constexpr char16_t kRedraw[] = u"\r\x1b[K";

}  // namespace

std::u16string JsonString(const std::u16string& text)
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string json = u"\"";
    for (const char16_t unit : text) {
        if (unit == u'"' || unit == u'\\') {
            json += u'\\';
            json += unit;
        } else if (unit == u'\n') {
            json += u"\\n";
        } else if (unit < 0x20 || unit > 0x7e) {
            json += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                json += kHex[(unit >> shift) & 0xF];
        } else {
            json += unit;
        }
    }
    return json + u"\"";
}

std::u16string BarText(int done, int total, int width)
{
    // 30 of 120 in 20 cells is 600 / 120 = 5 filled. The product is taken in long long so that
    // large frame counts do not overflow, a total of 0 gives an empty bar, and the clamp keeps
    // width - filled from going negative.
    const int filled = total > 0 ? std::clamp(static_cast<int>(static_cast<long long>(done) * width / total), 0, width) : 0;
    return u"[" + std::u16string(static_cast<std::size_t>(filled), u'#')
           + std::u16string(static_cast<std::size_t>(width - filled), u'.') + u"]";
}

ConsoleProgress::ConsoleProgress(ProgressForm form, std::function<void(const std::u16string&)> write)
    : form_(form), write_(std::move(write))
{
}

void ConsoleProgress::Show(const std::u16string& movie, const JobProgress& progress)
{
    // Compared before lastStep_ is overwritten on the next line; the other order would make no
    // step new.
    const bool newStep = progress.step != lastStep_;
    lastStep_ = progress.step;
    switch (form_) {
    case ProgressForm::Terminal: {
        std::u16string line = kRedraw + movie + u"  " + BarText(progress.frame, progress.frames, kBarCells);
        // Without a known total the counts are left out and the bar stays empty.
        if (progress.frames > 0)
            line += u" " + Number(progress.frame) + u"/" + Number(progress.frames);
        line += u"  " + progress.step;
        line += u"   " + std::u16string(kElapsedText) + u" " + ClockText(progress.elapsed);
        if (progress.left)
            line += u"   " + std::u16string(kLeftText) + u" " + ClockText(*progress.left);
        write_(line);
        // No newline was written, so ShowEnd has to clear this line first.
        lineOpen_ = true;
        return;
    }
    case ProgressForm::Lines:
        if (newStep && !progress.step.empty())
            write_(movie + u": " + progress.step + u"\n");
        return;
    case ProgressForm::Json: {
        const auto now = std::chrono::steady_clock::now();
        // The second counts from the last line written: with reports at 0, 0.4 and 1.1 s, the one
        // at 0.4 is dropped unless its step is new.
        if (!newStep && lastJson_ && now - *lastJson_ < kJsonEvery)
            return;
        lastJson_ = now;
        write_(u"{\"movie\":" + JsonString(movie) + u",\"step\":" + JsonString(progress.step) + u",\"frame\":"
               + Number(progress.frame) + u",\"frames\":" + Number(progress.frames) + u",\"elapsed_s\":"
               + Number(progress.elapsed.count()) + u",\"left_s\":"
               + (progress.left ? Number(progress.left->count()) : std::u16string(u"null")) + u"}\n");
        return;
    }
    }
}

void ConsoleProgress::ShowEnd(const std::u16string& movie, MovieResult result, const std::u16string& message,
                              const std::u16string& output)
{
    // Without these resets, a next movie starting with the same step text could have its first
    // line held back.
    lastStep_.clear();
    lastJson_.reset();
    if (form_ == ProgressForm::Json) {
        write_(u"{\"movie\":" + JsonString(movie) + u",\"result\":\"" + ResultName(result) + u"\",\"message\":"
               + JsonString(message) + u",\"output\":" + JsonString(output) + u"}\n");
        return;
    }
    // lineOpen_ is set only in the terminal form, so files and pipes get no control characters,
    // nor does a movie that ended before any progress was shown.
    std::u16string line = (lineOpen_ ? std::u16string(kRedraw) : std::u16string()) + movie + u": " + ResultName(result);
    if (!output.empty())
        line += u" -> " + output;
    if (!message.empty())
        line += u": " + message;
    write_(line + u"\n");
    lineOpen_ = false;
}
