/*
 * Implements one envelope point. resized derives the inset drawing area, the cross path and the
 * drag limits. A plain press starts a ComponentDragger drag that the constrainer keeps inside the
 * parent. Popup presses, releases and double clicks go to the parent field. paint draws a disc for
 * a break point or a cross for a curve point, with a lighter outline while the point is hovered or
 * dragged.
 */
#include "EnvControlPoint.h"
#include "KaMPE_EnvPointsControlField.h"

EnvControlPoint::EnvControlPoint (bool isBreakPoint, float x, float y)
    : breakflag (isBreakPoint)
    , xfactor (x)
    , yfactor (y)
{
    setMouseCursor (juce::MouseCursor::NoCursor);
}

void EnvControlPoint::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void EnvControlPoint::mouseExit (const juce::MouseEvent&)
{
    // Repaints only when the point is neither under the pointer nor being dragged, which removes
    // the hover highlight.
    if (!isMouseOverOrDragging())
        repaint();
}

void EnvControlPoint::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        if (auto* field = dynamic_cast<KaMPE_EnvPointsControlField*> (getParentComponent()))
            field->mouseDown (e.getEventRelativeTo (field)); // may delete this point
        // Returns at once, so no member is touched after the field has handled the press.
        return;
    }

    // mouseDrag moves the point only while this flag is set, so a popup press never drags it.
    dragging = true;
    dragger.startDraggingComponent (this, e);
}

void EnvControlPoint::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        dragger.dragComponent (this, e, &constrainer);
}

void EnvControlPoint::mouseUp (const juce::MouseEvent&)
{
    dragging = false;

    // The released point keeps its new place, even where it overlaps another point.
    if (auto* field = dynamic_cast<KaMPE_EnvPointsControlField*> (getParentComponent()))
        field->storePointFactors (*this);
}

void EnvControlPoint::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (auto* field = getParentComponent())
        field->mouseDoubleClick (e.getEventRelativeTo (field));
}

void EnvControlPoint::paint (juce::Graphics& g)
{
    const float aw = area.getWidth();
    const bool hovered = isMouseOverOrDragging();

    if (breakflag)
    {
        if (hovered)
        {
            // Example: an 18-pixel point has a 16-pixel area and an inset of 4, so the white dot
            // is 8 by 8.
            const float inset = aw / 4.0f;
            g.setColour (juce::Colours::white);
            g.fillEllipse (area.getX() + inset, area.getY() + inset, juce::jmax (aw - aw / 2.0f, 0.0f), juce::jmax (area.getHeight() - aw / 2.0f, 0.0f));
            g.setColour (colour.brighter (0.7f).withAlpha ((juce::uint8) 0xcc));
            g.drawEllipse (area, juce::jmax (0.12f * aw, 1.0f));
        }
        else
        {
            g.setColour (colour.brighter (4.0f));
            g.fillEllipse (area);
            g.setColour (juce::Colours::black);
            g.drawEllipse (area, juce::jmax (0.15f * aw, 1.0f));
        }
        return;
    }

    const float thickness = juce::jmax (0.12f * aw, 1.0f);
    g.setColour (colour.brighter (4.0f).withAlpha ((juce::uint8) 0xcc));
    g.strokePath (cross, juce::PathStrokeType (thickness));
    if (hovered)
    {
        g.setColour (colour.brighter (0.7f).withAlpha ((juce::uint8) 0xcc));
        g.drawRect (area, thickness);
    }
}

void EnvControlPoint::resized()
{
    const int w = getWidth(), h = getHeight();
    // Inset by one pixel on each side so the outline strokes stay inside the component.
    area = { 1.0f, 1.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 2, 0) };

    cross.clear();
    cross.startNewSubPath (area.getX(), area.getCentreY());
    cross.lineTo (area.getRight(), area.getCentreY());
    cross.startNewSubPath (area.getCentreX(), area.getY());
    cross.lineTo (area.getCentreX(), area.getBottom());

    // At least 0.6 of the point stays inside the parent, which keeps its centre 0.1 of its size
    // inside. Example: 20 pixels gives 12.
    const int onScreenY = juce::roundToInt (0.6 * h), onScreenX = juce::roundToInt (0.6 * w);
    constrainer.setMinimumOnscreenAmounts (onScreenY, onScreenX, onScreenY, onScreenX);
}
