// tall_picture in.png out.png times: writes the picture stacked `times` over
// itself, in its own colour type, bit depth, palette, transparency and
// interlacing. The PngSuite's pictures are 32 pixels high, too low for a
// frame; stacked three times they reach the frame loop's packing with every
// format the suite has.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Reads a whole PNG into memory, then writes it with its rows repeated, so that the output is the
// input stacked on itself. main decodes first and creates the output only afterwards, carrying
// header, palette and transparency from the reader's info to the writer's. No pixel is converted
// or copied on the way: the tall picture is a longer list of pointers to the same decoded rows.
// File closes its stream when main returns.
struct File {
    std::FILE* f;
    ~File()
    {
        if (f != nullptr)
            std::fclose(f);
    }
};

// Gives back 1 so that main can report and leave with a failing exit code in one statement.
int fail(const char* what)
{
    std::fprintf(stderr, "tall_picture: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail("usage: tall_picture in.png out.png times");
    const int times = std::atoi(argv[3]);
    File in{std::fopen(argv[1], "rb")};
    if (in.f == nullptr)
        return fail("cannot open the input");

    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop readInfo = png_create_info_struct(reader);
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop writeInfo = png_create_info_struct(writer);
    File out{nullptr};
    // With no error callbacks given above, libpng's own handler prints its message and jumps here,
    // for the reader and the writer alike.
    if (setjmp(png_jmpbuf(reader)) || setjmp(png_jmpbuf(writer))) {
        png_destroy_read_struct(&reader, &readInfo, nullptr);
        png_destroy_write_struct(&writer, &writeInfo);
        return fail("libpng failed");
    }
    png_init_io(reader, in.f);
    png_read_info(reader, readInfo);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(reader, readInfo, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    png_set_interlace_handling(reader);  // the rows as they are, whole
    png_read_update_info(reader, readInfo);
    // Asked after png_read_update_info, when the row layout is final. Pixels stay packed: a 1-bit
    // row 32 pixels wide takes 4 bytes.
    const std::size_t rowBytes = png_get_rowbytes(reader, readInfo);
    std::vector<png_byte> pixels(rowBytes * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + y * rowBytes;
    png_read_image(reader, rows.data());

    // Opened only once the input is decoded, so an input that libpng rejects leaves an existing
    // output file alone.
    out.f = std::fopen(argv[2], "wb");
    if (out.f == nullptr)
        return fail("cannot create the output");
    png_init_io(writer, out.f);
    // The header comes first, as libpng checks the palette against its colour type and depth. A
    // height of 32 with times 3 gives 96.
    png_set_IHDR(writer, writeInfo, width, height * times, depth, colourType, interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (png_get_PLTE(reader, readInfo, &palette, &paletteSize) != 0)
        png_set_PLTE(writer, writeInfo, palette, paletteSize);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    // Palette pictures have an alpha per palette entry, grey and RGB ones a single transparent
    // colour; this call passes on either form.
    if (png_get_tRNS(reader, readInfo, &alpha, &alphaCount, &transparent) != 0)
        png_set_tRNS(writer, writeInfo, alpha, alphaCount, transparent);
    png_write_info(writer, writeInfo);
    std::vector<png_bytep> tallRows;
    // Pointers to the same rows again, so `pixels` must outlive the write. Their number has to
    // match the header's height, which png_write_image goes by.
    for (int t = 0; t < times; ++t)
        tallRows.insert(tallRows.end(), rows.begin(), rows.end());
    png_write_image(writer, tallRows.data());
    png_write_end(writer, nullptr);
    png_destroy_read_struct(&reader, &readInfo, nullptr);
    png_destroy_write_struct(&writer, &writeInfo);
    return 0;
}
