#include "platform/KaDisplay.h"
#include "platform/KaJuceCallOutPort.h"
#include "platform/KaJuceClipboardPort.h"
#include "platform/KaJuceDialogPort.h"
#include "platform/KaJuceShellPort.h"
#include "support/PointerDriver.h"
#include "support/RecordingContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
#define SKIP_WITHOUT_DISPLAY()     \
    if (!kadisplay::isAvailable()) \
    GTEST_SKIP() << "needs a display (run under xvfb-run)"

/** A stub xdg-open first on PATH that appends its arguments, one per line, to a log. */
struct StubXdgOpen
{
    katest::TempFolder folder;
    juce::File log = folder.getChildFile ("xdg-open.log");
    juce::String oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    StubXdgOpen()
    {
        const auto script = folder.getChildFile ("bin/xdg-open");
        script.getParentDirectory().createDirectory();
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + log.getFullPathName() + "'\n",
                                false,
                                false,
                                "\n"); // a CR after the interpreter's name would hide it
        script.setExecutePermission (true);
        setenv ("PATH", (script.getParentDirectory().getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~StubXdgOpen() { setenv ("PATH", oldPath.toRawUTF8(), 1); }

    /** The arguments of the first run, once it has written them. */
    juce::StringArray waitForArguments() const
    {
        katest::PointerDriver::waitFor ([this]
                                        { return log.loadFileAsString().endsWith ("\n"); }, // a whole line
                                        5000);
        juce::StringArray lines;
        lines.addLines (log.loadFileAsString());
        lines.removeEmptyStrings (false);
        return lines;
    }
};

juce::AlertWindow* currentAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

juce::TextButton* buttonNamed (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

int countTextButtons (juce::Component& parent)
{
    int n = 0;
    for (auto* child : parent.getChildren())
        n += dynamic_cast<juce::TextButton*> (child) != nullptr ? 1 : 0;
    return n;
}
} // namespace

TEST (PlatformPorts, ClipboardRoundTripKeepsNonAsciiText)
{
    SKIP_WITHOUT_DISPLAY();
    KaJuceClipboardPort clipboard;
    const auto text = juce::String (juce::CharPointer_UTF8 ("<KATRIVEX name=\"Gr\xc3\xbc\xc3\x9f"
                                                            "e \xe2\x80\x94 \xe9\x9f\xb3\"/>"));
    ASSERT_TRUE (clipboard.copyText (text));
    EXPECT_EQ (clipboard.readText(), text);
    EXPECT_TRUE (clipboard.copyText ({}));
    EXPECT_EQ (clipboard.readText(), "");
}

TEST (PlatformPorts, OpeningAFolderRunsXdgOpenWithExactlyItsPath)
{
    SKIP_WITHOUT_DISPLAY();
    // The second name would run a command if the path went through a shell.
    for (const juce::String name : { "Presets", "My \"Presets\" $(touch INJECTED) `touch INJECTED`" })
    {
        StubXdgOpen stub;
        const auto folder = stub.folder.getChildFile ("data").getChildFile (name);
        ASSERT_TRUE (folder.createDirectory());

        KaJuceShellPort shell;
        ASSERT_TRUE (shell.openFolder (folder)) << name;
        EXPECT_EQ (stub.waitForArguments(), juce::StringArray (folder.getFullPathName())) << name;
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("INJECTED").exists());
        EXPECT_FALSE (folder.getChildFile ("INJECTED").exists());
    }
}

TEST (PlatformPorts, AMissingFolderIsNotOpenedAndReturnsFalse)
{
    StubXdgOpen stub;
    KaJuceShellPort shell;
    EXPECT_FALSE (shell.openFolder (stub.folder.getChildFile ("gone")));
    EXPECT_FALSE (shell.openFolder (stub.log)) << "a file is no folder";
    EXPECT_FALSE (shell.openFolder (juce::File()));
    katest::PointerDriver::pump (100);
    EXPECT_FALSE (stub.log.exists());
}

TEST (PlatformPorts, OpeningAWebAddressRunsXdgOpenWithIt)
{
    SKIP_WITHOUT_DISPLAY();
    StubXdgOpen stub;
    KaJuceShellPort shell;
    ASSERT_TRUE (shell.openWebAddress (juce::URL ("https://www.ri-revuziz.com")));
    EXPECT_EQ (stub.waitForArguments(), juce::StringArray ("https://www.ri-revuziz.com"));
    EXPECT_FALSE (shell.openWebAddress (juce::URL ("not an address")));
    EXPECT_FALSE (shell.openWebAddress (juce::URL ("file:///etc"))) << "web addresses only";
}

TEST (PlatformPorts, WarningBoxShowsItsTextWithOneOkAndDoesNotWait)
{
    SKIP_WITHOUT_DISPLAY();
    KaJuceDialogPort dialogs;
    ASSERT_TRUE (dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, "Preset folder not found", nullptr));

    auto* alert = currentAlert();
    ASSERT_NE (alert, nullptr) << "shown at once, without a modal loop";
    EXPECT_TRUE (katest::recordComponent (*alert).allText().contains ("Preset folder not found"));
    EXPECT_EQ (countTextButtons (*alert), 1);
    auto* ok = buttonNamed (*alert, "OK");
    ASSERT_NE (ok, nullptr);
    ok->triggerClick();
    EXPECT_TRUE (katest::PointerDriver::waitFor ([]
                                                 { return currentAlert() == nullptr; }));
}

TEST (PlatformPorts, QuestionBoxAnswersOkOrCancelLaterAndNotToAGoneOwner)
{
    SKIP_WITHOUT_DISPLAY();
    KaJuceDialogPort dialogs;

    struct Case
    {
        const char* button;
        bool expected;
    };
    for (const auto& c : { Case{ "OK", true }, Case{ "Cancel", false } })
    {
        int answers = 0;
        bool answer = !c.expected;
        ASSERT_TRUE (dialogs.askOkCancel ({}, "Overwrite existing file?", nullptr, [&] (bool ok)
                                          {
                                              answer = ok;
                                              ++answers; }));
        auto* alert = currentAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_TRUE (katest::recordComponent (*alert).allText().contains ("Overwrite existing file?"));
        EXPECT_EQ (answers, 0) << "the call returns before the user answers";
        buttonNamed (*alert, c.button)->triggerClick();
        EXPECT_TRUE (katest::PointerDriver::waitFor ([&]
                                                     { return answers == 1; }))
            << c.button;
        EXPECT_EQ (answer, c.expected) << c.button;
    }

    // The owner goes away while the box is open: its callback must not run.
    auto owner = std::make_unique<juce::Component>();
    bool called = false;
    dialogs.askOkCancel ({}, "Overwrite existing file?", owner.get(), [&] (bool)
                         { called = true; });
    auto* alert = currentAlert();
    ASSERT_NE (alert, nullptr);
    owner.reset();
    buttonNamed (*alert, "OK")->triggerClick();
    katest::PointerDriver::waitFor ([]
                                    { return currentAlert() == nullptr; });
    katest::PointerDriver::pump (50);
    EXPECT_FALSE (called);
}

TEST (PlatformPorts, ChoosersKeepTheirTitlesAnswerWhenClosedAndAreReleasedAfter)
{
    SKIP_WITHOUT_DISPLAY();
    katest::TempFolder temp;
    KaJuceDialogPort dialogs (false); // JUCE's own chooser window, which a test can close

    struct Case
    {
        const char* title;
        bool save;
    };
    for (const auto& c : { Case{ "Select Preset Folder", false }, Case{ "save preset as...", true } })
    {
        int answers = 0;
        juce::File chosen ("/not/answered");
        const auto onChosen = [&] (const juce::File& f)
        {
            chosen = f;
            ++answers;
        };
        ASSERT_TRUE (c.save ? dialogs.chooseSaveFile (c.title, temp.getFile(), "*.kapreset;*.zip;", nullptr, onChosen)
                            : dialogs.chooseFolder (c.title, temp.getFile(), nullptr, onChosen));
        EXPECT_EQ (dialogs.getNumOpenChoosers(), 1);

        juce::Component* window = nullptr;
        ASSERT_TRUE (katest::PointerDriver::waitFor ([&]
                                                     {
                                                         window = juce::ModalComponentManager::getInstance()->getModalComponent (0);
                                                         return window != nullptr; }));
        EXPECT_EQ (window->getName(), c.title);
        EXPECT_EQ (answers, 0);

        window->exitModalState (0); // the user cancels
        ASSERT_TRUE (katest::PointerDriver::waitFor ([&]
                                                     { return answers == 1; }))
            << c.title;
        EXPECT_EQ (chosen, juce::File()) << c.title;
        EXPECT_TRUE (katest::PointerDriver::waitFor ([&]
                                                     { return dialogs.getNumOpenChoosers() == 0; }))
            << "released after its callback";
    }
}

TEST (PlatformPorts, MenuAnswersAfterClosingAndNotToAGoneTarget)
{
    SKIP_WITHOUT_DISPLAY();
    KaJuceDialogPort dialogs;
    juce::PopupMenu menu;
    menu.addItem (1000, "Save");
    menu.addItem (1001, "Save as...");

    auto button = std::make_unique<juce::TextButton> ("menu");
    button->setBounds (100, 100, 80, 20);
    button->addToDesktop (0);
    button->setVisible (true);

    int result = -1;
    ASSERT_TRUE (dialogs.showMenu (menu, { button.get(), 200, 24, 16 }, [&] (int r)
                                   { result = r; }));
    EXPECT_EQ (result, -1) << "the call returns while the menu is open";
    katest::PointerDriver::pump (50);
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (katest::PointerDriver::waitFor ([&]
                                                 { return result == 0; }))
        << "a dismissed menu answers 0";

    bool called = false;
    ASSERT_TRUE (dialogs.showMenu (menu, { button.get(), 200, 24, 16 }, [&] (int)
                                   { called = true; }));
    button.reset(); // before any message: the menu may also close itself, answering 0, while the test is not the foreground process
    katest::PointerDriver::pump (200);
    juce::PopupMenu::dismissAllActiveMenus();
    katest::PointerDriver::pump (50);
    EXPECT_FALSE (called);
}

TEST (PlatformPorts, CallOutShowsItsContentUntilTheOwnerClosesIt)
{
    SKIP_WITHOUT_DISPLAY();
    KaJuceCallOutPort callOut;
    auto content = std::make_unique<juce::Component>();
    content->setSize (120, 80);
    juce::Component::SafePointer<juce::Component> shown (content.get());

    ASSERT_TRUE (callOut.launch (std::move (content), { 300, 300, 20, 20 }));
    ASSERT_NE (shown, nullptr);
    auto* box = shown->findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isOnDesktop());

    callOut.close (shown);
    EXPECT_TRUE (katest::PointerDriver::waitFor ([&]
                                                 { return shown == nullptr; }))
        << "the box deletes its content";
    callOut.close (nullptr);
}

// Runs only in the display-less child process started by the test below.
TEST (PlatformPortsHeadlessChild, RealPortsDoNothingAndSaySo)
{
    if (kadisplay::isAvailable())
        GTEST_SKIP() << "run by PlatformPortsHeadless without a display";

    KaJuceClipboardPort clipboard;
    EXPECT_FALSE (clipboard.copyText ("text"));
    EXPECT_EQ (clipboard.readText(), "");

    KaJuceCallOutPort callOut;
    auto content = std::make_unique<juce::Component>();
    juce::Component::SafePointer<juce::Component> watched (content.get());
    EXPECT_FALSE (callOut.launch (std::move (content), { 0, 0, 10, 10 }));
    EXPECT_EQ (watched, nullptr) << "not shown, so not kept";

    KaJuceDialogPort dialogs;
    EXPECT_FALSE (dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, "Preset folder not found", nullptr));
    int answers = 0;
    EXPECT_FALSE (dialogs.askOkCancel ({}, "Overwrite existing file?", nullptr, [&] (bool ok)
                                       { answers += ok ? 100 : 1; }));
    EXPECT_FALSE (dialogs.chooseFolder ("Select Preset Folder", {}, nullptr, [&] (const juce::File& f)
                                        { answers += f == juce::File() ? 1 : 100; }));
    EXPECT_FALSE (dialogs.showMenu ({}, {}, [&] (int r)
                                    { answers += r == 0 ? 1 : 100; }));
    EXPECT_EQ (answers, 0) << "answers come later";
    katest::PointerDriver::waitFor ([&answers]
                                    { return answers >= 3; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // room for a second answer
    EXPECT_EQ (answers, 3) << "each answered once, as cancelled";

    katest::TempFolder temp;
    KaJuceShellPort shell;
    EXPECT_FALSE (shell.openFolder (temp.getFile()));
}

TEST (PlatformPortsHeadless, RealPortsDoNothingWithoutADisplay)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray{ "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", self.getFullPathName(), "--gtest_filter=PlatformPortsHeadlessChild.*" }));
    const auto output = child.readAllProcessOutput();
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    EXPECT_FALSE (output.contains ("SKIPPED")) << output;
}
