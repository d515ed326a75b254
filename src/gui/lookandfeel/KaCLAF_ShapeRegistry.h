#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

/** Process-wide table of named path builders: the step shapes "0".."12" of the step editors and the
    wave icons of the wave buttons. Built by the first look-and-feel and freed by the last (it is held
    through a `juce::SharedResourcePointer`); never changed after construction, so readers need no lock.
*/
struct KaCLAF_ShapeRegistry
{
    /** Appends one open sub-path for a step at `level` (0 bottom .. 1 top) inside `cell`. */
    using StepShapeBuilder = void (*) (juce::Path& out, const float& level, const juce::Rectangle<int>& cell);

    /** Replaces `out` by one open sub-path picturing a wave in `area`; may change `strokeWidth`. */
    using WaveIconBuilder = void (*) (juce::Path& out, const juce::Rectangle<float>& area, float& strokeWidth);

    KaCLAF_ShapeRegistry();
    ~KaCLAF_ShapeRegistry();

    /** The step-shape builder stored under `key` (case-sensitive), or nullptr; never inserts. */
    [[nodiscard]] StepShapeBuilder findStepShape (const juce::String& key) const;

    /** The wave-icon builder stored under `key` (case-sensitive), or nullptr; never inserts. */
    [[nodiscard]] WaveIconBuilder findWaveIcon (const juce::String& key) const;

    /** Appends the step shape `key` to `out`; an unknown key leaves `out` as it is. True when drawn. */
    bool appendStepShape (const juce::String& key, juce::Path& out, float level, const juce::Rectangle<int>& cell) const;

    /** Builds the wave icon `key` into `out`; an unknown key leaves `out` and the width alone. True when built. */
    bool buildWaveIcon (const juce::String& key, juce::Path& out, const juce::Rectangle<float>& area, float& strokeWidth) const;

    std::map<juce::String, StepShapeBuilder> stepShapes;
    std::map<juce::String, WaveIconBuilder> waveIcons;

    static void makeStepShape0 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape1 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape2 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape3 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape4 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape5 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape6 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape7 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape8 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape9 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape10 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape11 (juce::Path&, const float&, const juce::Rectangle<int>&);
    static void makeStepShape12 (juce::Path&, const float&, const juce::Rectangle<int>&);

    static void makeWaveIconSin (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconSinRev (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconTri (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconTriRev (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconUp (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconUpC1 (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconUpC2 (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconDown (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconDownC1 (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconDownC2 (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconRectUp (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconRectDown (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconBias (juce::Path&, const juce::Rectangle<float>&, float&);
    static void makeWaveIconRnd (juce::Path&, const juce::Rectangle<float>&, float&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_ShapeRegistry)
};
