/*
 * Turns a typed time into milliseconds and milliseconds into the seconds text that ffmpeg takes.
 * TimeOfText splits the text at its colons, reads the fields from the last one backwards and gives
 * nothing for a malformed one, so a caller never gets a half-read time. Signs and blanks are
 * refused, since a number may hold digits only.
 */
#include "job_range.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Digits only, at least one, no more than fit a day's worth of hours many times over.
std::optional<std::int64_t> NumberOf(std::u16string_view digits)
{
    // Nine digits of hours, turned into milliseconds, still fit 64 bits.
    if (digits.empty() || digits.size() > 9)
        return std::nullopt;
    std::int64_t value = 0;
    for (char16_t c : digits) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// ".fff" as milliseconds: one to three digits, "" for none.
std::optional<std::int64_t> MillisecondsOf(std::u16string_view fraction)
{
    if (fraction.empty())
        return 0;
    if (fraction.size() > 3)
        return std::nullopt;
    const auto digits = NumberOf(fraction);
    if (!digits)
        return std::nullopt;
    std::int64_t value = *digits;
    // The digits count from the left, so missing ones are filled up on the right: .5 gives 500 and
    // .05 gives 50.
    for (std::size_t i = fraction.size(); i < 3; ++i)
        value *= 10;
    return value;
}

std::vector<std::u16string_view> FieldsOf(std::u16string_view text)
{
    // Holds at least one field, even for an empty text, so the caller may use back(). The views
    // point into the caller's text.
    std::vector<std::u16string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = text.find(u':', from);
        fields.push_back(text.substr(from, colon == std::u16string_view::npos ? std::u16string_view::npos : colon - from));
        if (colon == std::u16string_view::npos)
            return fields;
        from = colon + 1;
    }
}

}  // namespace

std::optional<std::chrono::milliseconds> TimeOfText(std::u16string_view text)
{
    const std::vector<std::u16string_view> fields = FieldsOf(text);
    if (fields.size() > 3)
        return std::nullopt;
    // The last field holds the seconds and the fraction.
    std::u16string_view last = fields.back();
    std::u16string_view fraction;
    if (const std::size_t dot = last.find(u'.'); dot != std::u16string_view::npos) {
        fraction = last.substr(dot + 1);
        // Refuses "5." here, because MillisecondsOf would take the empty fraction for none.
        if (fraction.empty())
            return std::nullopt;
        last = last.substr(0, dot);
    }
    const auto seconds = NumberOf(last);
    const auto milliseconds = MillisecondsOf(fraction);
    if (!seconds || !milliseconds)
        return std::nullopt;
    std::int64_t total = *seconds;
    if (fields.size() > 1) {
        // Seconds alone may be 60 or more, so 90 is a time; after a colon they need two digits
        // below 60, so 1:90 and 1:5 are not.
        if (last.size() != 2 || *seconds >= 60)
            return std::nullopt;
        const std::u16string_view minutesText = fields[fields.size() - 2];
        const auto minutes = NumberOf(minutesText);
        // Without hours, minutes may run to 99, so 75:00 is 4500 s; after hours they need two
        // digits below 60.
        if (!minutes || minutesText.size() > 2 || (fields.size() == 3 && (minutesText.size() != 2 || *minutes >= 60)))
            return std::nullopt;
        total += *minutes * 60;
        if (fields.size() == 3) {
            const auto hours = NumberOf(fields[0]);
            if (!hours)
                return std::nullopt;
            total += *hours * 3600;
        }
    }
    // 1:02:03.4 adds up to 3 + 120 + 3600 = 3723 s, and so to 3723400 ms.
    return std::chrono::milliseconds(total * 1000 + *milliseconds);
}

CString FfmpegTimeText(std::chrono::milliseconds time)
{
    const std::int64_t count = time.count();
    std::string fraction = std::to_string(count % 1000);
    // Without the zeros in front, 1005 ms would read 1.5 instead of 1.005. The time must not be
    // negative, as a minus sign would end up inside the fraction.
    fraction.insert(0, 3 - fraction.size(), '0');
    const std::string text = std::to_string(count / 1000) + "." + fraction;
    return CString(std::u16string(text.begin(), text.end()));
}
