#pragma once

#include "KaMPE_EnvPointsControlField.h"
#include "KaMPE_PosBar.h"

/** Frame of the envelope point field: dark background, a grid of sixteenths (the ninth line
    twice as thick) and quarters under the field, two help lines below it, and the position bar in
    the strip above it, which follows the engine's playback position: it glides 40 ms when the
    position rises and jumps when it falls (the envelope restarted). Message thread only. */
class KaMPE_EnvPanel : public kaModulator_GuiCommon
{
public:
    static constexpr int riseMilliseconds = 40;

    KaMPE_EnvPanel();
    ~KaMPE_EnvPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Moves the bar to the new position (0..1; anything else is taken as 0 or kept to 0..1). A
        disabled panel leaves the bar where it is. */
    void valueChanged (juce::Value&) override;

    /** Gives a non-null engine to the field, then follows the field's engine's position (or the
        field's fallback value while it has no engine). */
    void setEngine (KaModEngine_UnitBase* engine) override;

    juce::ValueTree& getState() override;
    void updateColours() override;
    void updateLayout() override;

    [[nodiscard]] KaMPE_EnvPointsControlField& getField() noexcept { return field; }
    [[nodiscard]] KaMPE_PosBar& getPositionBar() noexcept { return bar; }
    [[nodiscard]] juce::Value& getPositionValue() noexcept { return positionValue; }
    [[nodiscard]] const juce::Path& getGridPath() const noexcept { return gridPath; }
    [[nodiscard]] float getGridThickness() const noexcept { return gridThickness; }
    [[nodiscard]] juce::Rectangle<int> getFieldArea() const noexcept { return fieldArea; }
    [[nodiscard]] juce::Rectangle<int> getBarTarget() const noexcept { return barArea; }
    [[nodiscard]] juce::Rectangle<int> getHelpArea (int index) const noexcept { return index == 0 ? helpArea1 : helpArea2; }
    /** How long the last move of the bar takes, in ms (-1 before the first). */
    [[nodiscard]] int getLastMoveMilliseconds() const noexcept { return lastMoveMs; }
    [[nodiscard]] juce::ComponentAnimator& getAnimator() noexcept { return animator; }

private:
    juce::Path gridPath;
    float gridThickness = 1.0f;
    juce::Value positionValue;
    KaMPE_PosBar bar;
    KaMPE_EnvPointsControlField field;
    float lastPosition = 0.0f;
    juce::ComponentAnimator animator;
    juce::Rectangle<int> fieldArea, barArea;
    const juce::String helpLine1{ "add break point = right click" };
    const juce::String helpLine2{ "break point -> curve point -> delete point = right click on it" };
    juce::Rectangle<int> helpArea1, helpArea2;
    int lastMoveMs = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaMPE_EnvPanel)
};
