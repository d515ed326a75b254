#pragma once

#include <juce_dsp/juce_dsp.h>

#include <utility>
#include <vector>

/** Settings and signals shared by the benchmarks, so that a unit's busy configuration is written
    once and the whole-processor benchmarks run the very same one. Values are in range units. */
namespace benchrig
{
using Settings = std::vector<std::pair<juce::String, float>>;

/** Filter mode 0..4 busy: drive, resonance and modulation depths up on both slots. `variant`: the
    SVF core type (mode 0), three formants (1) or the defaults' one (0) (mode 4), modulation on (1)
    or off (0) (mode 2); other modes ignore it. Includes "filt_mode". */
[[nodiscard]] Settings filterMode (int mode, int variant = 1);

/** Effect type 0..17 on in slot 0 or 1, full mix, every knob past the middle, width and syncs on.
    `knob1` in 0..1 replaces the first knob when not negative. */
[[nodiscard]] Settings fxType (int type, int slot, float knob1 = -1.0f);

/** Modulation slot 0 or 1 running source type 0..4 fast enough to move every block. `variant`: the
    LFO wave, the step LFO's swing (0 or 1), the step sequencer's direction. */
[[nodiscard]] Settings modSource (int type, int slot, int variant = 0);

/** The multi-point envelope's ramp table, rising over its 1024 points. */
[[nodiscard]] juce::Array<float> envelopeTable();

/** Stereo noise with 6 dB swells every 2048 samples, read block after block from a loop of 64
    blocks, so dynamics work above threshold and every block is fresh. */
class NoiseLoop
{
public:
    explicit NoiseLoop (int blockSize);

    /** Copies the next block into the first two channels of `destination`. */
    void next (juce::AudioBuffer<float>& destination) noexcept;

private:
    juce::AudioBuffer<float> source;
    int blockSize, position = 0;
};

/** Slot 1 (channel 0) a 3 Hz sine, slot 2 (channel 1) a 0.7 Hz one, as the modulation slots deliver. */
void fillModulation (juce::AudioBuffer<float>& modBuffer, double sampleRate);
} // namespace benchrig
