/*
 * Packs raw sample values into rows at their stored bit depth, then runs libpng over pointers to
 * those rows. libpng hands its output to a callback that appends to a byte vector, so the whole
 * file is built in memory and saving to disk is a separate last step. The packed rows must stay
 * alive and unmoved until the image is written, because libpng sees only the pointers.
 */
#include "png_writer.h"

#include <cstdio>
#include <png.h>
#include <stdexcept>

int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    default: return 4;  // RGBA
    }
}

namespace {

// One row packed the way the file stores it.
std::vector<std::uint8_t> packRow(const PngImage& image, std::uint32_t y)
{
    const std::uint32_t perRow = image.width * static_cast<std::uint32_t>(channelsOf(image.colorType));
    const std::uint16_t* s = image.samples.data() + std::size_t{y} * perRow;
    std::vector<std::uint8_t> row;
    if (image.bitDepth == 16) {
        for (std::uint32_t i = 0; i < perRow; ++i) {
            // PNG stores 16-bit samples high byte first, so this order spares libpng a byte swap.
            row.push_back(static_cast<std::uint8_t>(s[i] >> 8));
            row.push_back(static_cast<std::uint8_t>(s[i]));
        }
    } else if (image.bitDepth == 8) {
        for (std::uint32_t i = 0; i < perRow; ++i)
            row.push_back(static_cast<std::uint8_t>(s[i]));
    } else {
        const int depth = image.bitDepth;
        std::uint32_t bits = 0;
        std::uint8_t current = 0;
        for (std::uint32_t i = 0; i < perRow; ++i) {
            // The first sample takes the highest bits. At depth 2 the samples 1, 2, 3, 0 shift by
            // 6, 4, 2, 0 and give 0x6C.
            current = static_cast<std::uint8_t>(current | (s[i] << (8 - depth - bits)));
            bits += static_cast<std::uint32_t>(depth);
            if (bits == 8) {
                row.push_back(current);
                current = 0;
                bits = 0;
            }
        }
        // A row ends on a whole byte with the unused low bits zero: 10 samples of 1 bit take 2
        // bytes.
        if (bits > 0)
            row.push_back(current);
    }
    return row;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given explicitly because libpng's default flush would treat the io pointer as a FILE*.
void noFlush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> encodePng(const PngImage& image)
{
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::uint32_t y = 0; y < image.height; ++y)
        rows.push_back(packRow(image, y));
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows)
        rowPointers.push_back(row.data());

    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in the calls below by jumping back here, where it is turned into an
    // exception.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode the test picture");
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // A trailing incomplete triple is dropped: 7 bytes give 2 colours.
    for (std::size_t i = 0; i + 2 < image.palette.size(); i += 3)
        palette.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()),
                     nullptr);
    if (!image.transparent.empty()) {
        png_color_16 value{};
        if (image.transparent.size() == 1) {
            value.gray = image.transparent[0];
        } else {
            value.red = image.transparent[0];
            value.green = image.transparent[1];
            value.blue = image.transparent[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &value);
    }
    // The header chunks set above must be written before the pixels. png_write_image takes full
    // rows and makes the Adam7 passes itself when interlacing is on.
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void writePng(const std::string& path, const PngImage& image)
{
    // Encoding comes before opening, so a picture that cannot be encoded leaves an existing file
    // untouched.
    const std::vector<std::uint8_t> bytes = encodePng(image);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        throw std::runtime_error("cannot create " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
