// Plays a .mox file's sound through the Windows form of Moxplay's sound
// output, as the window would, and says how far the device's clock went:
//   sound_output_test.exe FILE.mox
// moxplay_sound_test.sh runs it under Wine against a PulseAudio null sink
// and finds the sound in what the sink's monitor recorded.
#include "mox_reader.h"
#include "sound_output.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_output_test FILE.mox\n");
        return 2;
    }
    auto opened = MoxFile::open(argv[1], std::nullopt);
    if (auto* problem = std::get_if<std::string>(&opened)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 2;
    }
    MoxFile& file = std::get<MoxFile>(opened);
    DeviceSoundOutput output;
    if (!output.start(file, 0)) {
        std::printf("no device\n");
        return 1;
    }
    const std::int64_t length = static_cast<std::int64_t>(file.frames()) * 1000000 / kFramesPerSecond;
    // The device's clock must reach the end and never go back; a clock that
    // stands still for long ends the run (a hang guard, not a measure).
    std::int64_t last = 0;
    int still = 0;
    while (last < length && still < 500) {
        Sleep(10);
        const std::int64_t played = output.playedMicroseconds();
        if (played < last) {
            std::printf("the clock went back from %lld to %lld us\n", static_cast<long long>(last),
                        static_cast<long long>(played));
            return 1;
        }
        still = played == last ? still + 1 : 0;
        last = played;
    }
    // Wine's position counts what went to its audio driver, ahead of what
    // the server has played: the end is heard out before the stop.
    Sleep(1500);
    output.stop();
    std::printf("played %lld of %lld us\n", static_cast<long long>(last), static_cast<long long>(length));
    return last >= length ? 0 : 1;
}
