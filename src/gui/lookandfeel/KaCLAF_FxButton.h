#pragma once

#include "KaCLAF_Base.h"

/** An effect slot's two-state option buttons: a frame split by a slanted line into two halves
    with a word each ("Free" | "Sync", "LP" | "HP" ...), chosen by the caption key in the button
    text. The half of the toggle state (off left, on right) is filled. A disabled button shows
    "---" in both halves. Paths and text areas are cached for one size, shared by the buttons the
    instance draws.
*/
class KaCLAF_FxButton : public KaCLAF_Base
{
public:
    KaCLAF_FxButton() = default;
    ~KaCLAF_FxButton() override = default;

    /** Rebuilds the geometry when the size changed, then fills the active half in buttonOnColourId
        and outlines the other in buttonColourId (both outlined when disabled). No hover or press
        look. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** Both words of the key, the active one in textColourOnId and the other in textColourOffId;
        "---" twice in textColourOffId when disabled. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** Left (toggle off) and right (toggle on) word for a caption key: "offon", "lphp", "sync",
        "width", "sprd", "+-"; "---" and "---" for any other text. */
    [[nodiscard]] static std::pair<juce::String, juce::String> wordsFor (const juce::String& key);

    [[nodiscard]] juce::Rectangle<int> getCachedBounds() const noexcept { return cachedBounds; }
    [[nodiscard]] juce::Rectangle<int> getLeftTextArea() const noexcept { return leftTextArea; }
    [[nodiscard]] juce::Rectangle<int> getRightTextArea() const noexcept { return rightTextArea; }
    [[nodiscard]] const juce::Path& getLeftPath() const noexcept { return leftPath; }
    [[nodiscard]] const juce::Path& getRightPath() const noexcept { return rightPath; }
    [[nodiscard]] const juce::String& getLeftWord() const noexcept { return leftWord; }
    [[nodiscard]] const juce::String& getRightWord() const noexcept { return rightWord; }

private:
    void buildGeometry (int width, int height);

    juce::Rectangle<int> cachedBounds;
    juce::Rectangle<int> leftTextArea, rightTextArea;
    juce::Path leftPath, rightPath;
    juce::String leftWord{ "---" }, rightWord{ "---" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_FxButton)
};
