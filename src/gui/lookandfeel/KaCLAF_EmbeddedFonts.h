#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The nine TrueType faces built into the program, chosen by typeface key, with one cached
    `juce::Typeface` per face. Held process-wide through a `juce::SharedResourcePointer` by every
    look-and-feel, so the faces are parsed once per look-and-feel population.
*/
class KaCLAF_EmbeddedFonts
{
public:
    enum class Face
    {
        thin,
        light,
        regular,
        medium,
        bold,
        boldItalic,
        black,
        gloria,
        aglaia
    };

    static constexpr int numFaces = 9;

    KaCLAF_EmbeddedFonts() = default;

    /** The face for a typeface name: exact, case-sensitive keys; any other name gives "Medium". */
    [[nodiscard]] static Face faceForName (const juce::String& typefaceName) noexcept;

    /** The key that selects `face` ("Thin" .. "Aglaia"). */
    [[nodiscard]] static const char* keyFor (Face face) noexcept;

    /** The face's TrueType data (static, never freed) and its size in bytes. */
    [[nodiscard]] static const void* dataFor (Face face) noexcept;
    [[nodiscard]] static size_t dataSizeFor (Face face) noexcept;

    /** JUCE font height per point of em for the face: (ascender - descender) / units per em, from
        its own tables. A JUCE height spans ascender to descender, not the em, so text sized by
        point height must be scaled by this. */
    [[nodiscard]] static float fontHeightPerPoint (Face face) noexcept;

    /** The face's typeface, created on first use and then shared. Thread-safe. */
    [[nodiscard]] juce::Typeface::Ptr getTypeface (Face face);

private:
    juce::CriticalSection lock;
    std::array<juce::Typeface::Ptr, numFaces> typefaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_EmbeddedFonts)
};
