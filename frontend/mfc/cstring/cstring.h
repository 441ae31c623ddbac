// CString: the UTF-16 text of the front end, with the members of the MFC
// string that the program uses. Indexes and lengths count UTF-16 units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char16_t* text) : text_(text != nullptr ? text : u"") {}
    CString(std::u16string text) : text_(std::move(text)) {}
    CString(std::u16string_view text) : text_(text) {}

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    char16_t GetAt(int index) const { return text_.at(static_cast<std::size_t>(index)); }
    char16_t operator[](int index) const { return GetAt(index); }

    // Index of the first (Find) or last (ReverseFind) occurrence; -1 if none.
    int Find(char16_t ch, int start = 0) const { return indexOf(text_.find(ch, static_cast<std::size_t>(start))); }
    int Find(const char16_t* sub, int start = 0) const { return indexOf(text_.find(sub, static_cast<std::size_t>(start))); }
    int ReverseFind(char16_t ch) const { return indexOf(text_.rfind(ch)); }

    CString Left(int count) const { return CString(text_.substr(0, clamp(count))); }
    CString Right(int count) const
    {
        const std::size_t n = clamp(count);
        return CString(text_.substr(text_.size() - n));
    }
    CString Mid(int first) const { return CString(text_.substr(clamp(first))); }
    CString Mid(int first, int count) const { return CString(text_.substr(clamp(first), clamp(count))); }

    CString& operator+=(const CString& more)
    {
        text_ += more.text_;
        return *this;
    }
    CString& operator+=(const char16_t* more)
    {
        text_ += more;
        return *this;
    }
    CString& operator+=(char16_t ch)
    {
        text_ += ch;
        return *this;
    }
    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend CString operator+(CString a, const char16_t* b) { return a += b; }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) += b; }
    friend CString operator+(CString a, char16_t b) { return a += b; }
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.text_ == b; }

    // Replaces the text by string nID of the program's string table; FALSE
    // (and an empty text) if there is no such string. Spelled in the plain
    // types (BOOL, UINT) so that CString stands without the rest of the layer.
    int LoadString(std::uint32_t nID);

    const std::u16string& str() const { return text_; }
    const char16_t* c_str() const { return text_.c_str(); }

private:
    static int indexOf(std::size_t at) { return at == std::u16string::npos ? -1 : static_cast<int>(at); }
    std::size_t clamp(int count) const
    {
        if (count < 0)
            return 0;
        return static_cast<std::size_t>(count) < text_.size() ? static_cast<std::size_t>(count) : text_.size();
    }

    std::u16string text_;
};
