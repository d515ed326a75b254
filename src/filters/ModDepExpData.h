#pragma once

#include <juce_dsp/juce_dsp.h>

/** The modulation depth curve x^2.1 over 0..1 as a 256-point table, one per process, shared through
    `juce::SharedResourcePointer` by every modulation consumer. Immutable after construction, so any
    thread may read it. */
class ModDepExpData
{
public:
    ModDepExpData();

    /** x^2.1 for x clamped to 0..1, linearly interpolated between the 256 points. */
    [[nodiscard]] float curve (float x) const noexcept { return table.processSample (x); }

    juce::dsp::LookupTableTransform<float> table;

    static constexpr size_t numPoints = 256;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModDepExpData)
};
