/*
 * Shared helpers for the modulation panels: storing the base colour and re-deriving colours,
 * setting up rotary knobs and their base-derived colours, sizing popup menus from the top-level
 * window, and a slider that snaps to centre. showPopupMenu builds its placement at call time, so
 * menus follow the window's current size.
 */
#include "kaModulator_GuiCommon.h"

void kaModulator_GuiCommon::setBaseColour (const juce::Colour& colour)
{
    themeColour[baseColourIndex] = colour;
    updateColours();
}

void kaModulator_GuiCommon::setupRotaryKnob (juce::Slider& knob, juce::LookAndFeel& knobLookAndFeel, const juce::String& name, const juce::String& tooltip)
{
    addAndMakeVisible (knob);
    knob.setName (name);
    knob.setTooltip (tooltip);
    knob.setLookAndFeel (&knobLookAndFeel);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // Angles run clockwise from twelve o'clock, so 1.3pi to 2.7pi sweeps 1.4pi (252 degrees) and
    // leaves the gap centred at the bottom.
    knob.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setOpaque (true);
    knob.setBufferedToImage (true);
}

void kaModulator_GuiCommon::applyKnobColours (juce::Slider& knob)
{
    const auto base = getBaseColour();
    // The alpha bytes 0x3f, 0xbf and 0xb3 give about 25, 75 and 70 percent opacity.
    knob.setColour (juce::Slider::textBoxOutlineColourId, base.withAlpha ((juce::uint8) 0x3f));
    knob.setColour (juce::Slider::trackColourId, base.brighter (0.2f));
    knob.setColour (juce::Slider::textBoxTextColourId, base.withAlpha ((juce::uint8) 0xbf));
    knob.setColour (juce::Slider::textBoxHighlightColourId, base.withAlpha ((juce::uint8) 0xb3));
}

KaDialogPort::MenuPlacement kaModulator_GuiCommon::getMenuPlacement (juce::Component& target)
{
    // With no parent this is the panel itself, so a panel that is not attached sizes its menus
    // from its own bounds.
    auto* top = getTopLevelComponent();
    KaDialogPort::MenuPlacement placement;
    placement.target = &target;
    placement.minimumWidth = juce::roundToInt ((float) top->getWidth() * menuWidthFactor);
    // For example, 800 x 500 gives a minimum width of 104 and an item height of 25.
    placement.standardItemHeight = juce::roundToInt ((float) top->getHeight() * menuItemHeightFactor);
    placement.maximumColumns = maximumMenuColumns;
    return placement;
}

bool kaModulator_GuiCommon::showPopupMenu (KaDialogPort& dialogs, juce::PopupMenu menu, juce::Component& target, std::function<void (int result)> onResult)
{
    return dialogs.showMenu (std::move (menu), getMenuPlacement (target), std::move (onResult));
}

double kaModulator_GuiCommon::CenterSnapSlider::snapValue (double attemptedValue, DragMode)
{
    if (attemptedValue > (double) 0.48f && attemptedValue < (double) 0.52f)
        return 0.5;

    return attemptedValue;
}
