// find_frame SCREEN.png FRAME.png ZOOM: where the frame lies in a picture of
// the screen with each of its pixels a square of ZOOM x ZOOM screen pixels
// of exactly its colour. Prints "at X Y" for each place (left to right, top
// to bottom, not overlapping); the status is 0 when there is one at least,
// 1 when there is none, 2 when a picture cannot be read. The Wine tests of
// Moxplay's window read the window's pixels back with it.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

bool load(const char* path, Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path))
        return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

bool lies(const Picture& screen, const Picture& frame, int zoom, int left, int top)
{
    for (int y = 0; y < frame.height * zoom; ++y)
        for (int x = 0; x < frame.width * zoom; ++x)
            if (std::memcmp(screen.at(left + x, top + y), frame.at(x / zoom, y / zoom), 3) != 0)
                return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: find_frame SCREEN.png FRAME.png ZOOM\n");
        return 2;
    }
    Picture screen;
    Picture frame;
    const int zoom = std::atoi(argv[3]);
    if (!load(argv[1], screen) || !load(argv[2], frame) || zoom < 1) {
        std::fprintf(stderr, "find_frame: cannot read the pictures\n");
        return 2;
    }
    int found = 0;
    std::vector<int> taken;  // the top-left corners found, as x, y pairs
    for (int top = 0; top + frame.height * zoom <= screen.height; ++top)
        for (int left = 0; left + frame.width * zoom <= screen.width; ++left) {
            bool overlaps = false;
            for (std::size_t i = 0; i < taken.size(); i += 2)
                overlaps = overlaps
                           || (std::abs(taken[i] - left) < frame.width * zoom
                               && std::abs(taken[i + 1] - top) < frame.height * zoom);
            if (!overlaps && lies(screen, frame, zoom, left, top)) {
                std::printf("at %d %d\n", left, top);
                taken.push_back(left);
                taken.push_back(top);
                ++found;
            }
        }
    return found > 0 ? 0 : 1;
}
