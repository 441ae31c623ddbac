// The PNG files that --frames and the window's "Save frame" write: 96x64,
// 8-bit RGB, encoded with libpng into memory.
#pragma once

#include "frame_colours.h"

#include <cstdint>
#include <string>
#include <vector>

// Encodes the frame into out (replacing what it held, keeping its room for
// the next frame). False only when libpng fails (out of memory).
bool encodeFramePng(const FrameRgb& rgb, std::vector<std::uint8_t>& out);

// PREFIX00001.png for frame 1: five digits at least, as ffmpeg's %05d.
std::string frameFileName(const std::string& prefix, std::uint64_t number);
