// Packing a decoded picture into a .mox frame record (its layout and the
// pixel word are in mox_format.h).
#pragma once

#include "mox_format.h"

#include <array>
#include <cstdint>

struct DecodedPicture;

using FrameRecord = std::array<std::uint8_t, kFrameRecordSize>;

// Takes the 96x64 window around the picture's centre (black where the picture
// is narrower) into the record. The picture must be at least 64 rows high.
void packFrame(const DecodedPicture& picture, FrameRecord& record);
