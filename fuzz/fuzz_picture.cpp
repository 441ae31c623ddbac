// The picture load as the converter runs it: the file's bytes in a buffer of
// their own, DecodedPicture::load, the buffer released, the frame packed when
// the picture is high enough, and the picture reset. A refused picture must
// be refused with the load failure and nothing else.
//
// Most mutations break a chunk's CRC, which libpng checks before anything
// else; each input is therefore also tried with its CRCs put right, so the
// fuzzer gets past them to the header, the palette and the image data.
#include "decoded_picture.h"
#include "frame_packing.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

std::uint32_t readBig32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

void writeBig32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Recomputes the CRC of every whole chunk after the signature.
std::vector<std::uint8_t> withCorrectCrcs(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    std::size_t at = 8;
    while (at + 12 <= size) {
        const std::uint64_t length = readBig32(&bytes[at]);
        if (at + 12 + length > size)
            break;
        const auto crc = ::crc32(0, &bytes[at + 4], static_cast<uInt>(length + 4));
        writeBig32(&bytes[at + 8 + length], static_cast<std::uint32_t>(crc));
        at += 12 + length;
    }
    return bytes;
}

void convertPicture(const std::uint8_t* data, std::size_t size)
{
    if (size > UINT32_MAX)
        return;
    // The converter's own buffer, exactly as large as the file.
    std::unique_ptr<std::uint8_t[]> contents(new std::uint8_t[size]);
    if (size != 0)
        std::memcpy(contents.get(), data, size);

    DecodedPicture picture;
    try {
        picture.load(contents.get(), static_cast<std::uint32_t>(size));
    } catch (const char* value) {
        if (std::strcmp(value, kLoadFailure) != 0)
            std::abort();
        return;
    }
    // Nothing may read the file's bytes once the load is over.
    contents.reset();
    if (picture.png == nullptr || picture.info == nullptr || picture.pixels == nullptr
        || picture.width == 0 || picture.height == 0)
        std::abort();
    if (picture.height >= kFrameHeight) {
        FrameRecord record;
        packFrame(picture, record);
    }
    picture.reset();
    if (picture.png != nullptr || picture.pixels != nullptr || picture.width != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    convertPicture(data, size);
    const std::vector<std::uint8_t> mended = withCorrectCrcs(data, size);
    if (size != 0 && std::memcmp(mended.data(), data, size) != 0)
        convertPicture(mended.data(), mended.size());
    return 0;
}
