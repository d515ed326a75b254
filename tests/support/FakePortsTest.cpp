/*
 * Checks that the fake dialog port records titles, messages and patterns exactly as passed. It
 * also checks that typed scripted answers arrive only after messages are pumped, in request order.
 */
#include "support/FakePorts.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

TEST (FakePorts, RecordTextsAsGivenAndPlayBackAnswersLater)
{
    katest::FakePorts fakes;
    auto ports = fakes.ports();
    // The answers are scripted in a different order from the requests. Each request takes the
    // first answer of its own type, so the question gets true, the save chooser the file and the
    // menu 1003.
    fakes.dialogs.answers = { juce::File ("/tmp/x.kapreset"), true, 1003 };

    std::vector<juce::String> order;
    ports.dialogs.askOkCancel ({}, "Overwrite existing file?", nullptr, [&] (bool ok)
                               { order.push_back (ok ? "ok" : "cancel"); });
    ports.dialogs.chooseSaveFile ("save preset as...", juce::File ("/tmp"), "*.kapreset;*.zip;", nullptr, [&] (const juce::File& f)
                                  { order.push_back (f.getFileName()); });
    ports.dialogs.showMenu ({}, {}, [&] (int r)
                            { order.push_back (juce::String (r)); });
    // No File is left for the folder chooser, so it receives the cancel answer juce::File().
    ports.dialogs.chooseFolder ("Select Preset Folder", {}, nullptr, [&] (const juce::File& f)
                                { order.push_back (f == juce::File() ? "cancelled" : "chosen"); });
    // The message box takes no callback, so it adds nothing to `order`.
    ports.dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, "Preset folder not found", nullptr);
    EXPECT_TRUE (order.empty()) << "answers arrive on a later message";

    katest::TestProcessor::pumpMessages (20);
    EXPECT_EQ (order, (std::vector<juce::String>{ "ok", "x.kapreset", "1003", "cancelled" }));

    using Kind = katest::FakeDialogPort::Kind;
    EXPECT_EQ (fakes.dialogs.callsOf (Kind::question)[0].message, "Overwrite existing file?");
    EXPECT_EQ (fakes.dialogs.callsOf (Kind::saveChooser)[0].title, "save preset as...");
    EXPECT_EQ (fakes.dialogs.callsOf (Kind::saveChooser)[0].patterns, "*.kapreset;*.zip;");
    EXPECT_EQ (fakes.dialogs.callsOf (Kind::folderChooser)[0].title, "Select Preset Folder");
    EXPECT_EQ (fakes.dialogs.callsOf (Kind::message)[0].message, "Preset folder not found");
}
