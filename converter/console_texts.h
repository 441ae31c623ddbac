// The converter's console texts, as the bytes it writes: the Japanese ones
// in Shift_JIS (code page 932).
#pragma once

#include <string_view>

namespace texts {

// "pngをmoxに変換するプログラム"
inline constexpr std::string_view kTitle =
    "png\x82\xF0" "mox\x82\xC9\x95\xCF\x8A\xB7\x82\xB7\x82\xE9\x83v\x83\x8D\x83O\x83\x89\x83\x80";
// Plain ASCII has the same bytes in code page 932, so the texts from here on need no escapes
// unless they are Japanese.
inline constexpr std::string_view kVersionWord = " version.";
inline constexpr std::string_view kVersion = "1.01";
inline constexpr std::string_view kNewline = "\n";

inline constexpr std::string_view kUsage = "Usage : ";
// The leading space sets the arguments off from whatever is written just before them, since kUsage
// ends without a newline.
inline constexpr std::string_view kUsageArguments =
    " [option] [png file] [output file(.mox)] [wav file]\n";
// The heading takes nine characters, and the option lines below start with nine spaces to match.
// Each description starts 17 characters after its slash, so a new option must pad its name to that
// width.
inline constexpr std::string_view kOptionHelp = "Option : /HELP            Display help message.\n";
inline constexpr std::string_view kOptionVideo =
    "         /VIDEO           Video mode: each frame followed by its sound from the WAV file.\n";
// Five bits give 32 levels and six bits give 64.
inline constexpr std::string_view kOptionRound =
    "         /ROUND           Round each colour to the nearest 5- or 6-bit level.\n";
inline constexpr std::string_view kOptionDither =
    "         /DITHER          Dither colours with a fixed 8x8 pattern (the same in every frame).\n";
inline constexpr std::string_view kOptionBlueNoise =
    "         /BLUENOISE       Dither colours with a fixed 64x64 blue-noise pattern, in linear light.\n";

// "入力ファイルのパス名が指定されていません.\n"
inline constexpr std::string_view kNoInputPath =
    "\x93\xFC\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x83p\x83X\x96\xBC\x82\xAA\x8Ew\x92\xE8"
    "\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1.\n";

// "wavファイルを読み込む事ができませんでした.\n"
inline constexpr std::string_view kWaveUnreadable =
    "wav\x83t\x83@\x83" "C\x83\x8B\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDE\x8E\x96\x82\xAA\x82\xC5"
    "\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD.\n";

// Ends in a space with no newline, so the next text written continues the same line.
inline constexpr std::string_view kConverting = "Converting ";

}  // namespace texts
