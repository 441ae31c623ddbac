#include "png_writing.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// The write struct and its info struct, destroyed together.
class PngWriter {
public:
    PngWriter()
    {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
    }
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Everything between setjmp and the end holds no object with a destructor,
// so libpng's longjmp on an error skips none.
bool encodeWith(const PngWriter& writer, const FrameRgb& rgb, std::vector<std::uint8_t>& out)
{
    png_structp png = writer.png();
    png_infop info = writer.info();
    png_bytep rows[kFrameHeight];
    for (std::uint32_t y = 0; y < kFrameHeight; ++y)
        rows[y] = const_cast<png_bytep>(rgb.data() + y * kRgbRowBytes);
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, kFrameWidth, kFrameHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A preview's pictures are written by the thousand, to be read once by
    // ffmpeg: stored without compression they cost a twentieth of the
    // fastest deflate (about 15 against 200 to 450 us a frame here) for
    // 18.7 KB instead of about 4 KB. The small window and memory level keep
    // zlib from clearing over 256 KB of tables for every picture.
    png_set_compression_level(png, 0);
    png_set_compression_window_bits(png, 9);
    png_set_compression_mem_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

bool encodeFramePng(const FrameRgb& rgb, std::vector<std::uint8_t>& out)
{
    out.clear();
    const PngWriter writer;
    if (writer.png() == nullptr || writer.info() == nullptr)
        return false;
    return encodeWith(writer, rgb, out);
}

std::string frameFileName(const std::string& prefix, std::uint64_t number)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%05llu", static_cast<unsigned long long>(number));
    return prefix + digits + ".png";
}
