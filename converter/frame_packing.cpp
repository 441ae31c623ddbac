#include "frame_packing.h"

#include "decoded_picture.h"

#include <algorithm>

void packFrame(const DecodedPicture& picture, FrameRecord& record)
{
    const auto width = static_cast<std::int64_t>(picture.width);
    const auto height = static_cast<std::int64_t>(picture.height);
    // Signed division, truncating toward zero.
    const std::int64_t x0 = (width - static_cast<std::int64_t>(kFrameWidth)) / 2;
    const std::int64_t y0 = (height - static_cast<std::int64_t>(kFrameHeight)) / 2;

    // The output columns that the picture covers; the rest stay black.
    const std::int64_t firstColumn = std::max<std::int64_t>(0, -x0);
    const std::int64_t endColumn = std::min<std::int64_t>(kFrameWidth, width - x0);

    record.fill(0);
    for (std::uint32_t r = 0; r < kFrameHeight; ++r) {
        const std::uint8_t* source =
            picture.pixels.get() + (static_cast<std::size_t>(y0 + r) * picture.width
                              + static_cast<std::size_t>(x0 + firstColumn)) * 4;
        std::uint8_t* out = record.data() + (r * kFrameWidth + firstColumn) * 2;
        for (std::int64_t c = firstColumn; c < endColumn; ++c) {
            const std::uint16_t word = packPixel(source[0], source[1], source[2]);
            out[0] = static_cast<std::uint8_t>(word >> 8);
            out[1] = static_cast<std::uint8_t>(word);
            source += 4;
            out += 2;
        }
    }
}
