#pragma once

#include "gui/editor/KaColorChangeButton.h"
#include "gui/editor/KaPluginMenuPanel.h"
#include "gui/editor/KaTrivex_FxPanelMain.h"
#include "gui/editor/KaTrivex_InputPanel.h"
#include "gui/editor/KaTrivex_ModPanelMain.h"
#include "gui/editor/KaTrivex_OutputPanel.h"
#include "gui/editor/KaTrivex_RandomizerPanel.h"
#include "gui/filter/KaTrivex_FilterPanelMain.h"
#include "gui/lookandfeel/KaCLAF_ColorButton.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"
#include "platform/KaPlatformPorts.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KatrivexAudioProcessor;

/** The panel that fills the editor: owns and places every section, paints the background, frame,
    title and information icon, and hands the user's base colour to the six sections (not to the
    menu bar or the colour button). Message thread only. */
class KaTrivex_GuiMain : public KaTrivex_GuiCommon
{
public:
    /** `baseColourText` is the settings' "basecolor" text; either listener may be null. */
    KaTrivex_GuiMain (KatrivexAudioProcessor& processor,
                      juce::Slider::Listener* sliderListener,
                      juce::Button::Listener* buttonListener,
                      const juce::String& baseColourText,
                      KaPlatformPorts platformPorts);
    ~KaTrivex_GuiMain() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout() override;
    void updateColours() override;
    /** The colour button chose a colour. */
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;

    /** "0x" + text read as 32-bit hex: every non-hex character is skipped, only the low 32 bits stay. */
    [[nodiscard]] static juce::uint32 parseBaseColour (const juce::String& text);

    /** Every binder of every section, for audits. */
    [[nodiscard]] std::vector<const KaParamBinder*> getAllBinders() const;

    struct Areas
    {
        juce::Rectangle<int> frame, filter, modArea, mod, fx, bottom, randomizer, input, output, title, colourButton, infoIcon, menuBar;
    };
    [[nodiscard]] const Areas& getAreas() const noexcept { return areas; }
    [[nodiscard]] int getTitleFontHeight() const noexcept { return titleFontHeight; }

private:
    KaCLAF_ColorButton colourButtonLookAndFeel;

public:
    std::unique_ptr<KaTrivex_FilterPanelMain> filterPanel;
    std::unique_ptr<KaTrivex_ModPanelMain> modPanel;
    std::unique_ptr<KaTrivex_FxPanelMain> fxPanel;
    std::unique_ptr<KaTrivex_InputPanel> inputPanel;
    std::unique_ptr<KaTrivex_OutputPanel> outputPanel;
    std::unique_ptr<KaTrivex_RandomizerPanel> randomizerPanel;
    std::unique_ptr<KaPluginMenuPanel> menuPanel;
    KaColorChangeButton colourButton;

private:
    juce::Value baseColourValue;
    std::unique_ptr<juce::Drawable> infoIcon;
    juce::Rectangle<int> laidOutSize;
    Areas areas;
    int titleFontHeight = 0;
    juce::Path separator1, separator2, separator3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_GuiMain)
};
