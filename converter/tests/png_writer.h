// Test support: writes PNG files of any colour type and bit depth with
// libpng, from raw sample values, so tests can make exactly the pictures
// they need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colorType = 0;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Samples row by row, channels of a pixel in file order, each sample one
    // entry whatever its bit depth (palette: the index).
    std::vector<std::uint16_t> samples;
    std::vector<std::uint8_t> palette;      // RGB triples
    std::vector<std::uint8_t> paletteAlpha;  // tRNS for palettes
    // tRNS for grey (one value) or RGB (three values); empty for none.
    std::vector<std::uint16_t> transparent;
};

int channelsOf(int colorType);

// Encodes the image as PNG file bytes.
std::vector<std::uint8_t> encodePng(const PngImage& image);
void writePng(const std::string& path, const PngImage& image);

// A plain 8-bit RGB picture from an RGBA pixel function.
template <class PixelFn>
PngImage rgbImage(std::uint32_t width, std::uint32_t height, PixelFn pixel)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = 2;
    image.samples.reserve(std::size_t{width} * height * 3);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto rgb = pixel(x, y);
            image.samples.push_back(rgb[0]);
            image.samples.push_back(rgb[1]);
            image.samples.push_back(rgb[2]);
        }
    return image;
}
