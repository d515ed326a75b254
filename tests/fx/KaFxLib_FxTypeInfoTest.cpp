/*
 * Checks the type table held by a juce::SharedResourcePointer. Every holder must see the same
 * object, and the table must be rebuilt once all holders are gone. The names, mix labels and the
 * four knob and button captions of each type must be exact strings. Captions sit in flat arrays at
 * index type * 4 + control, so the fourth control of type 14 is at 59.
 */
#include "fx/KaFxLib_FxTypeInfo.h"

#include <gtest/gtest.h>

namespace
{
TEST (KaFxLib_FxTypeInfo, OneSharedInstanceRebuiltAfterTheLastHolderGoes)
{
    std::unique_ptr<juce::SharedResourcePointer<KaFxLib_FxTypeInfo>> first (new juce::SharedResourcePointer<KaFxLib_FxTypeInfo>());
    juce::SharedResourcePointer<KaFxLib_FxTypeInfo>* second = new juce::SharedResourcePointer<KaFxLib_FxTypeInfo>();
    // While both pointers live they must resolve to one object, so the count is 2.
    EXPECT_EQ (&first->get(), &second->get());
    EXPECT_EQ (first->getReferenceCount(), 2);
    delete second;
    // Dropping the last holder frees the shared object, so the pointer below starts a fresh one
    // with a count of 1 and a filled table.
    first.reset();

    juce::SharedResourcePointer<KaFxLib_FxTypeInfo> later;
    EXPECT_EQ (later.getReferenceCount(), 1);
    EXPECT_EQ (later->typeNames[0], "Simple Delay");
}

TEST (KaFxLib_FxTypeInfo, NamesAndCaptionsAreExact)
{
    juce::SharedResourcePointer<KaFxLib_FxTypeInfo> info;
    const char* names[] = { "Simple Delay", "PingPong Delay", "Reverse Delay", "M-Tap Delay", "Chorus", "Flanger", "Comb", "Phaser", "Formant", "Tremolo/Pan", "Freq Shifter", "Reverb", "Compressor", "Gate", "EnvShaper", "Overdrive", "Bit Crusher", "Clipper" };
    for (int type = 0; type < 18; ++type)
    {
        EXPECT_EQ (info->typeNames[type], names[type]) << type;
        // Types 0 to 3 read "Mix", type 12 reads "D/w" with a lower-case w, and every other type
        // reads "D/W".
        EXPECT_EQ (info->mixLabels[type], type < 4 ? "Mix" : (type == 12 ? "D/w" : "D/W")) << type;
    }

    struct Caption
    {
        int index;
        const char* knob;
        const char* button;
    };
    const Caption captions[] = {
        { 0 * 4 + 1, "L-R Offset", "---" },
        { 1 * 4 + 3, "BP CF", "offon" },
        { 3 * 4 + 1, "TapMode", "sprd" },
        { 5 * 4 + 2, "FB", "+-" },
        { 10 * 4 + 3, "---", "---" },
        { 14 * 4 + 3, "----", "---" },
        { 14 * 4 + 0, "Attack", "+-" },
        { 16 * 4 + 1, "Bit Depth", "---" },
        { 16 * 4 + 3, "Cutoff", "lphp" },
        { 17 * 4 + 0, "Clip", "---" },
    };
    for (const auto& c : captions)
    {
        EXPECT_EQ (info->knobLabels[c.index], c.knob) << c.index;
        EXPECT_EQ (info->buttonLabels[c.index], c.button) << c.index;
    }

    // Knob captions of types 0 and 2 match, and types 12 and 13 share both knob and button
    // captions, checked control by control.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (info->knobLabels[k], info->knobLabels[2 * 4 + k]) << "types 0 and 2 share captions";
        EXPECT_EQ (info->knobLabels[12 * 4 + k], info->knobLabels[13 * 4 + k]);
        EXPECT_EQ (info->buttonLabels[12 * 4 + k], info->buttonLabels[13 * 4 + k]);
    }
}
} // namespace
