#include "fx/kaFxLib_ReverbAllpass.h"

kaFxLib_ReverbAllpass::kaFxLib_ReverbAllpass()
{
    allocate();
}

void kaFxLib_ReverbAllpass::setLength (float seconds)
{
    lengthSeconds = seconds;
    allocate();
}

void kaFxLib_ReverbAllpass::prepare (double sampleRate)
{
    if (sampleRate != lineRate)
    {
        lineRate = sampleRate;
        allocate();
    }

    clear();
}

void kaFxLib_ReverbAllpass::allocate()
{
    const int length = juce::jmax (1, (int) (lengthSeconds * lineRate));
    if (length != delaySamples || memory == nullptr)
    {
        delaySamples = length;
        memory.allocate ((size_t) length, true);
    }

    // The first sample written is read back L samples later, so the line cycles over exactly L slots.
    start = memory.get();
    end = start + delaySamples;
    write = start;
    clear();
}

void kaFxLib_ReverbAllpass::clear() noexcept
{
    juce::FloatVectorOperations::clear (start, delaySamples);
}
