/*
 * Gives the POSIX answers on path syntax and turns pasted text into a path. PathOfPastedForm tries
 * the shell's quoting first, then a file address, and otherwise hands the text back. A helper
 * returns nullopt for a text not in its form, which passes control on to the next step.
 */
#include "path_syntax.h"

#include "file_system.h"

#include <optional>
#include <string>

char16_t FolderSeparator() { return u'/'; }

CString FolderSeparatorText() { return u"/"; }

bool IsAbsolutePath(const CString& path) { return path.Find(u'/') == 0; }

const char16_t* ProgramFileSuffix() { return u""; }

namespace {

// 'a'\''b' as a shell quotes a name that holds a single quote.
std::optional<CString> ShellQuoted(const CString& text)
{
    const std::u16string& all = text.str();
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (all.size() < 2 || all.front() != u'\'' || all.back() != u'\'')
        return std::nullopt;
    const std::u16string inside = all.substr(1, all.size() - 2);
    const std::u16string escapedQuote = u"'\\''";
    std::u16string path;
    for (std::size_t at = 0; at < inside.size();) {
        if (inside.compare(at, escapedQuote.size(), escapedQuote) == 0) {
            path += u'\'';
            at += escapedQuote.size();
        } else if (inside[at] == u'\'') {
            // A bare quote ends the quoting early, as in 'a'b', so the text is not one quoted
            // name.
            return std::nullopt;
        } else {
            path += inside[at++];
        }
    }
    return CString(path);
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// file:///path and file://localhost/path; the escapes are bytes of the name.
std::optional<CString> FileAddress(const CString& text)
{
    CString rest;
    for (const char16_t* prefix : {u"file:///", u"file://localhost/"}) {
        const CString start(prefix);
        if (text.Left(start.GetLength()) == start) {
            rest = text.Mid(start.GetLength() - 1);
            break;
        }
    }
    if (rest.IsEmpty())
        return std::nullopt;
    std::string bytes;
    const std::string native = NativePath(rest);
    for (std::size_t i = 0; i < native.size(); ++i) {
        // %20 becomes 2 * 16 + 0 = 32, a blank. A % without two hex digits after it is copied as
        // it stands.
        if (native[i] == '%' && i + 2 < native.size() && HexValue(native[i + 1]) >= 0
            && HexValue(native[i + 2]) >= 0) {
            bytes += static_cast<char>(HexValue(native[i + 1]) * 16 + HexValue(native[i + 2]));
            i += 2;
        } else {
            bytes += native[i];
        }
    }
    return PathFromNative(bytes);
}

}  // namespace

CString PathOfPastedForm(const CString& text)
{
    if (std::optional<CString> quoted = ShellQuoted(text))
        return *quoted;
    if (std::optional<CString> address = FileAddress(text))
        return *address;
    return text;
}
