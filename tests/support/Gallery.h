#pragma once

#include "support/GuiRender.h"

#include <functional>
#include <vector>

namespace katest
{
/** One PNG sheet of pictures, laid out in captioned rows, for people to look at. */
class GallerySheet
{
public:
    explicit GallerySheet (juce::String sheetName, juce::Colour cellBackground = juce::Colour (0xff2f3337));

    /** Adds a captioned picture to the current row. */
    void add (const juce::String& caption, const juce::Image& image);

    /** Adds one picture of `component` per state to the current row, captioned "caption (state)",
        and starts a new row. */
    void addStates (const juce::String& caption,
                    juce::Component& component,
                    float scale = 2.0f,
                    std::initializer_list<WidgetState> states = { WidgetState::rest, WidgetState::hover, WidgetState::pressed, WidgetState::disabled });

    /** Ends the current row. */
    void newRow();

    [[nodiscard]] const juce::String& getName() const { return name; }
    [[nodiscard]] int getNumPictures() const;

    /** The whole sheet as one image. */
    [[nodiscard]] juce::Image compose() const;

    /** Writes the sheet to <build>/gui-pictures/gallery/<name>.png and returns the file. */
    juce::File write() const;

private:
    struct Cell
    {
        juce::String caption;
        juce::Image image;
    };

    juce::String name;
    juce::Colour background;
    std::vector<std::vector<Cell>> rows{ {} };
};

/** Sheets registered by test files; the gallery test writes every one. */
struct Gallery
{
    using Builder = std::function<void (GallerySheet&)>;

    struct Entry
    {
        juce::String name;
        Builder build;
    };

    static void add (const juce::String& name, Builder build);
    [[nodiscard]] static const std::vector<Entry>& entries();
};

/** Static registration helper for KATEST_GALLERY_SHEET. */
struct GalleryRegistration
{
    GalleryRegistration (const char* name, Gallery::Builder build) { Gallery::add (name, std::move (build)); }
};
} // namespace katest

/** Defines a gallery sheet: KATEST_GALLERY_SHEET (FlatButtons) { sheet.addStates (...); } */
#define KATEST_GALLERY_SHEET(sheetName)                                                                              \
    static void galleryBuild_##sheetName (katest::GallerySheet& sheet);                                              \
    static const katest::GalleryRegistration galleryRegistration_##sheetName (#sheetName, galleryBuild_##sheetName); \
    static void galleryBuild_##sheetName (katest::GallerySheet& sheet)
