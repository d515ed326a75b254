#include "support/Gallery.h"

#include <gtest/gtest.h>

// Writes every registered sheet to <build>/gui-pictures/gallery/ for people to look at.
TEST (GuiGallery, WritesEverySheet)
{
    ASSERT_FALSE (katest::Gallery::entries().empty());
    for (const auto& entry : katest::Gallery::entries())
    {
        // One default per sheet: a sheet that opens and closes an editor leaves JUCE's own default
        // behind, and every later sheet would draw its text in a system face.
        const katest::ScopedDefaultLookAndFeel embedded;

        katest::GallerySheet sheet (entry.name);
        entry.build (sheet);
        EXPECT_GT (sheet.getNumPictures(), 0) << entry.name;
        const auto file = sheet.write();
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        EXPECT_GT (file.getSize(), 0) << file.getFullPathName();
    }
}
