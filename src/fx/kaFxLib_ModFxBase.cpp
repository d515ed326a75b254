/*
 * Gives the chorus, flanger and comb base its delay memory and ring. lendSharedMemory asks the
 * slot's shared memory for a view and passes it to attachDelayMemory, which only records the view
 * and clears every ring pointer. resetDelayLine then fits the ring into that view and places the
 * write pointers. Until it runs, writePos stays null, so hasRing reports no line and getWriteIndex
 * returns -1.
 */
#include "fx/kaFxLib_ModFxBase.h"

#include "fx/KaFxLib_SharedDelayMemory.h"

kaFxLib_ModFxBase::kaFxLib_ModFxBase() = default;

kaFxLib_ModFxBase::~kaFxLib_ModFxBase() = default;

void kaFxLib_ModFxBase::setBpm (float bpm) noexcept
{
    kaFx_FxUnitBase::setBpm (bpm);
    deriveIncrement (processSpec.sampleRate);
}

void kaFxLib_ModFxBase::lendSharedMemory (KaFxLib_SharedDelayMemory& memory, float workingRate)
{
    juce::AudioBuffer<float> whole;
    // The view asked for is one sample longer than modulationLength; the next line hands over one
    // less, because attachDelayMemory adds that sample back into viewSize.
    memory.makeDelayView (whole, KaFxLib_SharedDelayMemory::modulationLength (workingRate) + 1);
    // Only the first two channels of the shared memory are used, whatever the memory holds.
    attachDelayMemory (whole.getArrayOfWritePointers(), juce::jmax (0, whole.getNumSamples() - 1), juce::jmin (2, whole.getNumChannels()));
}

void kaFxLib_ModFxBase::attachDelayMemory (float* const* channels, int lengthSamples, int numChannels)
{
    numChannels = juce::jlimit (0, 2, numChannels);
    // A view with no channel has size 0, so a later resetDelayLine gets a ring length of 0 and
    // leaves every pointer null.
    viewSize = numChannels > 0 ? lengthSamples + 1 : 0;
    delayView.setDataToReferTo (const_cast<float**> (channels), numChannels, viewSize);
    // No pointer into the previous memory survives a new attachment; the ring exists again only
    // after resetDelayLine.
    delayLength = 0;
    for (int ch = 0; ch < 2; ++ch)
        ringStart[ch] = ringEnd[ch] = writePos[ch] = nullptr;
}

void kaFxLib_ModFxBase::resetDelayLine (bool& stereo, int& size) noexcept
{
    size = juce::jmin (size, delayView.getNumSamples());
    delayLength = juce::jmax (0, size - 1);

    // Taps taken at another rate may lie beyond a shorter ring.
    for (auto& tap : tapInteger)
        tap = juce::jlimit (1, juce::jmax (1, delayLength - 2), tap);

    for (int ch = 0; ch < 2; ++ch)
    {
        if (size > 0 && ch < delayView.getNumChannels() && (ch == 0 || stereo))
        {
            ringStart[ch] = delayView.getWritePointer (ch);
            ringEnd[ch] = ringStart[ch] + delayLength;
            writePos[ch] = ringEnd[ch];
        }
        else
        {
            ringStart[ch] = ringEnd[ch] = writePos[ch] = nullptr;
        }
    }
}

void kaFxLib_ModFxBase::readAllPassTap (float& out, float& eta, float& state, const float* position, const float* start, int delay, int length) const noexcept
{
    out = allPassTap (eta, state, position, start, delay, length);
}

void kaFxLib_ModFxBase::sharedMemoryCleared() noexcept
{
    allPassState[0] = allPassState[1] = 0.0f;
}

void kaFxLib_ModFxBase::flushAllPassStates() noexcept
{
    // The negated test also zeroes a NaN state, because every comparison with NaN is false; states
    // below 1e-8 in size are cleared as well.
    for (auto& state : allPassState)
        if (!(std::abs (state) > 1.0e-8f))
            state = 0.0f;
}
