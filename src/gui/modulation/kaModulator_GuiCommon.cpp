#include "kaModulator_GuiCommon.h"

void kaModulator_GuiCommon::setBaseColour (const juce::Colour& colour)
{
    themeColour[baseColourIndex] = colour;
    updateColours();
}

KaDialogPort::MenuPlacement kaModulator_GuiCommon::getMenuPlacement()
{
    auto* top = getTopLevelComponent();
    KaDialogPort::MenuPlacement placement;
    placement.target = this;
    placement.minimumWidth = juce::roundToInt ((float) top->getWidth() * menuWidthFactor);
    placement.standardItemHeight = juce::roundToInt ((float) top->getHeight() * menuItemHeightFactor);
    placement.maximumColumns = maximumMenuColumns;
    return placement;
}

bool kaModulator_GuiCommon::showPopupMenu (KaDialogPort& dialogs, juce::PopupMenu menu, std::function<void (int result)> onResult)
{
    return dialogs.showMenu (std::move (menu), getMenuPlacement(), std::move (onResult));
}

double kaModulator_GuiCommon::CenterSnapSlider::snapValue (double attemptedValue, DragMode)
{
    if (attemptedValue > (double) 0.48f && attemptedValue < (double) 0.52f)
        return 0.5;

    return attemptedValue;
}
