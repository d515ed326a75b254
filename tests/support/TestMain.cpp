#include "support/PointerDriver.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE's message manager and leak detectors need the framework initialised for the whole run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    katest::ignoreXErrors();
    return RUN_ALL_TESTS();
}
