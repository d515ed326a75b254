// The editor's call-out boxes (the colour selector, the step waveform popup) as the X server shows
// them: outside the rounded box, where the box paints nothing, the screen shows the editor.
#include "gui/editor/KaTrivex_GuiMain.h"
#include "gui/step/MultiSlider_MouseCover.h"
#include "platform/KaDisplay.h"
#include "platform/KaJuceCallOutPort.h"
#include "support/EditorRig.h"
#include "support/GuiRender.h"
#include "support/PointerDriver.h"
#include "support/ScreenGrab.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
// Looks only at the topmost modal component (index 0). A call-out box that is no longer showing
// counts as closed.
juce::CallOutBox* openCallOut()
{
    if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::ModalComponentManager::getInstance()->getModalComponent (0)))
        return box->isShowing() ? box : nullptr;
    return nullptr;
}

/** The screen over `area` (logical pixels) once two reads in a row agree. */
juce::Image settledScreen (juce::Rectangle<int> area)
{
    // Maps the logical area to physical screen pixels. For example, (10, 10, 5, 5) at scale 1.5
    // becomes (15, 15, 7.5, 7.5), whose smallest integer container is (15, 15, 8, 8). The result
    // of waitFor is ignored, so if the screen never settles the last grab is returned anyway.
    const auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    const auto physical = (area.toFloat() * scale).getSmallestIntegerContainer();
    juce::Image last = katest::grabScreen (physical), now;
    katest::PointerDriver::waitFor ([&]
                                    {
                                        now = katest::grabScreen (physical);
                                        const bool same = katest::countDifferentPixels (now, last) == 0;
                                        last = now;
                                        return same; });
    return now;
}

// Writes a colour without its alpha, for failure messages.
juce::String describe (juce::Colour c) { return c.toDisplayString (false); }
} // namespace

// Reads the screen, so it runs alone (see tests/CMakeLists.txt).
TEST (OnScreenEditor, CallOutBoxesShowTheEditorAroundTheirRoundedOutline)
{
    if (!kadisplay::isAvailable())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    if (juce::Desktop::canUseSemiTransparentWindows())
        GTEST_SKIP() << "translucent windows show whatever lies beneath the box";

    katest::PointerDriver pointer;
    pointer.moveTo ({ 0, 0 }); // off the editor, whose tooltip bar would follow it
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // Used to map logical positions into the physically sized grabs and snapshots.
    const auto pixelScale = juce::Desktop::getInstance().getGlobalScaleFactor();

    for (const float scale : { 0.5f, 1.0f, 2.0f })
    {
        katest::EditorRig rig;
        KaJuceCallOutPort callOut;
        // The rig's editor is dropped before a new one is built with the real call-out port, so
        // the processor has one editor at a time.
        rig.editor.reset();
        // Set before construction, so the new editor opens at this window scale.
        rig.tp.processor.windowScale = scale;
        rig.editor = std::make_unique<KatrivexAudioProcessorEditor> (rig.tp.processor, KaPlatformPorts{ rig.fakes.clipboard, rig.fakes.dialogs, rig.fakes.shell, callOut });
        auto& editor = *rig.editor;
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);

        // Switching m1_typ to 1 shows the step editor. The test then waits up to 5000 ms for a
        // showing MultiSlider_MouseCover.
        auto* typ = rig.tp.processor.parameterState->getParameter ("m1_typ");
        typ->setValueNotifyingHost (typ->convertTo0to1 (1.0f)); // the step LFO's editor
        MultiSlider_MouseCover* steps = nullptr;
        ASSERT_TRUE (katest::PointerDriver::waitFor ([&]
                                                     { return (steps = katest::findShowing<MultiSlider_MouseCover> (editor)) != nullptr; },
                                                     5000));

        // One call-out to test: a name for the trace, the component to centre on screen, and how
        // to open the box.
        struct PopOut
        {
            const char* name;
            juce::Component& target;
            std::function<void()> open;
        };
        const auto clickColourSwatch = [&]
        { editor.guiMain->colourButton.triggerClick(); };
        // A popup click at the centre of the third step (index 2).
        const auto popupClickThirdStep = [&]
        { katest::SyntheticMouse (*steps).popupClick (steps->getStepRect (2).getCentre().toFloat()); };
        const PopOut popOuts[]{
            { "colour selector", editor.guiMain->colourButton, clickColourSwatch },
            { "waveform popup", *steps->getStepSlider (2), popupClickThirdStep },
        };

        for (const auto& popOut : popOuts)
        {
            SCOPED_TRACE (juce::String (popOut.name) + " at editor scale " + juce::String (scale));

            // The target in the middle of the screen, so that its box is on the screen at every scale.
            editor.setTopLeftPosition (screen.getCentre() - editor.getLocalArea (&popOut.target, popOut.target.getLocalBounds()).getCentre());
            editor.repaint(); // what was off the screen before, whether or not the server asks for it
            // The part of the editor's window that lies on the screen. Every comparison is limited
            // to it.
            const auto shown = editor.getScreenBounds().getIntersection (screen);
            // The editor's own picture of a screen area, taken in editor coordinates at the
            // screen's pixel scale so that it lines up with a grab.
            const auto editorsOwn = [&] (juce::Rectangle<int> screenArea)
            { return editor.createComponentSnapshot (screenArea - editor.getScreenPosition(), true, pixelScale); };
            // The corner resizer may take its hover mark when a box goes; a box left behind covers
            // thousands of pixels.
            const auto screenShowsTheEditor = [&]
            { return katest::countDifferentPixels (editorsOwn (shown), settledScreen (shown)) < 100; };
            ASSERT_TRUE (katest::PointerDriver::waitFor (screenShowsTheEditor, 5000))
                << "the screen shows the editor";

            popOut.open();
            juce::CallOutBox* box = nullptr;
            ASSERT_TRUE (katest::PointerDriver::waitFor ([&]
                                                         { return (box = openCallOut()) != nullptr; }));
            // Both bounds are read while the box is open, for use after it closes.
            const auto boxArea = box->getScreenBounds();
            const auto contentArea = box->getChildComponent (0)->getScreenBounds();
            // The box counts as drawn once its content area differs from the editor in more pixels
            // than the area is wide.
            ASSERT_TRUE (katest::PointerDriver::waitFor ([&]
                                                         { return katest::countDifferentPixels (editorsOwn (contentArea), settledScreen (contentArea)) > contentArea.getWidth(); }))
                << "the box is drawn";
            const auto withBox = settledScreen (boxArea);

            // Closes the box through the port, passing the box's content component.
            callOut.close (box->getChildComponent (0));
            ASSERT_TRUE (katest::PointerDriver::waitFor ([&]
                                                         { return openCallOut() == nullptr && screenShowsTheEditor(); },
                                                         5000))
                << "the closed box leaves the editor's own picture";
            // What the editor itself draws beneath the box, taken after the box has gone.
            const auto beneath = editorsOwn (shown);

            EXPECT_TRUE (editor.getScreenBounds().contains (boxArea)) << "the box " << boxArea.toString() << " lies on the editor " << editor.getScreenBounds().toString();

            // Corner squares well clear of the outline's drop shadow.
            const int c = 4, w = boxArea.getWidth(), h = boxArea.getHeight();
            for (const auto corner : { juce::Point<int> (0, 0), { w - c, 0 }, { 0, h - c }, { w - c, h - c } })
            {
                int differing = 0;
                juce::String example;
                for (int y = corner.y; y < corner.y + c; ++y)
                    for (int x = corner.x; x < corner.x + c; ++x)
                    {
                        // withBox starts at the box's top-left, so box-relative x and y only need
                        // scaling to physical pixels.
                        const auto onScreen = withBox.getPixelAt (juce::roundToInt ((float) x * pixelScale), juce::roundToInt ((float) y * pixelScale));
                        // The same pixel relative to the shown part of the editor. For example, a
                        // box at (500, 300) over shown at (400, 250) puts corner (0, 0) at (100,
                        // 50).
                        const auto at = boxArea.getPosition() + juce::Point<int> (x, y) - shown.getPosition();
                        const bool onEditor = shown.withZeroOrigin().contains (at);
                        const auto editors = onEditor ? beneath.getPixelAt (juce::roundToInt ((float) at.x * pixelScale), juce::roundToInt ((float) at.y * pixelScale)) : juce::Colour();
                        // A pixel fails if it lies beyond the editor or differs from it by more
                        // than tolerance 6. Only the first failing pixel of each corner is
                        // described.
                        if (!onEditor || !katest::coloursNear (onScreen, editors, 6))
                            if (differing++ == 0)
                                example = "the screen shows " + describe (onScreen) + (onEditor ? ", the editor is " + describe (editors) : juce::String (", beyond the editor"));
                    }
                EXPECT_EQ (differing, 0) << "corner at " << corner.toString() << " of the box: " << example;
            }
        }
    }
}
