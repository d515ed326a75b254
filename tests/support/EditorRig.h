#pragma once

#include "gui/editor/KatrivexAudioProcessorEditor.h"
#include "support/FakePorts.h"
#include "support/TestProcessor.h"

namespace katest
{
/** The real editor over scripted platform ports, with its preset folder in a temporary folder. */
struct EditorRig
{
    TestProcessor tp;
    FakePorts fakes;
    juce::File presets = tp.folder.getChildFile ("presets");
    std::unique_ptr<KatrivexAudioProcessorEditor> editor;

    EditorRig()
    {
        presets.createDirectory();
        tp.processor.presetLocation = presets.getFullPathName();
        open();
    }

    /** A new window of the same plug-in. */
    void open() { editor = std::make_unique<KatrivexAudioProcessorEditor> (tp.processor, fakes.ports()); }

    static void pump (int ms = 30) { TestProcessor::pumpMessages (ms); }

    void set (const juce::String& id, float value) { tp.processor.parameterState->getParameter (id)->setValueNotifyingHost (value); }
    [[nodiscard]] float get (const juce::String& id) const { return tp.processor.parameterState->getParameter (id)->getValue(); }

    /** The texts of the messages shown so far. */
    [[nodiscard]] juce::StringArray messages() const
    {
        juce::StringArray m;
        for (const auto& c : fakes.dialogs.callsOf (FakeDialogPort::Kind::message))
            m.add (c.message);
        return m;
    }
};
} // namespace katest
