#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The input and output strips' lock button: open and closed padlocks drawn from embedded SVG
    (512 x 512, one fill colour 0xff4b4b4b that is replaced per role). */
struct KaPadlockIcons
{
    static constexpr juce::uint32 artworkColour = 0xff4b4b4b;
    static constexpr juce::uint32 openColour = 0xff535353;
    static constexpr juce::uint32 closedColour = 0xffdddddd;

    /** The embedded SVG text of the open or the closed padlock. */
    [[nodiscard]] static juce::String svgText (bool closed);

    /** Sets up `button` as a fitted, clicking-toggles lock button without background, showing
        `open` normally and `closed` while on. The images are set only when both drawables parse
        from their SVG texts; they stay owned by the caller. Message thread. */
    static void setUpLockButton (juce::DrawableButton& button,
                                 std::unique_ptr<juce::Drawable>& open,
                                 std::unique_ptr<juce::Drawable>& closed,
                                 const juce::String& openSvg = svgText (false),
                                 const juce::String& closedSvg = svgText (true));

    static constexpr const char* tooltip = "Lock  :  toggles the lock state,  if lock is active, param values of this section will not affected by preset changes";
};
