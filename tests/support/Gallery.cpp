/*
 * Lays out captioned pictures in rows on a sheet and writes the sheet as a PNG. add appends a
 * picture to the current row, and addStates renders a component once per widget state and then
 * ends the row. compose first measures every row, then paints each cell in its place. Gallery
 * keeps a process-wide list of named builders.
 */
#include "support/Gallery.h"

namespace katest
{
namespace
{
constexpr int captionHeight = 16;
constexpr int gap = 8;
} // namespace

GallerySheet::GallerySheet (juce::String sheetName, juce::Colour cellBackground)
    : name (std::move (sheetName))
    , background (cellBackground)
{
}

void GallerySheet::add (const juce::String& caption, const juce::Image& image)
{
    // Requires `rows` to be non-empty, since back() on an empty vector is undefined.
    rows.back().push_back ({ caption, image });
}

void GallerySheet::addStates (const juce::String& caption, juce::Component& component, float scale, std::initializer_list<WidgetState> states)
{
    for (auto state : states)
        add (caption + " (" + toString (state) + ")", renderInState (component, state, scale));
    newRow();
}

void GallerySheet::newRow()
{
    // Starts a new row only when the current one holds pictures, so repeated calls never leave
    // empty rows between others.
    if (!rows.back().empty())
        rows.emplace_back();
}

int GallerySheet::getNumPictures() const
{
    int n = 0;
    for (const auto& row : rows)
        n += (int) row.size();
    return n;
}

juce::Image GallerySheet::compose() const
{
    const juce::Font captionFont (12.0f);
    int width = gap, height = gap;
    for (const auto& row : rows)
    {
        // This first pass only measures. Each cell is as wide as the larger of its image and its
        // caption plus 4 pixels, and a row is as tall as its tallest image plus the caption strip.
        int rowWidth = gap, rowHeight = 0;
        for (const auto& cell : row)
        {
            const auto w = juce::jmax (cell.image.getWidth(), juce::roundToInt (captionFont.getStringWidthFloat (cell.caption)) + 4);
            rowWidth += w + gap;
            rowHeight = juce::jmax (rowHeight, cell.image.getHeight() + captionHeight);
        }
        width = juce::jmax (width, rowWidth);
        // For example, two rows of 100-pixel-high images give a height of 8 + (116 + 8) * 2 = 256.
        height += row.empty() ? 0 : rowHeight + gap;
    }

    // The image is at least 1×1, so a sheet without pictures still makes a valid image.
    juce::Image sheetImage (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true, juce::SoftwareImageType());
    juce::Graphics g (sheetImage);
    g.fillAll (juce::Colour (0xff181818));
    g.setFont (captionFont);

    int y = gap;
    for (const auto& row : rows)
    {
        int x = gap, rowHeight = 0;
        for (const auto& cell : row)
        {
            // Recomputes the same width as the measuring pass, so each cell lands where the sheet
            // size allowed for it.
            const auto w = juce::jmax (cell.image.getWidth(), juce::roundToInt (captionFont.getStringWidthFloat (cell.caption)) + 4);
            g.setColour (background);
            // The background spans the cell's full width over the image height, so a caption wider
            // than its image leaves background showing beside the image.
            g.fillRect (x, y, w, cell.image.getHeight());
            g.drawImageAt (cell.image, x, y);
            g.setColour (juce::Colours::lightgrey);
            g.drawText (cell.caption, x, y + cell.image.getHeight(), w, captionHeight, juce::Justification::centredLeft);
            x += w + gap;
            rowHeight = juce::jmax (rowHeight, cell.image.getHeight() + captionHeight);
        }
        y += row.empty() ? 0 : rowHeight + gap;
    }
    return sheetImage;
}

juce::File GallerySheet::write() const
{
    const auto file = picturesFolder ("gallery").getChildFile (name + ".png");
    writePng (compose(), file);
    return file;
}

void Gallery::add (const juce::String& name, Builder build)
{
    // entries() hands out a const reference, so the cast is needed to append to the static list.
    const_cast<std::vector<Entry>&> (entries()).push_back ({ name, std::move (build) });
}

const std::vector<Gallery::Entry>& Gallery::entries()
{
    // A function-local static is built on first use, so an add made during static initialisation
    // finds the list ready.
    static std::vector<Entry> all;
    return all;
}
} // namespace katest
