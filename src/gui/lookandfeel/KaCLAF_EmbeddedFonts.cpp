/*
 * Maps typeface names to nine embedded TrueType faces through one static table indexed by the Face
 * enum's value, reads vertical metrics straight from each face's table directory, and creates each
 * JUCE typeface lazily behind a lock.
 */
#include "KaCLAF_EmbeddedFonts.h"

#include "KaTrivexResources.h"

namespace
{
struct FaceEntry
{
    const char* key;
    const char* data;
    int size;
};

// Compared in this order; the first equal key wins.
const std::array<FaceEntry, KaCLAF_EmbeddedFonts::numFaces>& faceTable()
{
    static const std::array<FaceEntry, KaCLAF_EmbeddedFonts::numFaces> table{ {
        { "Thin", KaTrivexResources::RobotoThin_ttf, KaTrivexResources::RobotoThin_ttfSize },
        { "Light", KaTrivexResources::RobotoLight_ttf, KaTrivexResources::RobotoLight_ttfSize },
        { "Regular", KaTrivexResources::RobotoRegular_ttf, KaTrivexResources::RobotoRegular_ttfSize },
        { "Medium", KaTrivexResources::RobotoMedium_ttf, KaTrivexResources::RobotoMedium_ttfSize },
        { "Bold", KaTrivexResources::RobotoBold_ttf, KaTrivexResources::RobotoBold_ttfSize },
        { "Bold Italic", KaTrivexResources::RobotoBoldItalic_ttf, KaTrivexResources::RobotoBoldItalic_ttfSize },
        { "Black", KaTrivexResources::RobotoBlack_ttf, KaTrivexResources::RobotoBlack_ttfSize },
        { "Gloria", KaTrivexResources::LeckerliOneRegular_ttf, KaTrivexResources::LeckerliOneRegular_ttfSize },
        { "Aglaia", KaTrivexResources::KaTrivexPhoneticRegular_ttf, KaTrivexResources::KaTrivexPhoneticRegular_ttfSize },
    } };
    return table;
}

const FaceEntry& entryFor (KaCLAF_EmbeddedFonts::Face face) noexcept
{
    return faceTable()[(size_t) face];
}

// Big-endian reads from the TrueType table directory; 0 when out of range.
int readU16 (const unsigned char* d, size_t size, size_t offset) noexcept
{
    // Bytes 0x08 0x00 at the offset give 2048; an offset with fewer than two bytes left gives 0.
    return offset + 2 <= size ? (d[offset] << 8) | d[offset + 1] : 0;
}

int readS16 (const unsigned char* d, size_t size, size_t offset) noexcept
{
    // The 16 bits are reinterpreted as signed, so 0xFE0C becomes -500.
    return (int) (int16_t) (uint16_t) readU16 (d, size, offset);
}

size_t findTable (const unsigned char* d, size_t size, const char* tag) noexcept
{
    const auto numTables = (size_t) readU16 (d, size, 4);
    for (size_t i = 0; i < numTables; ++i)
    {
        // Records begin after the 12-byte offset table, 16 bytes each, with the table's 32-bit
        // offset at byte 8; a record running past the data ends the search.
        const auto record = 12 + 16 * i;
        if (record + 16 > size)
            break;
        if (std::memcmp (d + record, tag, 4) == 0)
            return (size_t) ((uint32_t) d[record + 8] << 24 | (uint32_t) d[record + 9] << 16
                             | (uint32_t) d[record + 10] << 8 | (uint32_t) d[record + 11]);
    }
    return 0;
}
} // namespace

KaCLAF_EmbeddedFonts::Face KaCLAF_EmbeddedFonts::faceForName (const juce::String& typefaceName) noexcept
{
    for (size_t i = 0; i < faceTable().size(); ++i)
        if (typefaceName == faceTable()[i].key)
            return (Face) i;

    return Face::medium;
}

const char* KaCLAF_EmbeddedFonts::keyFor (Face face) noexcept { return entryFor (face).key; }
const void* KaCLAF_EmbeddedFonts::dataFor (Face face) noexcept { return entryFor (face).data; }
size_t KaCLAF_EmbeddedFonts::dataSizeFor (Face face) noexcept { return (size_t) entryFor (face).size; }

float KaCLAF_EmbeddedFonts::fontHeightPerPoint (Face face) noexcept
{
    const auto* d = reinterpret_cast<const unsigned char*> (dataFor (face));
    const auto size = dataSizeFor (face);
    const auto head = findTable (d, size, "head");
    const auto hhea = findTable (d, size, "hhea");
    // unitsPerEm sits 18 bytes into head, ascender and descender 4 and 6 bytes into hhea; these
    // reads run before the check below, and their results are discarded when a table is not found.
    const auto unitsPerEm = readU16 (d, size, head + 18);
    const auto ascender = readS16 (d, size, hhea + 4);
    const auto descender = readS16 (d, size, hhea + 6);

    if (head == 0 || hhea == 0 || unitsPerEm <= 0 || ascender - descender <= 0)
        return 1.0f;

    // With 2048 units per em, ascender 1900 and descender -500, the result is 2400 / 2048 =
    // 1.171875.
    return (float) (ascender - descender) / (float) unitsPerEm;
}

juce::Typeface::Ptr KaCLAF_EmbeddedFonts::getTypeface (Face face)
{
    const juce::ScopedLock sl (lock);
    auto& slot = typefaces[(size_t) face];

    // Creation runs under the lock so concurrent first calls build one typeface; a null result
    // leaves the slot empty for the next call to try again.
    if (slot == nullptr)
        slot = juce::Typeface::createSystemTypefaceFor (dataFor (face), dataSizeFor (face));

    return slot;
}
