#pragma once

#include "gui/KaParamBinder.h"
#include "gui/lookandfeel/KaCLAF_FlatButton.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"

#include <functional>
#include <memory>

/** A stepped parameter shown as a group of radio text buttons. The parameter is bound to a hidden
    slider (never a child) whose value, truncated, is the index of the lit button: the selector
    mirrors the slider into the buttons without notifying anyone, and a click into the slider, so
    the owner's button listeners only ever see clicks. Message thread only.

    Subclasses give the captions, colours, paint and layout. */
class KaTrivex_SelectorButtonBase : public KaTrivex_GuiCommon
{
public:
    ~KaTrivex_SelectorButtonBase() override;

    /** Binds the hidden slider to `paramId` (replacing an earlier binding) and lights the button
        of its value. */
    void attachParameter (juce::AudioProcessorValueTreeState& parameterState, const juce::String& paramId);

    /** Lights the button of the hidden slider's value and makes it current, even when it already
        is; a value outside the buttons' indices changes nothing. */
    void mirrorSlider();

    /** Index of the lit button (0 before any binding). */
    [[nodiscard]] int getCurrentIndex() const noexcept { return currentIndex; }

    [[nodiscard]] int getNumButtons() const noexcept { return buttons.size(); }
    [[nodiscard]] juce::TextButton& getButton (int index) const { return *buttons[index]; }
    [[nodiscard]] juce::Rectangle<int> getButtonArea (int index) const { return buttonAreas[index]; }
    [[nodiscard]] juce::Slider& getCtrlSlider() noexcept { return ctrlSlider; }

    /** The binding of the last attachParameter call (null before the first). */
    [[nodiscard]] KaParamBinder* getBinder() const noexcept { return binder.get(); }

    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

protected:
    /** Builds one radio button per caption and the hidden slider named `sliderName`. */
    KaTrivex_SelectorButtonBase (const juce::StringArray& captions, const juce::String& sliderName);

    /** Sets the four button colours on every button. */
    void setButtonColours (juce::Colour buttonOff, juce::Colour textOff, juce::Colour buttonOn, juce::Colour textOn);

    /** Sets the on-state colours only. */
    void setOnColours (juce::Colour buttonOn, juce::Colour textOn);

    void setTooltips (const juce::StringArray& tooltips);

    /** Lays the buttons out in a centred row: inset `margin`, button width `buttonWidth`, `gap`
        between them, narrowed where the row would leave the panel. */
    void layoutRow (int margin, int buttonWidth, int gap);

    /** Whether a slider value equal to the current index lights its button again. */
    virtual bool relightsCurrentIndex() const { return false; }

    /** Called with the current index after a mirrored value in range or any click. */
    virtual void indexShown (int) {}

    KaCLAF_FlatButton buttonLookAndFeel;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Slider ctrlSlider;
    std::unique_ptr<KaParamBinder> binder;
    int currentIndex = 0;
    juce::Array<juce::Rectangle<int>> buttonAreas;
    const juce::StringArray captions;

private:
    [[nodiscard]] bool isButtonIndex (int index) const noexcept { return index >= 0 && index < buttons.size(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaTrivex_SelectorButtonBase)
};
