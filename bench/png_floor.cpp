// png_floor: the least work a PNG sequence asks of any converter. Every
// file of a numbered sequence is read whole with one read and decoded from
// memory with libpng into four bytes a pixel (red, green, blue, alpha), in
// buffers taken for each picture; nothing else is done with the pixels.
//
//   png_floor PATTERN      e.g. png_floor data/wide/clip%05d.png
//
// The numbers run from 1 until a file is missing or empty. Prints how many
// pictures were decoded; exit status 1 when a file cannot be decoded.
// libpng takes the bytes through the converter's own read callback.
#include "decoded_picture.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

struct FileImage {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

// The whole file in a buffer of its own; empty when it is missing, empty
// or cannot be read whole.
FileImage readWhole(const std::string& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || st.st_size <= 0)
        return {};
    FileImage image{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[st.st_size]),
                    static_cast<std::size_t>(st.st_size)};
    if (::read(file.get(), image.bytes.get(), image.size) != static_cast<ssize_t>(image.size))
        return {};
    return image;
}

class PngReader {
public:
    PngReader()
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr)
    {
    }
    ~PngReader()
    {
        if (png_ != nullptr)
            png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ready() const { return info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// Any colour type to 8-bit red, green, blue, alpha.
void requestRgba(png_structp png, png_infop info)
{
    const int colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE || png_get_valid(png, info, PNG_INFO_tRNS) != 0
        || (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8))
        png_set_expand(png);
    if (png_get_bit_depth(png, info) > 8)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
}

struct Pixels {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::vector<png_bytep> rows;
};

// libpng may leave this function through its jump buffer, so the buffers
// it fills belong to the caller.
bool decodeInto(PngReader& reader, MemoryReader& source, Pixels& pixels)
{
    png_structp png = reader.png();
    png_infop info = reader.info();
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);
    requestRgba(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::size_t rowBytes = std::size_t{width} * 4;
    pixels.bytes.reset(new std::uint8_t[rowBytes * height]);
    pixels.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        pixels.rows[y] = pixels.bytes.get() + y * rowBytes;
    png_read_image(png, pixels.rows.data());
    return true;
}

bool decodePicture(const FileImage& image)
{
    if (png_sig_cmp(image.bytes.get(), 0, image.size) != 0)
        return false;
    PngReader reader;
    if (!reader.ready())
        return false;
    MemoryReader source{image.bytes.get(), static_cast<std::uint32_t>(image.size)};
    Pixels pixels;
    return decodeInto(reader, source, pixels);
}

std::string nameOf(const char* pattern, int number)
{
    char name[4096];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: png_floor PATTERN   (for example clip%%05d.png)\n");
        return 2;
    }
    int decoded = 0;
    for (int number = 1;; ++number) {
        const std::string name = nameOf(argv[1], number);
        const FileImage image = readWhole(name);
        if (image.size == 0)
            break;
        if (!decodePicture(image)) {
            std::fprintf(stderr, "png_floor: cannot decode %s\n", name.c_str());
            return 1;
        }
        ++decoded;
    }
    std::printf("%d pictures decoded\n", decoded);
    return 0;
}
