/*
 * Looks each parameter ID up in the state and records every bind attempt with its control and
 * kind. Only when the ID exists does it create the matching JUCE attachment, which the binder owns
 * until unbindAll or destruction.
 */
#include "gui/KaParamBinder.h"

KaParamBinder::KaParamBinder (juce::AudioProcessorValueTreeState& parameterState)
    : state (parameterState)
{
}

KaParamBinder::~KaParamBinder() { unbindAll(); }

bool KaParamBinder::record (juce::Component& control, const juce::String& paramId, Kind kind)
{
    const bool exists = state.getParameter (paramId) != nullptr;

    // A misspelt ID: the control would silently do nothing.
    jassert (exists);

    Binding binding;
    binding.control = &control;
    binding.paramId = paramId;
    binding.kind = kind;
    // A failed lookup is still recorded, with bound false, so an audit of the panel finds the
    // misspelt ID.
    binding.bound = exists;

    // Takes a snapshot of the box's item IDs in list order; a box bound before it has items
    // records an empty list.
    if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
        for (int i = 0; i < box->getNumItems(); ++i)
            binding.itemIdsAtBind.add (box->getItemId (i));

    bindings.push_back (std::move (binding));
    return exists;
}

bool KaParamBinder::bind (juce::Slider& slider, const juce::String& paramId)
{
    // The record comes first, so the binding is logged whether or not an attachment follows.
    if (!record (slider, paramId, Kind::slider))
        return false;

    sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, paramId, slider));
    return true;
}

bool KaParamBinder::bind (juce::Button& button, const juce::String& paramId)
{
    if (!record (button, paramId, Kind::button))
        return false;

    buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, paramId, button));
    return true;
}

bool KaParamBinder::bind (juce::ComboBox& comboBox, const juce::String& paramId)
{
    if (!record (comboBox, paramId, Kind::comboBox))
        return false;

    comboBoxAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, paramId, comboBox));
    return true;
}

void KaParamBinder::unbindAll()
{
    // Only the attachments go; the bindings vector is untouched, so tests can still audit after
    // unbinding.
    sliderAttachments.clear();
    buttonAttachments.clear();
    comboBoxAttachments.clear();
}
