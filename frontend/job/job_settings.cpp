#include "job_settings.h"

#include <array>
#include <utility>

namespace {

// sRGB's curve taken off before the scaler and put back after it: the
// scaler then averages light, not the numbers that encode it. The area
// filter gives each output pixel the mean light of the part of the picture
// it covers: as sharp as a reduction gets without ringing, where Lanczos
// (or a spline) swings below black beside a bright edge and the sRGB curve
// clips that to a black outline.
//
// Each of red, green and blue is scaled as a grey picture of its own:
// ffmpeg's scaler takes planar RGB through YUV of its own on the way, and a
// dark channel beside a bright one came out up to 2 values of 255 off (a
// flat blue of 0, 0, 255 as 2, 0, 255). Linear light is kept in 16 bits
// there, since ffmpeg 5.1 splits no floating-point planes; its finest step,
// at black, is a twentieth of a value.
constexpr const char16_t* kToLinear =
    u"format=gbrpf32le,zscale=tin=iec61966-2-1:t=linear:npl=100,format=gbrp16le,extractplanes=r+g+b[r][g][b];";
constexpr const char16_t* kPlanes[] = {u"r", u"g", u"b"};
constexpr const char16_t* kLinearFlags = u":flags=area";
// extractplanes gives its planes in the order red, green, blue whatever
// the order asked; mergeplanes takes them in gbrp's, green, blue, red.
constexpr const char16_t* kFromLinear =
    u"[g2][b2][r2]mergeplanes=0x001020:gbrp16le,zscale=tin=linear:t=iec61966-2-1,format=rgb24";

// The size step of each framing. The default scales to 64 rows and leaves
// the cut to 96 columns to Framepack, as the job always did; fitting pads
// the picture to 96x64 with black, since Framepack ends a sequence at a
// picture lower than 64 rows; filling scales until both 96 and 64 are
// covered and cuts 96x64 around the centre.
struct FramingFilter {
    const char16_t* size;
    const char16_t* after;
};
FramingFilter framingFilterOf(Framing framing)
{
    switch (framing) {
    case Framing::FitWithBars:
        return {u"scale=96:64:force_original_aspect_ratio=decrease", u",pad=96:64:(ow-iw)/2:(oh-ih)/2"};
    case Framing::Stretch: return {u"scale=96:64", u""};
    case Framing::Fill: return {u"scale=96:64:force_original_aspect_ratio=increase", u",crop=96:64"};
    case Framing::MiddleColumns: break;
    }
    return {u"scale=-1:64", u""};
}

// The device plays one channel: the track is mixed down to it before
// anything measures or shapes the sound, the same mix that -ac 1 makes.
// Measured before the mix, the loudness of stereo counts both channels,
// and the mono track came out 3 dB (identical channels) to 6 dB (unrelated
// ones) short of the target.
constexpr const char16_t* kMixDown = u"aformat=channel_layouts=mono";
constexpr const char16_t* kLoudnessFilter = u"loudnorm=I=-16:TP=-1.5:LRA=11";
// Dither at the cut to 8 bits; triangular with a high pass puts its noise
// where a small speaker plays least. The resampler works in floating point,
// whose cut to 8 bits rounds: from 16-bit samples it would work in 16 bits,
// whose cut truncates, and every sample would lose half a step of DC.
constexpr const char16_t* kSoundDitherFilter =
    u"aresample=30720:osf=u8:dither_method=triangular_hp:internal_sample_fmt=fltp";

// The names in the settings file, one table for each setting.
template <typename Value>
struct Named {
    Value value;
    std::string_view name;
};
constexpr std::array<Named<Framing>, 4> kFramingNames{{{Framing::MiddleColumns, "crop"},
                                                      {Framing::FitWithBars, "fit"},
                                                      {Framing::Stretch, "stretch"},
                                                      {Framing::Fill, "fill"}}};
constexpr std::array<Named<Scaling>, 2> kScalingNames{
    {{Scaling::Default, "default"}, {Scaling::LinearLight, "linear-light"}}};
constexpr std::array<Named<PictureLevels>, 4> kLevelNames{{{PictureLevels::Truncate, "truncate"},
                                                           {PictureLevels::Round, "round"},
                                                           {PictureLevels::OrderedDither, "dither"},
                                                           {PictureLevels::BlueNoise, "blue-noise"}}};
constexpr std::array<Named<Loudness>, 2> kLoudnessNames{
    {{Loudness::AsItIs, "as-is"}, {Loudness::ForSmallSpeaker, "small-speaker"}}};
constexpr std::array<Named<bool>, 2> kSwitchNames{{{false, "off"}, {true, "on"}}};
constexpr std::array<Named<bool>, 2> kWorkFilesNames{{{false, "keep"}, {true, "remove"}}};

template <typename Value, std::size_t N>
std::string_view nameOf(const std::array<Named<Value>, N>& names, Value value)
{
    for (const auto& entry : names)
        if (entry.value == value)
            return entry.name;
    return names[0].name;
}

template <typename Value, std::size_t N>
void takeValue(const std::array<Named<Value>, N>& names, std::string_view name, Value& value)
{
    for (const auto& entry : names)
        if (entry.name == name)
            value = entry.value;
}

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

CString FramesFilterOf(const JobSettings& settings)
{
    const FramingFilter framing = framingFilterOf(settings.framing);
    if (settings.scaling == Scaling::LinearLight) {
        CString filter = kToLinear;
        for (const char16_t* plane : kPlanes)
            filter += CString(u"[") + plane + u"]" + framing.size + kLinearFlags + u"[" + plane + u"2];";
        return filter + kFromLinear + framing.after;
    }
    return CString(framing.size) + framing.after;
}

CString SoundFilterOf(const JobSettings& settings)
{
    if (settings.loudness == Loudness::AsItIs && !settings.soundDither)
        return {};
    CString filter = kMixDown;
    if (settings.loudness == Loudness::ForSmallSpeaker)
        filter += CString(u",") + kLoudnessFilter;
    if (settings.soundDither)
        filter += CString(u",") + kSoundDitherFilter;
    return filter;
}

CString ConverterOptionOf(const JobSettings& settings)
{
    switch (settings.levels) {
    case PictureLevels::Round: return u"/round";
    case PictureLevels::OrderedDither: return u"/dither";
    case PictureLevels::BlueNoise: return u"/bluenoise";
    case PictureLevels::Truncate: break;
    }
    return {};
}

std::string SettingsText(const JobSettings& settings)
{
    std::string text;
    const auto line = [&text](std::string_view name, std::string_view value) {
        text.append(name).append("=").append(value).append("\n");
    };
    line("framing", nameOf(kFramingNames, settings.framing));
    line("scaling", nameOf(kScalingNames, settings.scaling));
    line("picture", nameOf(kLevelNames, settings.levels));
    line("loudness", nameOf(kLoudnessNames, settings.loudness));
    line("sound-dither", nameOf(kSwitchNames, settings.soundDither));
    if (settings.removeWorkFiles)
        line("work-files", nameOf(kWorkFilesNames, settings.removeWorkFiles));
    return text;
}

JobSettings SettingsFromText(std::string_view text)
{
    JobSettings settings;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (name == "framing")
            takeValue(kFramingNames, value, settings.framing);
        else if (name == "scaling")
            takeValue(kScalingNames, value, settings.scaling);
        else if (name == "picture")
            takeValue(kLevelNames, value, settings.levels);
        else if (name == "loudness")
            takeValue(kLoudnessNames, value, settings.loudness);
        else if (name == "sound-dither")
            takeValue(kSwitchNames, value, settings.soundDither);
        else if (name == "work-files")
            takeValue(kWorkFilesNames, value, settings.removeWorkFiles);
    }
    return settings;
}
