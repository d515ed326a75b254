#pragma once

#include "KaCLAF_Base.h"

/** The menu bar's buttons: a filled rectangle with a thin inner frame that brightens under the
    mouse and an inner area that fills while pressed. "<" and ">" are drawn as triangles, "Undo" and
    "Redo" as curved-arrow icons, any other text in "Bold". Rectangles and triangles are cached for
    one button size, shared by every button the instance draws and rebuilt when the size changes.
*/
class KaCLAF_MenuButton : public KaCLAF_Base
{
public:
    KaCLAF_MenuButton() = default;
    ~KaCLAF_MenuButton() override = default;

    /** Background, frames and, for "<" and ">", the triangle; rebuilds the geometry when the
        button's size differs from the cached one. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** The undo/redo icon or the text in the text area the background paint built; nothing for
        "<" and ">". Follows the button's own down state and mouse-over, not the flags. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** Raw icon outline in JUCE path data form: 701 bytes of commands and two zero bytes. */
    struct IconData
    {
        const void* data = nullptr;
        size_t numBytes = 0;
    };

    [[nodiscard]] static IconData undoIconData() noexcept;
    [[nodiscard]] static IconData redoIconData() noexcept;

    /** The icon outline for "Undo" or "Redo" in its own 8 x 6 box. */
    [[nodiscard]] static juce::Path loadIcon (bool redo);

    [[nodiscard]] int getCachedWidth() const noexcept { return cachedWidth; }
    [[nodiscard]] int getCachedHeight() const noexcept { return cachedHeight; }
    [[nodiscard]] juce::Rectangle<int> getFullBounds() const noexcept { return fullBounds; }
    [[nodiscard]] juce::Rectangle<int> getInnerBounds() const noexcept { return innerBounds; }
    [[nodiscard]] juce::Rectangle<int> getTextArea() const noexcept { return textArea; }
    [[nodiscard]] const juce::Path& getLeftArrowPath() const noexcept { return leftArrowPath; }
    [[nodiscard]] const juce::Path& getRightArrowPath() const noexcept { return rightArrowPath; }

private:
    void buildGeometry (int width, int height);

    int cachedWidth = 0, cachedHeight = 0;
    juce::Rectangle<int> fullBounds, innerBounds, textArea;
    juce::Path leftArrowPath, rightArrowPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_MenuButton)
};
