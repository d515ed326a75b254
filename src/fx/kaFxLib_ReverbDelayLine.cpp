#include "fx/kaFxLib_ReverbDelayLine.h"

kaFxLib_ReverbDelayLine::kaFxLib_ReverbDelayLine()
{
    prepare();
}

void kaFxLib_ReverbDelayLine::prepare()
{
    const int length = juce::jmax (1, (int) (lengthSeconds * lineRate));
    if (length != delaySamples || memory == nullptr)
    {
        delaySamples = length;
        memory.allocate ((size_t) length, true);
    }

    // Cycling over exactly L slots delays every sample, the first one included, by L.
    start = memory.get();
    end = start + delaySamples;
    position = start;
    clear();
}

void kaFxLib_ReverbDelayLine::clear() noexcept
{
    juce::FloatVectorOperations::clear (start, delaySamples);
}
