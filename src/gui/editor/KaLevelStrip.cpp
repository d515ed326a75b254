/*
 * Sets up a level strip's shared caption, padlock button and knob colours. Derives its column
 * layout from fractions of the strip's size, each truncated to whole pixels, with sizes kept
 * non-negative.
 */
#include "KaLevelStrip.h"

#include "KaPadlockIcons.h"

namespace
{
int t (float k, int x) { return (int) (k * (float) x); }
int clamp0 (int v) { return juce::jmax (0, v); }
} // namespace

void KaLevelStrip::setUpCaption (juce::Component& parent, juce::Label& caption, juce::LookAndFeel& lookAndFeel, const juce::String& text)
{
    parent.addAndMakeVisible (caption);
    caption.setLookAndFeel (&lookAndFeel);
    caption.setText (text, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    caption.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));
}

void KaLevelStrip::setUpLockButton (juce::Component& parent, std::unique_ptr<juce::DrawableButton>& lockButton, std::unique_ptr<juce::Drawable>& openPadlock, std::unique_ptr<juce::Drawable>& closedPadlock)
{
    lockButton = std::make_unique<juce::DrawableButton> ("Lock Button", juce::DrawableButton::ImageFitted);
    parent.addAndMakeVisible (*lockButton);
    KaPadlockIcons::setUpLockButton (*lockButton, openPadlock, closedPadlock);
}

void KaLevelStrip::applyKnobColours (juce::Slider& knob, juce::Colour base)
{
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    knob.setColour (juce::Slider::textBoxOutlineColourId, base);
    knob.setColour (juce::Slider::thumbColourId, base.darker (0.1f));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
}

KaLevelStrip::Column KaLevelStrip::layoutColumn (int W, int H, float inset, float margin, float cut, float knobGap)
{
    const int y11 = t (0.11f, H), y49 = t (0.49f, H), y87 = t (0.87f, H);
    const int e = t (0.1f, H), s = t (0.09f, H);
    // The knob spans the height less two 9% margins, and its width is 90.1% of that height.
    const int kH = clamp0 (H - 2 * s), kW = t (0.901f, kH);
    const int a = t (inset, W);

    Column c;
    c.top = y11;
    c.knobHeight = kH;

    const int lW = clamp0 (clamp0 (W - 2 * t (margin, W)) - t (cut, W));
    // The caption runs from 11% to 49% of the height.
    c.captionArea = { a, juce::jmin (y11, y49), lW, clamp0 (y49 - y11) };

    const int yl = c.captionArea.getBottom() + juce::jmax (1, t (0.13f, H));
    // The lock sits at least one pixel below the caption and extends down to 87% of the height. It
    // is inset on each side by 10% of the height.
    c.lockArea = { a + e, juce::jmin (y87, yl), clamp0 (lW - 2 * e), clamp0 (y87 - yl) };

    // For W 200, H 100, inset 0.05, margin 0.1, cut 0.2 and knobGap 0.025, this gives caption {10,
    // 11, 120, 38}, lock {20, 62, 100, 25} and knob {135, 11, 73, 82}.
    c.knobArea = { a + lW + t (knobGap, W), y11, kW, kH };
    return c;
}

juce::Rectangle<int> KaLevelStrip::meterArea (const Column& c, int left, int right)
{
    // Crossed edges give width 0 at x = right instead of a negative width.
    return { juce::jmin (right, left), c.top, clamp0 (right - left), c.knobHeight };
}
