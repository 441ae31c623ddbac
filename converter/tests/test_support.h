// Test support shared by the converter's tests: data folders, temporary
// folders, running programs, and reading files.
#pragma once

#include "test_files.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

std::filesystem::path testDataDir();
std::filesystem::path framepackPath();

struct RunResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs a program with these arguments (no shell) in a working folder.
RunResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& workingDir);
RunResult runFramepack(const std::vector<std::string>& arguments, const std::filesystem::path& workingDir);

// A picture decoded by ffmpeg, 8 bits a channel (16-bit samples cut to
// their high byte), as an independent reference.
struct Reference {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};
Reference decodeWithFfmpeg(const std::filesystem::path& png);

// Whether the PNG file carries alpha (an alpha channel or a tRNS chunk).
bool pngHasAlpha(const std::vector<std::uint8_t>& png);
// Rewrites the header's width and height, with a correct CRC.
void setPngDimensions(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height);
