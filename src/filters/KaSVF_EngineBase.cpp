#include "filters/KaSVF_EngineBase.h"

KaSVF_EngineBase::KaSVF_EngineBase()
{
    squareRoot.initialise ([] (float x)
                           { return std::sqrt (x); },
                           0.0f,
                           1.0f,
                           128);
    forgetCoefficients();
}

void KaSVF_EngineBase::prepare (double newSampleRate) noexcept
{
    sampleRate = juce::jmax (1000.0f, (float) newSampleRate);
    limitHz = kasvf::cutoffLimit (sampleRate);
    reset();
}

void KaSVF_EngineBase::reset() noexcept
{
    smoothed = 0.0f;
    forgetCoefficients();
    z1[0] = z1[1] = z2[0] = z2[1] = 0.0f;
}

void KaSVF_EngineBase::updateModeGains (float m) noexcept
{
    gains = kasvf::modeGains (squareRoot, m);
}

void KaSVF_EngineBase::flushStates() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        kasvf::flush (z1[ch]);
        kasvf::flush (z2[ch]);
    }
    kasvf::flush (smoothed);
}
