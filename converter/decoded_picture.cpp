#include "decoded_picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Deflate expands at most about 1032 to 1, and one input byte of a 1-bit
// picture becomes at most 32 output bytes: a picture that claims more
// pixels than its file could carry is refused before any buffer is taken.
constexpr std::uint64_t kMostOutputPerInputByte = 1032u * 32u;
constexpr std::uint64_t kAlwaysAllowed = 1u << 20;

bool plausibleSize(std::uint64_t pixelBytes, std::uint32_t fileSize)
{
    return pixelBytes <= kAlwaysAllowed + std::uint64_t{fileSize} * kMostOutputPerInputByte;
}

// libpng takes (and clears) a buffer of the length a chunk declares before
// it reads the chunk, so a tiny file declaring a 1 GiB text chunk would cost
// a gigabyte before libpng found that the file ends too soon. No chunk can be
// longer than the file, and libpng's other buffers (rows of at most 1,000,000
// pixels, text inflated to at most 8 MB) stay below the slack: a larger
// request can only come from a false length, and fails the load at once.
constexpr std::uint64_t kLibpngSlack = 16u << 20;

struct AllocationLimit {
    std::uint64_t largest;
};

png_voidp allocateWithinLimit(png_structp png, png_alloc_size_t size)
{
    const auto* limit = static_cast<const AllocationLimit*>(png_get_mem_ptr(png));
    if (size > limit->largest)
        png_error(png, "Chunk longer than the file");
    return std::malloc(size);
}

// libpng's own lines, with the texts its default handlers print, but written
// only after the picture's owner has had its say: libpng's defaults write
// to standard error at once, ahead of anything standard output still holds.
void sayLibpngLine(png_structp png, const char* kind, png_const_charp message)
{
    const auto* picture = static_cast<const DecodedPicture*>(png_get_error_ptr(png));
    if (picture != nullptr && picture->beforeLibpngSpeaks)
        picture->beforeLibpngSpeaks();
    std::fprintf(stderr, "libpng %s: %s\n", kind, message != nullptr ? message : "undefined");
}

// The error handler may not return: the load leaves through its jump buffer.
[[noreturn]] void reportLibpngError(png_structp png, png_const_charp message)
{
    sayLibpngLine(png, "error", message);
    png_longjmp(png, 1);
}

void reportLibpngWarning(png_structp png, png_const_charp message)
{
    sayLibpngLine(png, "warning", message);
}

void requestTransformations(png_structp png, png_infop info, int bitDepth, int colorType)
{
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand(png);
    if (bitDepth > 8)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
}

// The part of the load that libpng may leave through its jump buffer. It
// holds no object with a destructor: everything it allocates is owned by
// the picture or by the caller's row table, so nothing is lost on a jump.
bool decodeImage(DecodedPicture& picture, MemoryReader& reader, png_bytep*& rows,
                 std::uint32_t fileSize)
{
    png_structp png = picture.png;
    png_infop info = picture.info;
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;

    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    requestTransformations(png, info, bitDepth, colorType);

    const std::uint64_t rowBytes = std::uint64_t{width} * 4;
    const std::uint64_t pixelBytes = rowBytes * height;
    if (pixelBytes > SIZE_MAX / 2 || !plausibleSize(pixelBytes, fileSize))
        return false;
    picture.pixels.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(pixelBytes)]);
    rows = new (std::nothrow) png_bytep[height];
    if (!picture.pixels || rows == nullptr)
        return false;
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = picture.pixels.get() + y * rowBytes;

    png_read_image(png, rows);
    picture.width = width;
    picture.height = height;
    return true;
}

}  // namespace

void readFromMemory(png_structp png, png_bytep destination, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->remaining)
        png_error(png, "Read past the end of the file data");
    std::memcpy(destination, reader->next, length);
    reader->next += length;
    reader->remaining -= static_cast<std::uint32_t>(length);
}

bool DecodedPicture::load(const std::uint8_t* data, std::uint32_t size)
{
    reset();
    if (png_sig_cmp(data, 0, size) != 0)
        throw kLoadFailure;
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, reportLibpngError, reportLibpngWarning);
    if (png == nullptr)
        throw kLoadFailure;
    info = png_create_info_struct(png);
    if (info == nullptr)
        throw kLoadFailure;

    AllocationLimit limit{std::uint64_t{size} + kLibpngSlack};
    png_set_mem_fn(png, &limit, allocateWithinLimit, nullptr);
    MemoryReader reader{data, size};
    png_bytep* rows = nullptr;
    const bool decoded = decodeImage(*this, reader, rows, size);
    delete[] rows;
    // Back to libpng's own allocator: the limit ends with this call.
    png_set_mem_fn(png, nullptr, nullptr, nullptr);
    if (!decoded) {
        width = 0;
        height = 0;
        throw kLoadFailure;
    }
    return true;
}

void DecodedPicture::reset()
{
    if (png != nullptr)
        png_destroy_read_struct(&png, &info, nullptr);
    png = nullptr;
    info = nullptr;
    pixels.reset();
    width = 0;
    height = 0;
}
