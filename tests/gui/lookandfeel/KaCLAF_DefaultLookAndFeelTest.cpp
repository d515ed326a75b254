/*
 * Tests for KaCLAF_DefaultLookAndFeel, the object each editor holds to register its look-and-feel
 * as JUCE's default. They check four things: the first live registration owns the default, the
 * default passes to a survivor when its owner closes, the framework default comes back when none
 * remain, and typeface lookups by name follow each of these changes.
 */
#include "gui/lookandfeel/KaCLAF_DefaultLookAndFeel.h"
#include "gui/lookandfeel/KaCLAF_Trivex_Main.h"

#include <gtest/gtest.h>

namespace
{
// What an editor does with its default instance: build it, register it, drop both on close.
struct EditorStandIn
{
    KaCLAF_Trivex_Main lookAndFeel;
    // Declared after lookAndFeel, so it is destroyed first and never refers to a destroyed
    // look-and-feel.
    KaCLAF_DefaultLookAndFeel installed{ lookAndFeel };
};

juce::LookAndFeel* currentDefault() { return &juce::LookAndFeel::getDefaultLookAndFeel(); }

juce::String resolvedFamily (const juce::String& typefaceName)
{
    // Resolves the name through juce::Font, which asks the current default look-and-feel for the
    // typeface, and reports the family it gets back.
    return juce::Font (typefaceName, 14.0f, juce::Font::plain).getTypefacePtr()->getName();
}
} // namespace

TEST (KaCLAF_DefaultLookAndFeel, SurvivingEditorKeepsTheDefaultAndTheLastSetsNone)
{
    // The test starts from no registrations so that the counts below are exact. A registration
    // left behind by an earlier test fails here.
    ASSERT_EQ (KaCLAF_DefaultLookAndFeel::getNumRegistered(), 0);
    auto* frameworkDefault = currentDefault();

    auto first = std::make_unique<EditorStandIn>();
    EXPECT_EQ (currentDefault(), &first->lookAndFeel);

    auto second = std::make_unique<EditorStandIn>();
    EXPECT_EQ (currentDefault(), &first->lookAndFeel) << "the first live editor keeps it";
    EXPECT_EQ (KaCLAF_DefaultLookAndFeel::getNumRegistered(), 2);

    first.reset();
    EXPECT_EQ (currentDefault(), &second->lookAndFeel) << "passes to the surviving editor";
    EXPECT_EQ (KaCLAF_DefaultLookAndFeel::getInstalled(), &second->lookAndFeel);

    auto third = std::make_unique<EditorStandIn>();
    EXPECT_EQ (currentDefault(), &second->lookAndFeel);
    third.reset();
    EXPECT_EQ (currentDefault(), &second->lookAndFeel) << "closing a non-default editor changes nothing";

    second.reset();
    EXPECT_EQ (KaCLAF_DefaultLookAndFeel::getInstalled(), nullptr);
    EXPECT_NE (currentDefault(), nullptr);
    EXPECT_EQ (currentDefault(), frameworkDefault) << "the framework's own default is back";
    EXPECT_EQ (dynamic_cast<KaCLAF_Base*> (currentDefault()), nullptr);
}

TEST (KaCLAF_DefaultLookAndFeel, TypefacesResolvedBeforeFollowEveryChange)
{
    // A wrapper may resolve a face before any editor opens; JUCE caches it by name.
    EXPECT_NE (resolvedFamily ("Gloria"), "Leckerli One");

    {
        EditorStandIn editor;
        EXPECT_EQ (resolvedFamily ("Gloria"), "Leckerli One");
        {
            EditorStandIn another;
            EXPECT_EQ (resolvedFamily ("Gloria"), "Leckerli One");
        }
        EXPECT_EQ (resolvedFamily ("Gloria"), "Leckerli One") << "still served after the other editor closed";
    }
    // Leaving the last scope must also drop the embedded face that was resolved by name.
    EXPECT_NE (resolvedFamily ("Gloria"), "Leckerli One") << "no stale embedded face once all editors are gone";
}

TEST (KaCLAF_DefaultLookAndFeel, FirstClosedWhileSecondOpenKeepsEmbeddedFaces)
{
    auto first = std::make_unique<EditorStandIn>();
    auto second = std::make_unique<EditorStandIn>();
    EXPECT_EQ (resolvedFamily ("Bold"), "Roboto");
    first.reset();
    EXPECT_EQ (resolvedFamily ("Gloria"), "Leckerli One");
    // The style check shows that the surviving editor serves the Bold face itself, not just some
    // face of that family.
    EXPECT_EQ (juce::Font ("Bold", 14.0f, 0).getTypefacePtr()->getStyle(), "Bold");
    second.reset();
}
