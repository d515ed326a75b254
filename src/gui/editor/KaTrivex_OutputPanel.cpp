#include "KaTrivex_OutputPanel.h"

#include "KaPadlockIcons.h"

namespace
{
int t (float k, int x) { return (int) (k * (float) x); }
int clamp0 (int v) { return juce::jmax (0, v); }
} // namespace

KaTrivex_OutputPanel::KaTrivex_OutputPanel (juce::AudioProcessorValueTreeState& parameterState)
    : binder (parameterState)
{
    setupKnob (levelKnob, &knobLookAndFeel, "Level", "Level  :  adjusts the main output level");
    binder.bind (levelKnob, "out_lev");

    const auto toggleFace = themeColour[2].darker (0.11f);
    const std::pair<juce::TextButton*, const char*> toggles[]{
        { &limiterButton, "Limiter  :  toggles the limiter on/off stateio" },
        { &bypassButton, "Bypass  :  toggles the bypass state" },
    };
    for (auto [button, tip] : toggles)
    {
        addAndMakeVisible (*button);
        button->setButtonText (button == &limiterButton ? "Limiter" : "Bypass");
        button->setLookAndFeel (&toggleLookAndFeel);
        button->setClickingTogglesState (true);
        button->setTooltip (tip);
        button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                   | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
        button->setColour (juce::TextButton::buttonOnColourId, toggleFace);
        button->setColour (juce::TextButton::buttonColourId, toggleFace);
        button->setColour (juce::TextButton::textColourOnId, getBaseColour().brighter (0.1f));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    }
    binder.bind (limiterButton, "out_lim");
    binder.bind (bypassButton, "out_byp");

    addAndMakeVisible (caption);
    caption.setLookAndFeel (&captionLookAndFeel);
    caption.setText ("Output", juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    caption.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));

    addAndMakeVisible (meterUnit);

    lockButton = std::make_unique<juce::DrawableButton> ("Lock Button", juce::DrawableButton::ImageFitted);
    addAndMakeVisible (*lockButton);
    KaPadlockIcons::setUpLockButton (*lockButton, openPadlock, closedPadlock);
    binder.bind (*lockButton, "out_lock");

    setOpaque (true);
    setBufferedToImage (true);
}

KaTrivex_OutputPanel::~KaTrivex_OutputPanel()
{
    binder.unbindAll();
    caption.setLookAndFeel (nullptr);
    levelKnob.setLookAndFeel (nullptr);
    limiterButton.setLookAndFeel (nullptr);
    bypassButton.setLookAndFeel (nullptr);
}

void KaTrivex_OutputPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_OutputPanel::resized()
{
    updateLayout();
    caption.setBounds (captionArea);
    levelKnob.setBounds (knobArea);
    limiterButton.setBounds (limiterArea);
    bypassButton.setBounds (bypassArea);
    meterUnit.setBounds (meterArea);
    if (lockButton != nullptr)
        lockButton->setBounds (lockArea);
}

void KaTrivex_OutputPanel::updateLayout()
{
    panelArea = getLocalBounds();
    panelAreaF = panelArea.toFloat();

    const int W = getWidth(), H = getHeight();
    const int y11 = t (0.11f, H), y49 = t (0.49f, H), y87 = t (0.87f, H);
    const int e = t (0.1f, H), s = t (0.09f, H);
    const int kH = clamp0 (H - 2 * s), kW = t (0.901f, kH);
    const int a = t (0.026f, W);

    const int lW = clamp0 (clamp0 (W - 2 * t (0.005f, W)) - t (0.78f, W));
    captionArea = { a, juce::jmin (y11, y49), lW, clamp0 (y49 - y11) };

    const int yl = captionArea.getBottom() + juce::jmax (1, t (0.13f, H));
    lockArea = { a + e, juce::jmin (y87, yl), clamp0 (lW - 2 * e), clamp0 (y87 - yl) };

    knobArea = { a + lW + t (0.059f, W), y11, kW, kH };

    const int cx = knobArea.getX() + kW + juce::jmax (1, t (0.07f, W));
    const int cy = t (0.02f, H);
    const int cW = t (0.215f, W);
    const int cH = clamp0 (H - 2 * cy);
    const int q = t (0.35f, cH), p = t (0.1f, cH), d = t (0.01f, cH);
    const int y0 = cy + t (0.5f, (cH - p) - 2 * q);
    const int bx = cx + t (0.06f, cW);
    const int bW = clamp0 (cW - 2 * t (0.06f, cW));
    const int bH = clamp0 (q - 2 * d);
    limiterArea = { bx, y0 + d, bW, bH };
    bypassArea = { bx, y0 + d + q + p, bW, bH };

    const int x0 = cx + cW + juce::jmax (1, t (0.051f, W));
    const int xr = t (0.96f, W);
    meterArea = { juce::jmin (xr, x0), y11, clamp0 (xr - x0), kH };
}

void KaTrivex_OutputPanel::updateColours()
{
    const auto base = getBaseColour();
    for (auto* button : { &limiterButton, &bypassButton })
        button->setColour (juce::TextButton::textColourOnId, base.brighter (0.35f));

    levelKnob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    levelKnob.setColour (juce::Slider::textBoxOutlineColourId, base);
    levelKnob.setColour (juce::Slider::thumbColourId, base.darker (0.1f));
    levelKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
    meterUnit.setBaseColour (base);
    repaint();
}
