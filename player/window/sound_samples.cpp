/*
 * Each call decodes one two-byte word of the buffered block and reads the next frame's block only
 * once the buffer is used up.
 */
#include "sound_samples.h"

namespace {

constexpr std::uint8_t kSilentSample = 128;

}  // namespace

std::uint8_t SoundSamples::next()
{
    if (inBlock_ == kSoundBlockSamples) {
        if (readFailed_ || nextFrame_ >= file_.frames())
            return kSilentSample;
        if (!file_.readSound(nextFrame_, block_)) {
            // Stays set, so later calls never try the file again.
            readFailed_ = true;
            return kSilentSample;
        }
        ++nextFrame_;
        inBlock_ = 0;
    }
    const std::uint8_t sample = sampleOfSoundWord(soundWordAt(block_.data() + 2 * inBlock_));
    ++inBlock_;
    return sample;
}
