// Packs PNG pictures into an .ico file, each entry kept as PNG (which the
// system reads since Vista): pack_icon OUT.ico PICTURE.png...
// Built for the build machine and run by the Windows build.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8
           | bytes[at + 3];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: pack_icon OUT.ico PICTURE.png...\n";
        return 2;
    }
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The signature, then IHDR with the width and height.
        if (bytes.size() < 24 || bytes[1] != 'P' || bytes[12] != 'I') {
            std::cerr << "pack_icon: " << argv[i] << " is not a PNG picture\n";
            return 1;
        }
        pictures.push_back(std::move(bytes));
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // an icon
    put16(out, static_cast<std::uint32_t>(pictures.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
    for (const auto& picture : pictures) {
        const std::uint32_t width = bigEndian32(picture, 16);
        const std::uint32_t height = bigEndian32(picture, 20);
        out.push_back(static_cast<std::uint8_t>(width >= 256 ? 0 : width));  // 0 stands for 256
        out.push_back(static_cast<std::uint8_t>(height >= 256 ? 0 : height));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);   // planes
        put16(out, 32);  // bits a pixel
        put32(out, static_cast<std::uint32_t>(picture.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(picture.size());
    }
    for (const auto& picture : pictures)
        out.insert(out.end(), picture.begin(), picture.end());
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return file ? 0 : 1;
}
