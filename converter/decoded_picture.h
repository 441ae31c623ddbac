// One PNG picture decoded from memory with libpng into four bytes a pixel
// (red, green, blue, alpha), rows from the top, without gaps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <png.h>

// The value with which a failed load is raised.
inline constexpr const char* kLoadFailure = "Abort";

struct DecodedPicture {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
    // Called just before a "libpng error: ..." or "libpng warning: ..." line
    // goes to standard error, so that a caller can first let out what it
    // holds back for standard output, and the lines keep their order where
    // both streams share one pipe. Costs nothing while libpng is silent.
    std::function<void()> beforeLibpngSpeaks;

    DecodedPicture() = default;
    ~DecodedPicture() { reset(); }
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;

    // Decodes size bytes of a PNG file. Returns true; every failure is
    // thrown as kLoadFailure (a const char*), after libpng's own
    // "libpng error: ..." line on standard error where libpng found it.
    // libpng's warnings go there too, as "libpng warning: ...".
    bool load(const std::uint8_t* data, std::uint32_t size);
    // Releases the libpng structures and the pixels; the holder is empty.
    void reset();
};

// Where libpng's read callback takes the file's bytes from during one load.
struct MemoryReader {
    const std::uint8_t* next;
    std::uint32_t remaining;
};

// libpng's read callback (png_rw_ptr) over a MemoryReader.
void readFromMemory(png_structp png, png_bytep destination, png_size_t length);
