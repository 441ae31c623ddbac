// The times a user writes for a part of a movie, and how ffmpeg is given them.
#include "job_range.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using std::chrono::milliseconds;

// Checks job times in both directions: TimeOfText reads a user's text into milliseconds or gives
// nothing, and FfmpegTimeText writes milliseconds as decimal seconds. The table pairs each text
// with its expected count, run by one parameterized test, and a plain test covers the writing.
struct TimeCase {
    const char* name;
    const char16_t* text;
    std::optional<long long> ms;  // none: not a time
};

void PrintTo(const TimeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Seconds alone may pass 59, but a field after a colon needs two digits below 60. Leading minutes
// take at most two digits, while hours may take three. "1:02:03.250" is 3600000 + 120000 + 3000 +
// 250 = 3723250.
const TimeCase kTimes[] = {
    {"whole_seconds", u"90", 90000},
    {"zero", u"0", 0},
    {"seconds_with_a_decimal", u"1.5", 1500},
    {"seconds_with_three_decimals", u"12.345", 12345},
    {"minutes_and_seconds", u"1:30", 90000},
    {"two_digit_minutes", u"01:30.25", 90250},
    {"hours", u"1:02:03.250", 3723250},
    {"many_hours", u"100:00:00", 360000000},
    {"empty", u"", std::nullopt},
    {"four_decimals", u"1.2345", std::nullopt},
    {"dot_without_decimals", u"1.", std::nullopt},
    {"dot_first", u".5", std::nullopt},
    {"sign", u"-1", std::nullopt},
    {"plus", u"+1", std::nullopt},
    {"blank", u" 1", std::nullopt},
    {"letters", u"1s", std::nullopt},
    {"sixty_seconds_after_a_colon", u"1:60", std::nullopt},
    {"one_digit_seconds_after_a_colon", u"1:5", std::nullopt},
    {"three_digit_minutes", u"100:00", std::nullopt},
    {"sixty_minutes_under_hours", u"1:60:00", std::nullopt},
    {"one_digit_minutes_under_hours", u"1:2:03", std::nullopt},
    {"four_fields", u"1:00:00:00", std::nullopt},
    {"empty_field", u":30", std::nullopt},
    {"full_width_digits", u"１", std::nullopt},
};

class Times : public testing::TestWithParam<TimeCase> {};

TEST_P(Times, ReadAsTheUserMeansThem)
{
    const TimeCase& c = GetParam();
    const auto time = TimeOfText(c.text);
    if (!c.ms) {
        // The count is streamed only on failure, when time does hold a value.
        EXPECT_FALSE(time.has_value()) << time->count();
        return;
    }
    // Stops before the next line would dereference an empty optional.
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(time->count(), *c.ms);
}

INSTANTIATE_TEST_SUITE_P(Range, Times, testing::ValuesIn(kTimes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Range, GoesToFfmpegAsSecondsToTheMillisecond)
{
    EXPECT_EQ(FfmpegTimeText(milliseconds(0)), u"0.000");
    EXPECT_EQ(FfmpegTimeText(milliseconds(1500)), u"1.500");
    // The fraction is padded to three digits, since "0.7" would mean 700 ms.
    EXPECT_EQ(FfmpegTimeText(milliseconds(7)), u"0.007");
    EXPECT_EQ(FfmpegTimeText(milliseconds(3723250)), u"3723.250");
}

}  // namespace
