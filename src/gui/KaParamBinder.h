#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** Binds sliders, buttons and combo boxes to parameters by ID through the parameter state's
    attachments, and records every binding so that tests can audit a built panel.

    An unknown ID asserts in debug builds and is recorded as unbound instead of reaching JUCE's
    attachments, which would leave the control dead (or dereference a missing parameter).

    Destroy the binder (or call unbindAll) before the controls it bound: declare it after them. */
class KaParamBinder
{
public:
    enum class Kind
    {
        slider,
        button,
        comboBox
    };

    /** One call of bind, as made. */
    struct Binding
    {
        juce::Component* control = nullptr;
        juce::String paramId;
        Kind kind = Kind::slider;
        bool bound = false;             ///< false when the ID named no parameter
        juce::Array<int> itemIdsAtBind; ///< a combo box's item IDs when it was bound
    };

    explicit KaParamBinder (juce::AudioProcessorValueTreeState& parameterState);
    ~KaParamBinder();

    /** Attaches the control to `paramId`; false (and nothing attached) when no such parameter
        exists. A combo box needs its items before it is bound. Message thread. */
    bool bind (juce::Slider& slider, const juce::String& paramId);
    bool bind (juce::Button& button, const juce::String& paramId);
    bool bind (juce::ComboBox& comboBox, const juce::String& paramId);

    /** Destroys every attachment; the record of bindings is kept. */
    void unbindAll();

    [[nodiscard]] const std::vector<Binding>& getBindings() const { return bindings; }
    [[nodiscard]] juce::AudioProcessorValueTreeState& getParameterState() const { return state; }

private:
    bool record (juce::Component& control, const juce::String& paramId, Kind kind);

    juce::AudioProcessorValueTreeState& state;
    std::vector<Binding> bindings;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboBoxAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaParamBinder)
};
