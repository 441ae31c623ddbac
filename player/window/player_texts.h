// The words Moxplay's window says, the same in every face: the counter,
// the title, the status line's messages and the names over compared
// frames. UTF-8; a face shows them as they are.
#pragma once

#include "layout_detection.h"
#include "playback_core.h"

#include <cstdint>
#include <optional>
#include <string>

// The time of a frame count at 30 frames a second, "m:ss.mmm" (with the
// hours in front from an hour on).
std::string timeText(std::uint64_t frames);
// The counter under the picture for a frame (counted from 0) of a file.
std::string counterText(std::uint64_t frame, std::uint64_t frames);
// The last part of a path, after its last slash (or backslash on Windows).
std::string fileNameOf(const std::string& path);

std::string titleText(const std::string& name, const std::optional<std::string>& comparedName = std::nullopt);
std::string emptyWindowText();
std::string trailingText(std::uint64_t bytes);
std::string layoutText(Layout layout, bool guessed);
std::string layoutTip(Layout shown);
std::string layoutReadText(Layout layout, std::uint64_t frames);
std::string reloadedText(const std::string& name, std::uint64_t frame);
std::string lostText(const FileLoss& loss);
std::string silentText();
std::string savedText(std::uint64_t frame, const std::string& path);
std::string unencodedText(const std::string& path);
// In the compared file's place, when it has no frame there.
std::string beyondText(const std::string& name, std::uint64_t frames);
// Over the frame in A's place, for the compare view shown.
std::string nameOverFrame(CompareView view, bool flipShowsCompared, const std::string& a, const std::string& b);
std::string zoomText(int zoom);
// The play command's words while playing.
std::string pauseText();
