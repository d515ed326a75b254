#pragma once

#include "gui/lookandfeel/KaModule_CLAF_UnitPanel.h"
#include "gui/lookandfeel/KaTrivex_CommonColor.h"
#include "platform/KaDialogPort.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KaModEngine_UnitBase;

/** Base of every panel and widget of the modulation editors: a component that is also an async
    updater, a timer and a slider, button, combo-box and value listener, carrying the panel's
    eight theme colours (entry 4 is the base colour).

    Its virtual operations are the one interface through which the modulation section drives a
    source editor. The section calls them in this order: construction; `attachToState` once;
    when the editor window opens `connectEngineValue`, `connectLfoValue`, `setEngine`, `setState`
    and `setPresetFolder`; `setBaseColour` whenever the slot's colours change; `getState`,
    `getPresetFolder` and `randomiseOrReset` at any later time. Every default does nothing,
    except that `getState` returns `panelState` (invalid unless a panel fills it) and
    `getPresetFolder` an empty string.

    By convention a panel's `resized` calls `updateLayout` first (which stores (0, 0, w, h) in
    `layoutBounds`/`layoutBoundsF`) and then places its children. Message thread only. */
class kaModulator_GuiCommon : public juce::Component
    , public juce::AsyncUpdater
    , public juce::Timer
    , public juce::Slider::Listener
    , public juce::Button::Listener
    , public juce::ComboBox::Listener
    , public juce::Value::Listener
    , public KaTrivex_CommonColor
{
public:
    kaModulator_GuiCommon() = default;
    ~kaModulator_GuiCommon() override = default;

    void timerCallback() override {}
    void sliderValueChanged (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void valueChanged (juce::Value&) override {}

    /** Stores `colour` as theme colour 4 and calls `updateColours`, even when it is unchanged. */
    virtual void setBaseColour (const juce::Colour& colour);

    /** Binds the editor's controls to "m" + (unitIndex + 1) + its suffixes (unit 0 or 1). */
    virtual void attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex) { juce::ignoreUnused (parameterState, unitIndex); }

    /** The engine's display value (phase, step, level or position) that the editor shows. */
    virtual void connectEngineValue (juce::Value& engineValue) { juce::ignoreUnused (engineValue); }

    /** The LFO engine's second display value, the random wave's level. */
    virtual void connectLfoValue (juce::Value& lfoValue) { juce::ignoreUnused (lfoValue); }

    /** The slot's modulation engine (may be null); only the envelope editor uses it. */
    virtual void setEngine (KaModEngine_UnitBase* engine) { juce::ignoreUnused (engine); }

    /** The editor's own state tree; the default is `panelState`, invalid unless a panel fills it. */
    virtual juce::ValueTree& getState() { return panelState; }

    /** Takes over an editor-state tree; an invalid tree should change nothing. */
    virtual void setState (const juce::ValueTree& state) { juce::ignoreUnused (state); }

    /** 0 randomises, 1 resets; other values do nothing. */
    virtual void randomiseOrReset (int action) { juce::ignoreUnused (action); }

    /** Folder of the editor's preset menu; the default keeps none and returns an empty string. */
    virtual void setPresetFolder (juce::String folder) { juce::ignoreUnused (folder); }
    [[nodiscard]] virtual juce::String getPresetFolder() { return {}; }

    void handleAsyncUpdate() override {}

    /** Re-derives the children's colour IDs from the current base colour (never from an earlier
        derived colour) and passes the base colour on to sub-panels. */
    virtual void updateColours() {}

    /** Computes the children's rectangles, first storing (0, 0, width, height) in `layoutBounds`
        and `layoutBoundsF`. */
    virtual void updateLayout() {}

    /** Placement of this panel's popup menus: at `target` (the button that opens the menu),
        minimum width and standard item height as this panel's top-level component's width x
        `menuWidthFactor` and height x `menuItemHeightFactor` (rounded), at most 16 columns.
        1198 x 711 gives 156 and 36. */
    [[nodiscard]] KaDialogPort::MenuPlacement getMenuPlacement (juce::Component& target);

    /** Shows `menu` at `target` through `dialogs` with `getMenuPlacement`; `onResult` gets the
        chosen item ID, 0 when dismissed, after the menu has closed (never from inside this call). */
    bool showPopupMenu (KaDialogPort& dialogs, juce::PopupMenu menu, juce::Component& target, std::function<void (int result)> onResult);

    [[nodiscard]] juce::Rectangle<int> getLayoutBounds() const noexcept { return layoutBounds; }
    [[nodiscard]] juce::Rectangle<float> getLayoutBoundsF() const noexcept { return layoutBoundsF; }

    static constexpr int maximumMenuColumns = 16;

    /** A slider that snaps to 0.5 strictly between 0.48f and 0.52f (the float bounds, compared as
        doubles); the drag mode plays no part. */
    class CenterSnapSlider : public juce::Slider
    {
    public:
        CenterSnapSlider() = default;
        double snapValue (double attemptedValue, DragMode dragMode) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CenterSnapSlider)
    };

protected:
    /** Makes `knob` a visible, opaque, buffered rotary child drawn by `knobLookAndFeel`: name,
        tooltip, drag without text box, angles 1.3pi..2.7pi and range 0..1 (the parameter's, also
        before binding). Colours are the caller's. */
    void setupRotaryKnob (juce::Slider& knob, juce::LookAndFeel& knobLookAndFeel, const juce::String& name, const juce::String& tooltip);

    /** The knob colour IDs every modulator knob derives from the current base colour. */
    void applyKnobColours (juce::Slider& knob);

    juce::Rectangle<int> layoutBounds;
    juce::Rectangle<float> layoutBoundsF;
    float menuWidthFactor = 0.13f;
    float menuItemHeightFactor = 0.05f;
    juce::ValueTree panelState;

private:
    // Every modulator panel carries its own menu look, though nothing is drawn with it.
    KaModule_CLAF_UnitPanel unitPanelLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (kaModulator_GuiCommon)
};
