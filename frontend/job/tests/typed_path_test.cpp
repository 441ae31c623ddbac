// The movie path a pasted text names: wrapped in the forms a file manager,
// Explorer or a shell hands out, or really named so.
#include "typed_path.h"

#include "front_end_test_support.h"
#include "file_system.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;

namespace {

struct PastedCase {
    const char* name;
    const char16_t* typed;
    const char16_t* moviePath;
};

void PrintTo(const PastedCase& c, std::ostream* out)
{
    *out << c.name;
}

// None of these paths is there: only the form decides.
const PastedCase kPasted[] = {
    {"plain", u"/movies/clip.mp4", u"/movies/clip.mp4"},
    {"double_quotes", u"\"/movies/a b/clip.mp4\"", u"/movies/a b/clip.mp4"},
    {"double_quotes_windows", u"\"C:\\movies\\clip.mp4\"", u"C:\\movies\\clip.mp4"},
    {"only_one_pair_goes", u"\"\"/movies/clip.mp4\"\"", u"\"\"/movies/clip.mp4\"\""},
    {"quotes_inside_stay", u"/movies/\"best\" clip.mp4", u"/movies/\"best\" clip.mp4"},
    {"quote_at_one_end", u"\"/movies/clip.mp4", u"\"/movies/clip.mp4"},
    {"two_quoted_paths", u"\"/a.mp4\" \"/b.mp4\"", u"\"/a.mp4\" \"/b.mp4\""},
    {"lone_quote", u"\"", u"\""},
    {"empty_quotes", u"\"\"", u""},
    {"single_quotes", u"'/movies/a b/clip.mp4'", u"/movies/a b/clip.mp4"},
    {"shell_quoted_quote", u"'/movies/it'\\''s.mp4'", u"/movies/it's.mp4"},
    {"single_quote_unescaped_inside", u"'/a'b.mp4'", u"'/a'b.mp4'"},
    {"apostrophe_in_name", u"/movies/it's.mp4", u"/movies/it's.mp4"},
    {"file_address", u"file:///movies/a%20b/%E5%A4%8F.mp4", u"/movies/a b/夏.mp4"},
    {"file_address_localhost", u"file://localhost/movies/clip.mp4", u"/movies/clip.mp4"},
    {"file_address_in_double_quotes", u"\"file:///movies/clip.mp4\"", u"/movies/clip.mp4"},
    {"file_address_bad_escape_kept", u"file:///movies/100%.mp4", u"/movies/100%.mp4"},
    {"other_host_is_no_file", u"file://server/movies/clip.mp4", u"file://server/movies/clip.mp4"},
    {"http_is_no_file", u"http://host/clip.mp4", u"http://host/clip.mp4"},
};

class Pasted : public testing::TestWithParam<PastedCase> {};

TEST_P(Pasted, NamesThePathInside)
{
    EXPECT_EQ(MoviePathOf(GetParam().typed), GetParam().moviePath);
}

INSTANTIATE_TEST_SUITE_P(Forms, Pasted, testing::ValuesIn(kPasted),
                         [](const auto& info) { return std::string(info.param.name); });

// An escape stands for a byte of the name, also one that is no UTF-8.
TEST(PastedAddress, EscapesAreTheNamesBytes)
{
    EXPECT_EQ(NativePath(MoviePathOf(u"file:///m/%FF%41.mp4")), std::string("/m/\xff" "A.mp4"));
}

// A name that really begins and ends with a quote is the file it names.
TEST(PastedExisting, APathThatIsThereIsTakenAsTyped)
{
    TempDir root;
    for (const std::string name : {"\"clip.mp4\"", "'clip.mp4'"}) {
        WriteFile(root.path() / name);
        const CString typed = PathFromNative((root.path() / name).string());
        EXPECT_EQ(MoviePathOf(typed), typed);
    }
    const std::string folder = root.path().string();
    WriteFile(root.path() / "clip.mp4");
    EXPECT_EQ(MoviePathOf(PathFromNative("\"" + folder + "/clip.mp4\"")), PathFromNative(folder + "/clip.mp4"));
}

}  // namespace
