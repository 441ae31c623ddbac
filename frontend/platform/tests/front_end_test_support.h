// What the front end's tests add to the converter's test support: CString
// output for GoogleTest and files written from text.
#pragma once

#include "cstring.h"
#include "test_support.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const CString& text, std::ostream* out)
{
    *out << '"' << QString::fromStdU16String(text.str()).toStdString() << '"';
}

// Writes a file of these bytes, creating it.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes = "x")
{
    writeFileBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}
