#include "fx/KaFxLib_SharedDelayMemory.h"

void KaFxLib_SharedDelayMemory::setSize (float workingRate, int numChannels)
{
    numChannels = juce::jmax (1, numChannels);
    delayMemory.setSize (numChannels, (int) (15.0f * workingRate), false, false, true);
    reverseMemory.setSize (numChannels, (int) (4.5f * workingRate), false, false, true);
    clearAll();
}

void KaFxLib_SharedDelayMemory::makeDelayView (juce::AudioBuffer<float>& view, int length)
{
    view.setDataToReferTo (delayMemory.getArrayOfWritePointers(), delayMemory.getNumChannels(), juce::jlimit (0, getDelayLength(), length));
}

void KaFxLib_SharedDelayMemory::makeReverseView (juce::AudioBuffer<float>& view, int length)
{
    view.setDataToReferTo (reverseMemory.getArrayOfWritePointers(), reverseMemory.getNumChannels(), juce::jlimit (0, getReverseLength(), length));
}

void KaFxLib_SharedDelayMemory::clear (int delayLength, int reverseLength) noexcept
{
    // Units write through raw pointers, so the buffer's own clear() would think it is still clear and skip.
    delayLength = juce::jlimit (0, getDelayLength(), delayLength);
    reverseLength = juce::jlimit (0, getReverseLength(), reverseLength);

    for (int ch = 0; ch < delayMemory.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (delayMemory.getWritePointer (ch), delayLength);

    for (int ch = 0; ch < reverseMemory.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (reverseMemory.getWritePointer (ch), reverseLength);
}

int KaFxLib_SharedDelayMemory::delayUse (int type, float workingRate) noexcept
{
    if (type >= 0 && type <= 3)
        return delayRingLength (workingRate);

    if (type >= 4 && type <= 6)
        return modulationLength (workingRate) + 1;

    return 0;
}

int KaFxLib_SharedDelayMemory::reverseUse (int type, float workingRate) noexcept
{
    return type == 2 ? delayRingLength (workingRate) : 0;
}
