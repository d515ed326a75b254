#include "support/Gallery.h"

#include <gtest/gtest.h>

// Writes every registered sheet to <build>/gui-pictures/gallery/ for people to look at.
TEST (GuiGallery, WritesEverySheet)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    ASSERT_FALSE (katest::Gallery::entries().empty());
    for (const auto& entry : katest::Gallery::entries())
    {
        katest::GallerySheet sheet (entry.name);
        entry.build (sheet);
        EXPECT_GT (sheet.getNumPictures(), 0) << entry.name;
        const auto file = sheet.write();
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        EXPECT_GT (file.getSize(), 0) << file.getFullPathName();
    }
}
