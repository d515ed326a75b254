#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// A plug-in must not block its host's message thread. The build permits modal loops only so that
// tests can pump messages; product code reaches boxes, choosers and menus through KaDialogPort.
TEST (NoModalLoops, ProductCodeCallsNoBlockingBoxChooserOrMenu)
{
    const auto sources = juce::File (KATRIVEX_TEST_DATA_DIR).getSiblingFile ("src");
    ASSERT_TRUE (sources.isDirectory()) << sources.getFullPathName();

    // Calls that run a modal loop, or do so when handed no callback.
    const juce::StringArray forbidden{ "runModalLoop", "browseFor", "showMessageBox (", "showMessageBox(", "showOkCancelBox", "showYesNoBox", "showYesNoCancelBox", "showNativeDialogBox", "AlertWindow::show (", "NativeMessageBox::show (", "showModalDialog", ".show (", ".show(", "->show (", "->show(", "showAt (", ".showAt(" };

    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (sources, true, "*.cpp;*.h", juce::File::findFiles))
    {
        juce::StringArray lines;
        lines.addLines (entry.getFile().loadFileAsString());

        for (int i = 0; i < lines.size(); ++i)
            for (const auto& call : forbidden)
                if (lines[i].contains (call))
                    found.add (entry.getFile().getRelativePathFrom (sources) + ":" + juce::String (i + 1) + ": " + lines[i].trim());
    }

    EXPECT_TRUE (found.isEmpty()) << found.joinIntoString ("\n");
}
