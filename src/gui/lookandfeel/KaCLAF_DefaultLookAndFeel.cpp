/*
 * Keeps a process-wide list of registered look-and-feels and which one is JUCE's default. Each
 * registration object adds itself on construction and removes itself on destruction, handing the
 * default to the oldest remaining registration.
 */
#include "KaCLAF_DefaultLookAndFeel.h"

namespace
{
struct Registry
{
    juce::Array<juce::LookAndFeel*> live; // in order of registration
    juce::LookAndFeel* installed = nullptr;
};

Registry& registry()
{
    static Registry r;
    return r;
}

void install (juce::LookAndFeel* lookAndFeel)
{
    auto& r = registry();
    // Skipping a repeat install avoids a needless typeface cache clear.
    if (r.installed == lookAndFeel)
        return;

    r.installed = lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel);
    juce::Typeface::clearTypefaceCache();
}
} // namespace

KaCLAF_DefaultLookAndFeel::KaCLAF_DefaultLookAndFeel (juce::LookAndFeel& lookAndFeel)
    : registered (lookAndFeel)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& r = registry();
    r.live.add (&registered);

    if (r.installed == nullptr)
        install (&registered);
}

KaCLAF_DefaultLookAndFeel::~KaCLAF_DefaultLookAndFeel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& r = registry();
    r.live.removeFirstMatchingValue (&registered);

    // With A then B registered and A installed, destroying A installs B; destroying B then
    // installs nullptr.
    if (r.installed == &registered)
        install (r.live.isEmpty() ? nullptr : r.live.getFirst());
}

int KaCLAF_DefaultLookAndFeel::getNumRegistered() { return registry().live.size(); }

juce::LookAndFeel* KaCLAF_DefaultLookAndFeel::getInstalled() { return registry().installed; }
