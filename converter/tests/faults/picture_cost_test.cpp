// What a hostile picture may cost. A header that declares a huge picture, or
// a chunk that declares a huge length, in a small file gives the load failure
// without taking gigabytes: each load runs in a child process, whose peak
// resident memory is compared with that of loading a small honest picture.
//
// The chunk cases are what fuzzing found: libpng takes and clears a buffer of
// the declared chunk length before it reads the chunk, so a 57-byte file cost
// a gigabyte and half a second until libpng's allocations were capped.
#include "decoded_picture.h"
#include "fault_support.h"
#include "png_writer.h"

#include <gtest/gtest.h>

#include <array>

namespace fs = std::filesystem;

namespace {

constexpr long kMostExtraKiB = 64 * 1024;

std::vector<std::uint8_t> smallPicture()
{
    return encodePng(rgbImage(96, 64, [](auto x, auto y) { return std::array<int, 3>{int(x), int(y), 9}; }));
}

std::vector<std::uint8_t> withDimensions(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> bytes = smallPicture();
    setPngDimensions(bytes, width, height);
    return bytes;
}

// A chunk header right after the picture's header that claims length bytes;
// the rest of the file follows as if it were that chunk's data.
std::vector<std::uint8_t> withClaimingChunk(const char (&type)[5], std::uint32_t length)
{
    std::vector<std::uint8_t> bytes = smallPicture();
    constexpr std::size_t kAfterHeader = 8 + 25;
    std::vector<std::uint8_t> chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<std::uint8_t>(length >> shift));
    chunk.insert(chunk.end(), type, type + 4);
    bytes.insert(bytes.begin() + kAfterHeader, chunk.begin(), chunk.end());
    return bytes;
}

ChildCost costOfLoading(const std::vector<std::uint8_t>& bytes)
{
    return runInChild([&bytes] {
        DecodedPicture picture;
        try {
            picture.load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        } catch (const char*) {
            return 1;
        }
        return 0;
    });
}

}  // namespace

TEST(PictureCost, HugeDeclarationsInSmallFilesFailWithoutTakingGigabytes)
{
    struct Case {
        std::string what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"1,000,000 x 1,000,000 pixels", withDimensions(1000000, 1000000)},
        {"the largest width and height a header can hold", withDimensions(0x7FFFFFFF, 0x7FFFFFFF)},
        {"1,000,000 pixels wide and 64 high", withDimensions(1000000, 64)},
        {"a text chunk of 1 GiB", withClaimingChunk("tEXt", 1u << 30)},
        {"a compressed text chunk of 2 GiB", withClaimingChunk("zTXt", 0x7FFFFFFF)},
        {"a colour profile of 1 GiB", withClaimingChunk("iCCP", 1u << 30)},
        {"a suggested palette of 1 GiB", withClaimingChunk("sPLT", 1u << 30)},
        {"an international text chunk of 64 MiB", withClaimingChunk("iTXt", 64u << 20)},
        {"an unknown chunk of 1 GiB", withClaimingChunk("quIz", 1u << 30)},
    };
    for (const auto& entry : fs::directory_iterator(testDataDir() / "hostile-png"))
        if (entry.path().filename().string().starts_with("huge_"))
            cases.push_back({entry.path().filename().string(), readFileBytes(entry.path())});
    ASSERT_GT(cases.size(), 20u);

    const ChildCost honest = costOfLoading(smallPicture());
    ASSERT_EQ(honest.status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildCost cost = costOfLoading(c.bytes);
        EXPECT_EQ(cost.status, 1) << "the load failure was expected";
        EXPECT_LT(cost.peakKiB - honest.peakKiB, kMostExtraKiB)
            << "peak " << cost.peakKiB << " KiB against " << honest.peakKiB << " KiB for a small picture";
    }
}
