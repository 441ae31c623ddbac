// The converter's texts: Shift_JIS bytes when written to a file or a pipe,
// the terminal's own character set on a terminal; paths always unchanged.
#include "console_texts.h"
#include "console.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <iconv.h>
#include <pty.h>
#include <unistd.h>

namespace {

// Runs the text through iconv in one call, with four bytes of room for each byte of input. iconv
// lowers outLeft by what it writes, so the final resize leaves the result alone: a kana of three
// UTF-8 bytes gets 12 bytes of room, fills 2 in CP932 and is cut to 2.
std::string convert(const std::string& text, const char* from, const char* to)
{
    iconv_t cd = ::iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(text.size() * 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outAt = out.data();
    size_t outLeft = out.size();
    ::iconv(cd, &in, &inLeft, &outAt, &outLeft);
    ::iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// Sets LC_CTYPE for one scope.
class LocaleScope {
public:
    // The old name is copied in the initialiser, before the body changes the locale, because a
    // later setlocale may overwrite the string an earlier one returned.
    explicit LocaleScope(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr))
    {
        std::setlocale(LC_CTYPE, name);
    }
    ~LocaleScope() { std::setlocale(LC_CTYPE, saved_.c_str()); }

private:
    std::string saved_;
};

}  // namespace

TEST(ConsoleTexts, JapaneseTextsAreShiftJis)
{
    const struct {
        std::string_view bytes;
        const char* utf8;
    } texts[] = {
        {texts::kTitle, "pngをmoxに変換するプログラム"},
        {texts::kNoInputPath, "入力ファイルのパス名が指定されていません.\n"},
        {texts::kWaveUnreadable, "wavファイルを読み込む事ができませんでした.\n"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(std::string(t.bytes), convert(t.utf8, "UTF-8", "CP932")) << t.utf8;
}

TEST(Console, PipesGetTheBytesUnchanged)
{
    TempDir dir;
    const std::string path = (dir / "out").string();
    // A plain file stands in for the pipe: neither is a terminal, which is what converts() is
    // expected to tell.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
        // Under a UTF-8 locale a conversion would alter the Shift_JIS bytes, so equal bytes show
        // that none took place.
        LocaleScope locale("C.UTF-8");
        Console console(file);
        EXPECT_FALSE(console.converts());
        console.text(texts::kTitle);
        console.verbatim("\x82\xA0/path");
    }
    std::fclose(file);
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(texts::kTitle) + "\x82\xA0/path");
}

TEST(Console, TerminalsSeeTheirOwnCharacterSet)
{
    struct Case {
        const char* locale;
        bool converted;
    };
    // The C locale is expected to give the same UTF-8 text as C.UTF-8.
    for (const Case& c : {Case{"C.UTF-8", true}, Case{"C", true}}) {
        SCOPED_TRACE(c.locale);
        int master = -1;
        int slave = -1;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        std::FILE* terminal = ::fdopen(slave, "w");
        ASSERT_NE(terminal, nullptr);
        {
            LocaleScope locale(c.locale);
            Console console(terminal);
            EXPECT_EQ(console.converts(), c.converted);
            console.text(texts::kNoInputPath);
            console.verbatim("\x82\xA0");  // a path's bytes are never converted
        }
        // Closing the stream closes the slave side too; the text waits in the terminal's buffer,
        // and once it is drained read fails instead of blocking, which ends the loop below.
        std::fclose(terminal);
        std::string seen;
        char buffer[256];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            seen.append(buffer, static_cast<std::size_t>(n));
        ::close(master);
        // The terminal turns "\n" into "\r\n".
        EXPECT_EQ(seen, "入力ファイルのパス名が指定されていません.\r\n\x82\xA0");
    }
}
