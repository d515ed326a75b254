#include "KaTrivex_InputPanel.h"

#include "KaPadlockIcons.h"

namespace
{
int t (float k, int x) { return (int) (k * (float) x); }
int clamp0 (int v) { return juce::jmax (0, v); }
} // namespace

KaTrivex_InputPanel::KaTrivex_InputPanel (juce::AudioProcessorValueTreeState& parameterState)
    : binder (parameterState)
{
    setupKnob (levelKnob, &knobLookAndFeel, "Level", "Level  :  adjusts the input level");
    binder.bind (levelKnob, "in_lev");

    addAndMakeVisible (caption);
    caption.setLookAndFeel (&captionLookAndFeel);
    caption.setText ("Input", juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    caption.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));

    addAndMakeVisible (meterUnit);

    lockButton = std::make_unique<juce::DrawableButton> ("Lock Button", juce::DrawableButton::ImageFitted);
    addAndMakeVisible (*lockButton);
    KaPadlockIcons::setUpLockButton (*lockButton, openPadlock, closedPadlock);
    binder.bind (*lockButton, "in_lock");

    setOpaque (true);
    setBufferedToImage (true);
}

KaTrivex_InputPanel::~KaTrivex_InputPanel()
{
    binder.unbindAll();
    caption.setLookAndFeel (nullptr);
    levelKnob.setLookAndFeel (nullptr);
}

void KaTrivex_InputPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_InputPanel::resized()
{
    updateLayout();
    caption.setBounds (captionArea);
    levelKnob.setBounds (knobArea);
    meterUnit.setBounds (meterArea);
    if (lockButton != nullptr)
        lockButton->setBounds (lockArea);
}

void KaTrivex_InputPanel::updateLayout()
{
    panelArea = getLocalBounds();
    panelAreaF = panelArea.toFloat();

    const int W = getWidth(), H = getHeight();
    const int y11 = t (0.11f, H), y49 = t (0.49f, H), y87 = t (0.87f, H);
    const int e = t (0.1f, H), s = t (0.09f, H);
    const int kH = clamp0 (H - 2 * s), kW = t (0.901f, kH);
    const int a = t (0.035f, W);

    const int lW = clamp0 (clamp0 (W - 2 * t (0.013f, W)) - t (0.72f, W));
    captionArea = { a, juce::jmin (y11, y49), lW, clamp0 (y49 - y11) };

    const int yl = captionArea.getBottom() + juce::jmax (1, t (0.13f, H));
    lockArea = { a + e, juce::jmin (y87, yl), clamp0 (lW - 2 * e), clamp0 (y87 - yl) };

    knobArea = { a + lW + t (0.11f, W), y11, kW, kH };

    const int x0 = knobArea.getX() + kW + juce::jmax (1, t (0.095f, W));
    const int xr = t (0.94f, W);
    meterArea = { juce::jmin (xr, x0), y11, clamp0 (xr - x0), kH };
}

void KaTrivex_InputPanel::updateColours()
{
    const auto base = getBaseColour();
    levelKnob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    levelKnob.setColour (juce::Slider::textBoxOutlineColourId, base);
    levelKnob.setColour (juce::Slider::thumbColourId, base.darker (0.1f));
    levelKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
    meterUnit.setBaseColour (base);
    repaint();
}
