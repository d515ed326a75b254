/*
 * Builds the Dual mode page. It holds two unit panels and a routing selector attached directly to
 * its parameter, plus an offset-range box and a balance slider bound through this page's binder.
 * Clicks on the routing buttons and the selector's onIndexShown callback both lead to
 * applyBalanceRule, which reads button 1. The destructor detaches both before the members go.
 * updateLayout splits the page into a header and a body with a divider between the units, resized
 * places the children from those areas, and updateColours pushes the base colour to the selector,
 * the menu, the slider and both units.
 */
#include "KaTrivex_FilterMode_Dual.h"

namespace
{
// Truncates toward zero. For example, trunc (0.85f, 200) = 170.
int trunc (float k, int x) noexcept { return (int) (k * (float) x); }
} // namespace

KaTrivex_FilterMode_Dual::KaTrivex_FilterMode_Dual (juce::AudioProcessorValueTreeState& parameterState)
    : binder (parameterState)
{
    for (int i = 0; i < 2; ++i)
        addAndMakeVisible (units.add (new KaTrivex_FilterMode_Dual_UnitPanel (parameterState, i)));

    addAndMakeVisible (routingSelector);
    routingSelector.attachParameter (parameterState, "dual_route");

    for (int i = 0; i < routingSelector.getNumButtons(); ++i)
        routingSelector.getButton (i).addListener (this);

    addAndMakeVisible (offsetRangeBox);
    offsetRangeBox.setName ("Offset Range");
    offsetRangeBox.setLookAndFeel (&menuLookAndFeel);
    offsetRangeBox.setEditableText (false);
    offsetRangeBox.setJustificationType (juce::Justification::centredLeft);
    offsetRangeBox.setScrollWheelEnabled (true);
    applyOffsetBoxColours();
    // The item IDs start at 1 because a ComboBox treats ID 0 as no selection.
    offsetRangeBox.addItem ("1 Oct", 1);
    offsetRangeBox.addItem ("2 Oct", 2);
    offsetRangeBox.addItem ("3 Oct", 3);
    binder.bind (offsetRangeBox, "dual_offset_range");

    addAndMakeVisible (balanceSlider);
    balanceSlider.setName ("Balance");
    balanceSlider.setTooltip ("mix balance of filter1/filter2");
    balanceSlider.setLookAndFeel (&balanceLookAndFeel);
    balanceSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    // With no text box, only the track and thumb are shown.
    balanceSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    applyBalanceColours();
    binder.bind (balanceSlider, "dual_route_mixbal");
    // After the attachment, which installs a double-click default of its own.
    balanceSlider.setDoubleClickReturnValue (true, 0.5);

    // Routing can change without a click (host, preset, undo): follow every index the selector shows.
    routingSelector.onIndexShown = [this] (int)
    { applyBalanceRule(); };
    // Run once so the starting routing sets the slider's state before any change arrives.
    applyBalanceRule();

    setOpaque (true);
}

KaTrivex_FilterMode_Dual::~KaTrivex_FilterMode_Dual()
{
    // The callback is cleared first so the selector cannot call into a page that is being torn
    // down.
    routingSelector.onIndexShown = nullptr;

    for (int i = 0; i < routingSelector.getNumButtons(); ++i)
        routingSelector.getButton (i).removeListener (this);
}

void KaTrivex_FilterMode_Dual::applyBalanceRule()
{
    // A lit button 1 means parallel routing, so the slider is usable. Otherwise it is disabled and
    // dimmed to 25%.
    const bool parallel = routingSelector.getButton (1).getToggleState();
    balanceSlider.setEnabled (parallel);
    balanceSlider.setAlpha (parallel ? 1.0f : 0.25f);
}

void KaTrivex_FilterMode_Dual::buttonClicked (juce::Button*)
{
    // The rule reads button 1 itself, so a click on any routing button gives the same result.
    applyBalanceRule();
}

void KaTrivex_FilterMode_Dual::applyOffsetBoxColours()
{
    offsetRangeBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
    offsetRangeBox.setColour (juce::ComboBox::textColourId, getBaseColour().brighter (0.2f));
    offsetRangeBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff606060));
}

void KaTrivex_FilterMode_Dual::applyBalanceColours()
{
    const auto base = getBaseColour();
    balanceSlider.setColour (juce::Slider::backgroundColourId, themeColour[0]);
    balanceSlider.setColour (juce::Slider::textBoxOutlineColourId, base);
    balanceSlider.setColour (juce::Slider::trackColourId, themeColour[0]);
    balanceSlider.setColour (juce::Slider::thumbColourId, base);
    balanceSlider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcfcfcf));
    balanceSlider.setColour (juce::Slider::textBoxHighlightColourId, base);
}

std::vector<const KaParamBinder*> KaTrivex_FilterMode_Dual::getBinders() const
{
    // Collects this page's binder first, then the selector's if it has one, then each unit's list
    // in unit order.
    std::vector<const KaParamBinder*> all{ &binder };

    if (auto* b = routingSelector.getBinder())
        all.push_back (b);

    for (auto* unit : units)
        for (auto* b : unit->getBinders())
            all.push_back (b);

    return all;
}

void KaTrivex_FilterMode_Dual::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);

    g.setColour (themeColour[0]);
    g.strokePath (divider, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // One font serves both captions: 72% of the routing caption's height, truncated. A 19-pixel
    // caption gives 13.
    g.setFont (KaCLAF_Base::fontWithPointHeight ("Bold", (float) trunc (0.72f, routingCaptionArea.getHeight()), juce::Font::bold));

    g.setColour (getBaseColour().brighter (0.95f).withAlpha ((juce::uint8) 0x68));
    g.fillRect (routingCaptionArea);
    g.fillRect (offsetCaptionArea);

    g.setColour (themeColour[2].darker (0.17f));
    // Each caption stays on one line and may be squeezed to 30% of its width to fit.
    g.drawFittedText ("Routing", routingCaptionArea, juce::Justification::centred, 1, 0.3f);
    g.drawFittedText ("Offset Range", offsetCaptionArea, juce::Justification::centred, 1, 0.3f);
}

void KaTrivex_FilterMode_Dual::resized()
{
    updateLayout();

    routingSelector.setBounds (routingSelectorArea);
    balanceSlider.setBounds (balanceArea);
    offsetRangeBox.setBounds (offsetBoxArea);

    for (int i = 0; i < units.size(); ++i)
        units[i]->setBounds (unitAreas[i]);
}

void KaTrivex_FilterMode_Dual::updateColours()
{
    const auto base = getBaseColour();

    routingSelector.setBaseColour (base);
    applyOffsetBoxColours();

    // The popup colours live in the shared look-and-feel, so the offset box's list follows the
    // base colour too.
    menuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, base.darker (0.6f).withAlpha ((juce::uint8) 0xcc));
    menuLookAndFeel.setColour (juce::PopupMenu::textColourId, base.brighter (0.9f).withAlpha ((juce::uint8) 0xb3));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xbb000000));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, base.brighter (0.6f).withAlpha ((juce::uint8) 0xcc));

    applyBalanceColours();

    for (auto* unit : units)
        unit->setBaseColour (base);

    repaint();
}

void KaTrivex_FilterMode_Dual::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    // The header is what remains after 85% of the height: h = 200 gives hh = 30.
    const auto hh = juce::jmax (0, h - trunc (0.85f, h));
    headerArea = { 0, 0, w, hh };
    bodyArea = { 0, hh, w, h - hh };

    // With w = 410, half = 207. The vertical divider starts 3 pixels below the header line.
    const auto half = trunc (0.5f, w) + 2;
    divider.clear();
    divider.startNewSubPath (0.0f, (float) hh);
    divider.lineTo ((float) w, (float) hh);
    divider.startNewSubPath ((float) half, (float) (hh + 3));
    divider.lineTo ((float) half, (float) h);

    // A band [a, b] of the header height.
    const auto band = [hh] (int x, int width, float a, float b)
    {
        // With hh = 30, band 0.19–0.8 gives top 5 and height 24 − 5 = 19.
        const auto top = trunc (a, hh);
        return juce::Rectangle<int> (x, top, width, trunc (b, hh) - top);
    };

    // Columns run left to right, separated by q. With w = 410: r0 = 3, c1 = 49, r1 = 58, s = 73,
    // r2 = 137, r3 = 230, c2 = 57 and r4 = 293. The offset box is 41 wide.
    const auto q = juce::jmax (1, trunc (0.015f, w));
    const auto r0 = trunc (0.009f, w), c1 = juce::jmax (0, trunc (0.12f, w));
    const auto r1 = r0 + c1 + q, s = juce::jmax (0, trunc (0.18f, w));
    const auto r2 = r1 + s + q;
    const auto r3 = r2 + s + trunc (0.05f, w), c2 = juce::jmax (0, trunc (0.14f, w));
    const auto r4 = r3 + c2 + q;

    routingCaptionArea = band (r0, c1, 0.09f, 0.55f);
    routingSelectorArea = band (r1, s, 0.19f, 0.8f);
    balanceArea = band (r2, s, 0.1f, 0.9f);
    offsetCaptionArea = band (r3, c2, 0.09f, 0.55f);
    offsetBoxArea = band (r4, juce::jmax (0, trunc (0.1f, w)), 0.19f, 0.8f);

    // Unit 2 is two pixels wider and runs past the right edge, where the page clips it.
    const auto unitH = juce::jmax (0, h - hh - 6);
    // Each unit is inset 3 pixels below the header and 3 above the bottom. With w = 410, unit 0 is
    // 201 wide at x = 3, and unit 1 is 203 wide at x = 210, ending at 413.
    unitAreas[0] = { 3, hh + 3, juce::jmax (0, half - 6), unitH };
    unitAreas[1] = { half + 3, hh + 3, juce::jmax (0, half - 4), unitH };
}
