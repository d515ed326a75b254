#include "support/GuiRender.h"
#include "support/PointerDriver.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
/** Every test lays out its text afresh, whatever look-and-feel an earlier test's editor installed. */
struct FreshTextLayouts : testing::EmptyTestEventListener
{
    void OnTestStart (const testing::TestInfo&) override { katest::forgetTextLayouts(); }
};
} // namespace

// JUCE's message manager and leak detectors need the framework initialised for the whole run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    katest::ignoreXErrors();
    testing::UnitTest::GetInstance()->listeners().Append (new FreshTextLayouts);
    return RUN_ALL_TESTS();
}
