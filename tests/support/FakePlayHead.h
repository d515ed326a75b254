#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace katest
{
/** A play head whose tempo, transport and position a test sets directly. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    FakePlayHead();

    juce::Optional<PositionInfo> getPosition() const override;

    void setBpm (double bpm) { info.setBpm (bpm); }
    void setPlaying (bool playing) { info.setIsPlaying (playing); }
    void setPpqPosition (double ppq) { info.setPpqPosition (ppq); }

    /** Moves the position on by a block, as a host does while playing. */
    void advance (int numSamples, double sampleRate);

    PositionInfo info;
};
} // namespace katest
