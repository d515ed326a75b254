#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shares JUCE's one process-wide default look-and-feel between the editors that are open at the
    same time (a host may open several instances). The first live editor's instance becomes the
    default; when the editor whose instance is the default closes while others remain, a surviving
    editor's instance takes over; the last one to close sets none. JUCE's typeface cache is cleared
    after every change, so typefaces resolved before (a wrapper resolves some before any editor
    opens) follow the new default. Message thread only.
*/
class KaCLAF_DefaultLookAndFeel
{
public:
    /** Registers `lookAndFeel` for as long as this object lives. */
    explicit KaCLAF_DefaultLookAndFeel (juce::LookAndFeel& lookAndFeel);
    ~KaCLAF_DefaultLookAndFeel();

    /** Number of live registrations in the process. */
    [[nodiscard]] static int getNumRegistered();

    /** The registered look-and-feel that is currently JUCE's default, or nullptr. */
    [[nodiscard]] static juce::LookAndFeel* getInstalled();

private:
    juce::LookAndFeel& registered;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_DefaultLookAndFeel)
};
