/*
 * Builds the window's messages as plain UTF-8 strings from values passed in, keeping no state.
 * Frame numbers come in counted from 0 and are written counted from 1, while times and totals use
 * the count itself. The layout names come from layoutName(), and the time format from timeText(),
 * which the counter uses for both its position and its length.
 */
#include "player_texts.h"

#include "mox_format.h"

#include <cstdio>

namespace {

// n with zeros in front to `width` digits.
std::string padded(std::uint64_t n, int width)
{
    // Room for the 20 digits of the largest 64-bit number and the closing zero; the widths asked
    // for here are 2 and 3.
    char text[24];
    std::snprintf(text, sizeof text, "%0*llu", width, static_cast<unsigned long long>(n));
    return text;
}

}  // namespace

std::string timeText(std::uint64_t frames)
{
    // Adding half the divisor rounds to the nearest millisecond: 1 frame gives 1015 / 30 = 33, 2
    // frames give 2015 / 30 = 67.
    const std::uint64_t millis = (frames * 1000 + kFramesPerSecond / 2) / kFramesPerSecond;
    const std::uint64_t seconds = millis / 1000;
    const std::string fraction = padded(seconds % 60, 2) + "." + padded(millis % 1000, 3);
    if (seconds < 3600)
        return std::to_string(seconds / 60) + ":" + fraction;
    // Minutes are taken modulo 60 and padded only here, where hours stand in front: 108000 frames
    // give "1:00:00.000".
    return std::to_string(seconds / 3600) + ":" + padded(seconds / 60 % 60, 2) + ":" + fraction;
}

std::string counterText(std::uint64_t frame, std::uint64_t frames)
{
    // The time is that of the frame's start, so the first of 300 frames reads "Frame 1 / 300
    // 0:00.000 / 0:10.000".
    return "Frame " + std::to_string(frame + 1) + " / " + std::to_string(frames) + "   " + timeText(frame) + " / "
           + timeText(frames);
}

std::string fileNameOf(const std::string& path)
{
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.find_last_of('/');
#endif
    // A path without a slash is already a name and comes back whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string titleText(const std::string& name, const std::optional<std::string>& comparedName)
{
    if (comparedName)
        return name + " | " + *comparedName + " — Moxplay";
    return name + " — Moxplay";
}

std::string emptyWindowText()
{
    return "Open a .mox file with Ctrl+O, or drop one here.";
}

std::string trailingText(std::uint64_t bytes)
{
    if (bytes == 1)
        return "1 byte after the last whole frame is left out";
    return std::to_string(bytes) + " bytes after the last whole frame are left out";
}

std::string layoutText(Layout layout, bool guessed)
{
    return std::string("Layout: ") + layoutName(layout) + (guessed ? " (a guess)" : "");
}

std::string layoutTip(Layout shown)
{
    return std::string("Read the file as ") + layoutName(otherLayout(shown)) + " instead (Ctrl+L)";
}

std::string layoutReadText(Layout layout, std::uint64_t frames)
{
    return std::string("Read as ") + layoutName(layout) + ": " + std::to_string(frames) + " frames";
}

std::string reloadedText(const std::string& name, std::uint64_t frame)
{
    return name + " was replaced: reloaded at frame " + std::to_string(frame + 1);
}

std::string lostText(const FileLoss& loss)
{
    if (loss.gone)
        return loss.text + ": is gone: it was deleted or replaced while it was open";
    return loss.text;
}

std::string silentText()
{
    return "No audio device: playing without sound";
}

std::string savedText(std::uint64_t frame, const std::string& path)
{
    return "Frame " + std::to_string(frame + 1) + " saved as " + path;
}

std::string unencodedText(const std::string& path)
{
    return path + ": cannot encode the picture";
}

std::string beyondText(const std::string& name, std::uint64_t frames)
{
    return name + " has " + std::to_string(frames) + " frame(s)";
}

std::string nameOverFrame(CompareView view, bool flipShowsCompared, const std::string& a, const std::string& b)
{
    switch (view) {
    case CompareView::Difference:
        return "|" + a + " − " + b + "| × " + std::to_string(kDifferenceGain);
    case CompareView::Flip:
        return flipShowsCompared ? "B: " + b : "A: " + a;
    case CompareView::SideBySide:
        // Side by side leaves the switch for the plain name below, since B has a label of its own.
        break;
    }
    return a;
}

std::string zoomText(int zoom)
{
    return std::to_string(zoom) + "×";
}

std::string pauseText()
{
    return "Pause";
}
