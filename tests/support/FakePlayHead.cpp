/*
 * Gives tests a play head that starts stopped, at 120 bpm in 4/4 at position zero. Its sample and
 * quarter-note positions move forward only while the transport is set playing.
 */
#include "support/FakePlayHead.h"

namespace katest
{
FakePlayHead::FakePlayHead()
{
    info.setBpm (120.0);
    info.setIsPlaying (false);
    info.setPpqPosition (0.0);
    info.setTimeInSamples (0);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
}

juce::Optional<juce::AudioPlayHead::PositionInfo> FakePlayHead::getPosition() const { return info; }

void FakePlayHead::advance (int numSamples, double sampleRate)
{
    if (! info.getIsPlaying())
        return;

    const double bpm = info.getBpm().orFallback (120.0);
    info.setTimeInSamples (info.getTimeInSamples().orFallback (0) + numSamples);
    // Quarter notes advanced are seconds times beats per second: 512 samples at 48 kHz and 120 bpm
    // add 512 / 48000 * 2 ≈ 0.0213.
    info.setPpqPosition (info.getPpqPosition().orFallback (0.0) + numSamples / sampleRate * bpm / 60.0);
}
} // namespace katest
