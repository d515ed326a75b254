/*
 * Builds two meter bars and registers both with a dedicated highest-priority time-slice thread
 * that runs their analysis. Lays the bars out side by side over a background fill.
 */
#include "KaLevelMeterUnit.h"

#include "gui/lookandfeel/KaLiveRegionCache.h"

KaLevelMeterUnit::KaLevelMeterUnit()
{
    meterThread = std::make_unique<juce::TimeSliceThread> ("Meter Thread");

    for (auto* meter : { &leftMeter, &rightMeter })
    {
        addAndMakeVisible (meter);
        meter->setInterceptsMouseClicks (false, false);
        meter->setOpaque (true);
        meter->setBufferedToImage (true);
        KaLiveRegionCache::markLive (*meter);
    }

    meterThread->addTimeSliceClient (&leftMeter);
    meterThread->addTimeSliceClient (&rightMeter);
    meterThread->startThread (juce::Thread::Priority::highest);

    setOpaque (true);
    KaLiveRegionCache::install (*this);
}

KaLevelMeterUnit::~KaLevelMeterUnit()
{
    // Stopped in the body, before any member is destroyed, so no time slice runs on a bar being
    // torn down.
    meterThread->stopThread (threadStopTimeoutMs);
    meterThread.reset();
}

void KaLevelMeterUnit::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaLevelMeterUnit::resized()
{
    const int cw = juce::jmax (0, getWidth() - 2);
    const int ch = juce::jmax (0, getHeight() - 2);
    // Both bars are cw - d wide and the right one starts at d + 1: width 102 gives cw 100 and d
    // 53, so the bars are 47 wide at x 1 and 54, with a 6-pixel gap of background.
    const int d = (int) (0.53f * (float) cw);

    leftMeter.setBounds (1, 1, juce::jmax (0, cw - d), ch);
    rightMeter.setBounds (d + 1, 1, juce::jmax (0, cw - d), ch);
}

void KaLevelMeterUnit::updateColours()
{
    const auto base = getBaseColour();

    for (auto* meter : { &leftMeter, &rightMeter })
        meter->setBandColours (base.darker (0.55f), base.brighter (0.1f), base.brighter (0.99f));
}
