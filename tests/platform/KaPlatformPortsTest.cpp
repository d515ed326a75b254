/*
 * Tests the platform ports that wrap JUCE and the desktop: clipboard, folder and web launching
 * through xdg-open, message, question, chooser and menu dialogs, and call-out boxes. Most tests
 * need a display and skip without one. Launching is checked against a stub xdg-open placed first
 * on PATH that logs its arguments, and against scripts that fail or are killed, with NewChildren
 * checking that no child process is left behind. Dialog answers arrive later on the message
 * thread, so tests wait for them and check that a gone owner or target is never called.
 */
#include "platform/KaDisplay.h"
#include "platform/KaJuceCallOutPort.h"
#include "platform/KaJuceClipboardPort.h"
#include "platform/KaJuceDialogPort.h"
#include "platform/KaJuceShellPort.h"
#include "support/Launcher.h"
#include "support/PointerDriver.h"
#include "support/RecordingContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
// A macro rather than a function because GTEST_SKIP returns from the enclosing test body.
#define SKIP_WITHOUT_DISPLAY()     \
    if (!kadisplay::isAvailable()) \
    GTEST_SKIP() << "needs a display (run under xvfb-run)"

/** A stub xdg-open first on PATH that appends its arguments, one per line, to a log. */
struct StubXdgOpen
{
    // folder is declared before log, so it exists when log is built from it. oldPath is read at
    // construction, before the constructor body changes PATH, and the destructor restores it.
    katest::TempFolder folder;
    juce::File log = folder.getChildFile ("xdg-open.log");
    juce::String oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    StubXdgOpen()
    {
        const auto script = folder.getChildFile ("bin/xdg-open");
        script.getParentDirectory().createDirectory();
        // The script appends each argument on a line of its own to the log. A path with spaces or
        // quotes therefore arrives as one line only if it was passed as one argument.
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + log.getFullPathName() + "'\n",
                                false,
                                false,
                                "\n"); // a CR after the interpreter's name would hide it
        script.setExecutePermission (true);
        // The script's folder goes before the old PATH, so this xdg-open is found first by any
        // lookup made while the stub lives.
        setenv ("PATH", (script.getParentDirectory().getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~StubXdgOpen() { setenv ("PATH", oldPath.toRawUTF8(), 1); }

    /** The arguments of the first run, once it has written them. */
    juce::StringArray waitForArguments() const
    {
        // Waits up to 5000 ms for the log to end in a newline, so a half-written line is not read;
        // on timeout it reads whatever is there. Empty strings are dropped, so the trailing
        // newline adds no extra element.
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
    // The first modal component if it is an AlertWindow, otherwise null.
    return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

juce::TextButton* buttonNamed (juce::Component& parent, const juce::String& text)
{
    // Only direct children are searched, and the first match wins.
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
    // The text mixes ASCII with multi-byte UTF-8 characters and must come back unchanged. Copying
    // an empty string still succeeds and empties what is read back.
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
        // A fresh stub for each name, so each run writes its own log.
        StubXdgOpen stub;
        const auto folder = stub.folder.getChildFile ("data").getChildFile (name);
        ASSERT_TRUE (folder.createDirectory());

        KaJuceShellPort shell;
        ASSERT_TRUE (shell.openFolder (folder, nullptr)) << name;
        // Exactly one argument, equal to the full path, and no INJECTED file where a shell would
        // have made one.
        EXPECT_EQ (stub.waitForArguments(), juce::StringArray (folder.getFullPathName())) << name;
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("INJECTED").exists());
        EXPECT_FALSE (folder.getChildFile ("INJECTED").exists());
    }
}

TEST (PlatformPorts, AMissingFolderIsNotOpenedAndReturnsFalse)
{
    // No display check here: the port must refuse these without starting anything. A missing
    // folder, a plain file and a default File all give false, the stub never runs (no log appears)
    // and the failure callback stays unused.
    StubXdgOpen stub;
    KaJuceShellPort shell;
    int failures = 0;
    const auto onFailed = [&]
    { ++failures; };
    EXPECT_FALSE (shell.openFolder (stub.folder.getChildFile ("gone"), onFailed));
    EXPECT_FALSE (shell.openFolder (stub.log, onFailed)) << "a file is no folder";
    EXPECT_FALSE (shell.openFolder (juce::File(), onFailed));
    katest::PointerDriver::pump (100);
    EXPECT_FALSE (stub.log.exists());
    EXPECT_EQ (failures, 0) << "a missing folder is the caller's to report";
}

TEST (PlatformPorts, AFolderLauncherThatCannotStartOrFailsIsReportedAndNoneIsLeftBehind)
{
    SKIP_WITHOUT_DISPLAY();
    struct Case
    {
        const char* name;
        const char* xdgOpen; ///< script body, or null for none on PATH
        int failures;
    };
    // Each case installs a script as xdg-open, or none at all. A launcher that cannot start, exits
    // non-zero or is killed must report exactly one failure; a clean exit reports none.
    for (const auto& c : { Case{ "no xdg-open on PATH", nullptr, 1 }, Case{ "fails", "exit 4", 1 }, Case{ "killed", "kill -9 $$", 1 }, Case{ "succeeds", "exit 0", 0 } })
    {
        SCOPED_TRACE (c.name);
        const katest::LauncherPath path;
        if (c.xdgOpen != nullptr)
            path.installXdgOpen (c.xdgOpen);
        const auto folder = path.getChildFile ("Presets");
        ASSERT_TRUE (folder.createDirectory());

        const katest::NewChildren children;
        KaJuceShellPort shell;
        int failures = 0;
        // openFolder returns true once the launch is under way, even in the failing cases. The
        // outcome comes through the callback once the posted messages are delivered.
        ASSERT_TRUE (shell.openFolder (folder, [&]
                                       { ++failures; }));
        // Every child started during the call must have been reaped by now.
        EXPECT_TRUE (children.collected()) << children.now().size() << " left";
        ASSERT_TRUE (katest::deliverPostedMessages());
        EXPECT_EQ (failures, c.failures);
    }
}

TEST (PlatformPorts, ALauncherThatOutlivesItsPortIsCollectedAndReportsToNobody)
{
    SKIP_WITHOUT_DISPLAY();
    const katest::LauncherPath path;
    const auto release = path.getChildFile ("release");
    // The script waits for the release file to appear and then exits 1, so it is still running
    // when the port is destroyed.
    path.installXdgOpen ("while [ ! -e '" + release.getFullPathName() + "' ]; do /bin/sleep 0.02; done\nexit 1");
    const auto folder = path.getChildFile ("Presets");
    ASSERT_TRUE (folder.createDirectory());

    const katest::NewChildren children;
    int failures = 0;
    {
        KaJuceShellPort shell;
        ASSERT_TRUE (shell.openFolder (folder, [&]
                                       { ++failures; }));
        ASSERT_EQ (children.now().size(), 1) << "still running when its port goes";
    }
    // The script ends only after its port is gone. Its child must still be reaped, and its failure
    // must reach no callback, so failures stays 0.
    ASSERT_TRUE (release.create());
    EXPECT_TRUE (children.collected()) << children.now().size() << " left";
    ASSERT_TRUE (katest::deliverPostedMessages());
    EXPECT_EQ (failures, 0);
}

TEST (PlatformPorts, OpeningAWebAddressRunsXdgOpenWithIt)
{
    SKIP_WITHOUT_DISPLAY();
    StubXdgOpen stub;
    KaJuceShellPort shell;
    // The address reaches xdg-open as one argument; text that is no address and a file URL are
    // both refused.
    ASSERT_TRUE (shell.openWebAddress (juce::URL ("https://www.ri-revuziz.com")));
    EXPECT_EQ (stub.waitForArguments(), juce::StringArray ("https://www.ri-revuziz.com"));
    EXPECT_FALSE (shell.openWebAddress (juce::URL ("not an address")));
    EXPECT_FALSE (shell.openWebAddress (juce::URL ("file:///etc"))) << "web addresses only";
}

TEST (PlatformPorts, WarningBoxShowsItsTextWithOneOkAndDoesNotWait)
{
    SKIP_WITHOUT_DISPLAY();
    KaJuceDialogPort dialogs;
    // Empty title and no owner; the call must return with the box already showing rather than wait
    // for it to close.
    ASSERT_TRUE (dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, "Preset folder not found", nullptr));

    auto* alert = currentAlert();
    ASSERT_NE (alert, nullptr) << "shown at once, without a modal loop";
    EXPECT_TRUE (katest::recordComponent (*alert).allText().contains ("Preset folder not found"));
    // One text button, labelled OK; clicking it must take the box off the modal stack.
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
        // answer starts opposite to the expected value, so a callback that never sets it fails the
        // check.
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
    // This box has an owner component; destroying the owner before the click must stop the
    // callback.
    dialogs.askOkCancel ({}, "Overwrite existing file?", owner.get(), [&] (bool)
                         { called = true; });
    auto* alert = currentAlert();
    ASSERT_NE (alert, nullptr);
    owner.reset();
    buttonNamed (*alert, "OK")->triggerClick();
    katest::PointerDriver::waitFor ([]
                                    { return currentAlert() == nullptr; });
    // Extra message handling after the box closes, so a late-posted callback would still be
    // caught.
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
        // chosen starts as a non-empty path, so a cancelled chooser handing back an empty File is
        // visible.
        juce::File chosen ("/not/answered");
        const auto onChosen = [&] (const juce::File& f)
        {
            chosen = f;
            ++answers;
        };
        // The save chooser takes a wildcard filter. Both calls return at once, with the chooser
        // counted as open.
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
        // The port keeps the chooser until its callback has run, then lets it go.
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
    // The button is put on the desktop so the menu has an on-screen target.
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
    // The target button was destroyed while the menu was open, so neither the dismissal nor a menu
    // closing itself may reach the callback.
    EXPECT_FALSE (called);
}

namespace
{
/** A window on the desktop with a small component in it for a call-out to point at. */
struct CallOutWindow
{
    // target is declared after window, so it is destroyed first and leaves the window before the
    // window itself goes.
    juce::Component window, target;

    CallOutWindow (juce::Rectangle<int> targetBounds, int width = 500, int height = 400)
    {
        window.setSize (width, height);
        target.setBounds (targetBounds);
        window.addAndMakeVisible (target);
        window.setTopLeftPosition (100, 100);
        // Put on the desktop as a temporary window. The constructor then waits until it is showing
        // with a peer, so a call-out can locate its target on screen.
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        katest::PointerDriver::waitFor ([this]
                                        { return window.isShowing() && window.getPeer() != nullptr; });
    }
};

juce::CallOutBox* boxOf (juce::Component* content)
{
    // The call-out box is found as an ancestor of the content; null content, or content outside
    // any box, gives null.
    return content != nullptr ? content->findParentComponentOfClass<juce::CallOutBox>() : nullptr;
}
} // namespace

TEST (PlatformPorts, CallOutShowsItsContentUntilTheOwnerClosesIt)
{
    SKIP_WITHOUT_DISPLAY();
    CallOutWindow under ({ 200, 40, 20, 20 });
    KaJuceCallOutPort callOut;
    auto content = std::make_unique<juce::Component>();
    content->setSize (120, 80);
    juce::Component::SafePointer<juce::Component> shown (content.get());

    // launch takes ownership of the content; shown is a SafePointer, so the test can see when the
    // box deletes it.
    ASSERT_TRUE (callOut.launch (std::move (content), under.target));
    ASSERT_NE (shown, nullptr);
    auto* box = boxOf (shown);
    ASSERT_NE (box, nullptr);
    // A desktop window that cannot be translucent would be black around the rounded box.
    if (juce::Desktop::canUseSemiTransparentWindows())
        EXPECT_TRUE (box->isOnDesktop());
    else
        EXPECT_EQ (box->getParentComponent(), &under.window) << "inside the target's window";
    // In a 500 by 400 window with the target at 200, 40 there is room, so the content keeps its
    // 120 width, and the box runs modally.
    EXPECT_EQ (shown->getWidth(), 120) << "room enough: the content keeps its size";
    EXPECT_TRUE (box->isCurrentlyModal());

    callOut.close (shown);
    EXPECT_TRUE (katest::PointerDriver::waitFor ([&]
                                                 { return shown == nullptr; }))
        << "the box deletes its content";
    // A close with null is also accepted once nothing is open.
    callOut.close (nullptr);
}

TEST (PlatformPorts, CallOutInsideASmallWindowShrinksItsContentBesideTheTarget)
{
    SKIP_WITHOUT_DISPLAY();
    if (juce::Desktop::canUseSemiTransparentWindows())
        GTEST_SKIP() << "the box is a desktop window of its own";

    // Too low for 400 pixels of content below or beside the target.
    CallOutWindow under ({ 250, 10, 40, 20 }, 600, 350);
    KaJuceCallOutPort callOut;
    auto content = std::make_unique<juce::Component>();
    content->setSize (300, 400);
    juce::Component::SafePointer<juce::Component> shown (content.get());
    ASSERT_TRUE (callOut.launch (std::move (content), under.target));
    auto* box = boxOf (shown);
    ASSERT_NE (box, nullptr);

    // The box must stay inside the window. The 300 by 400 content is shrunk below 400 high,
    // keeping its 300 / 400 = 0.75 proportion, and placed so it does not cover the target.
    EXPECT_TRUE (under.window.getLocalBounds().contains (box->getBounds())) << box->getBounds().toString();
    EXPECT_LT (shown->getHeight(), 400);
    EXPECT_NEAR ((float) shown->getWidth() / (float) shown->getHeight(), 0.75f, 0.01f) << "proportions kept";
    EXPECT_FALSE (under.window.getLocalArea (shown, shown->getLocalBounds()).intersects (under.target.getBounds())) << "beside what it points at, not over it";

    callOut.close (shown);
    EXPECT_TRUE (katest::PointerDriver::waitFor ([&]
                                                 { return shown == nullptr; }));
}

namespace
{
/** Presses and releases Escape on the real keyboard (X test extension); false without it. */
bool pressEscape()
{
    // Both X libraries are loaded at run time, so the tests need not link against them; a missing
    // library gives false instead of a load failure.
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    auto* xtst = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr || xtst == nullptr)
        return false;
    const auto open = reinterpret_cast<void* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<int (*) (void*)> (dlsym (x11, "XCloseDisplay"));
    const auto flush = reinterpret_cast<int (*) (void*)> (dlsym (x11, "XFlush"));
    const auto keycodeOf = reinterpret_cast<unsigned char (*) (void*, unsigned long)> (dlsym (x11, "XKeysymToKeycode"));
    const auto fakeKey = reinterpret_cast<int (*) (void*, unsigned int, int, unsigned long)> (dlsym (xtst, "XTestFakeKeyEvent"));
    // Any symbol not found gives false before anything is called.
    if (open == nullptr || close == nullptr || flush == nullptr || keycodeOf == nullptr || fakeKey == nullptr)
        return false;
    // Xlib opens the display named by the environment when given a null name.
    auto* display = open (nullptr);
    if (display == nullptr)
        return false;
    const unsigned int escape = keycodeOf (display, 0xff1b);
    // A key press (1) and then a release (0) with no delay, flushed so both reach the server
    // before the connection closes.
    fakeKey (display, escape, 1, 0);
    fakeKey (display, escape, 0, 0);
    flush (display);
    close (display);
    return true;
}

// Counts the presses that reach the call-out content.
struct ClickCounter : juce::Component
{
    int downs = 0;
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
};
} // namespace

// Moves the real pointer, so it runs alone (see tests/CMakeLists.txt).
TEST (RealPointerCallOut, EscapeOrAClickBesideTheBoxClosesItAndAClickInItDoesNot)
{
    SKIP_WITHOUT_DISPLAY();
    katest::PointerDriver pointer;
    CallOutWindow under ({ 200, 40, 20, 20 });
    KaJuceCallOutPort callOut;
    // Launches fresh content, waits for it to show and then past 250 ms, beyond the box's 200 ms
    // guard. It returns a SafePointer that goes null when the box deletes the content.
    const auto open = [&]
    {
        auto content = std::make_unique<ClickCounter>();
        content->setSize (120, 80);
        juce::Component::SafePointer<ClickCounter> shown (content.get());
        EXPECT_TRUE (callOut.launch (std::move (content), under.target));
        EXPECT_TRUE (katest::PointerDriver::waitFor ([&]
                                                     { return shown != nullptr && shown->isShowing(); }));
        // A box takes no dismissal in its first 200 ms.
        const auto opened = juce::Time::getMillisecondCounter();
        katest::PointerDriver::waitFor ([&]
                                        { return juce::Time::getMillisecondCounter() - opened > 250; });
        return shown;
    };
    // Moves the real pointer, then presses and releases; false when the X test extension is
    // missing.
    const auto click = [&] (juce::Point<int> at)
    {
        pointer.moveTo (at);
        return pointer.press() && pointer.release();
    };

    // A call-out closes itself while another application is in front: a user clicks in the window first.
    if (!click (under.window.getScreenBounds().getBottomRight() - juce::Point<int> (10, 10)))
        GTEST_SKIP() << "needs the X test extension";
    ASSERT_TRUE (katest::PointerDriver::waitFor ([]
                                                 { return juce::Process::isForegroundProcess(); }));

    auto shown = open();
    ASSERT_NE (shown, nullptr);
    // A click at the box's centre reaches the content, counted once, and leaves the box open.
    click (shown->getScreenBounds().getCentre());
    ASSERT_TRUE (katest::PointerDriver::waitFor ([&]
                                                 { return shown != nullptr && shown->downs == 1; }))
        << "a click in the box reaches its content and leaves it open";
    ASSERT_TRUE (pressEscape());
    EXPECT_TRUE (katest::PointerDriver::waitFor ([&]
                                                 { return shown == nullptr; }))
        << "Escape closes the box";

    shown = open();
    ASSERT_NE (shown, nullptr);
    // The window's bottom-right corner, 10 pixels in, is far from the target at 200, 40, and the
    // test expects it to lie outside the box.
    click (under.window.getScreenBounds().getBottomRight() - juce::Point<int> (10, 10));
    EXPECT_TRUE (katest::PointerDriver::waitFor ([&]
                                                 { return shown == nullptr; }))
        << "a click beside the box closes it";
}

// Runs only in the display-less child process started by the test below.
TEST (PlatformPortsHeadlessChild, RealPortsDoNothingAndSaySo)
{
    // With a display this test only skips; the parent below fails it if it did.
    if (kadisplay::isAvailable())
        GTEST_SKIP() << "run by PlatformPortsHeadless without a display";

    KaJuceClipboardPort clipboard;
    // Each real port declines without a display. The clipboard refuses text and reads back empty,
    // and the call-out refuses and deletes its content instead of keeping it.
    EXPECT_FALSE (clipboard.copyText ("text"));
    EXPECT_EQ (clipboard.readText(), "");

    KaJuceCallOutPort callOut;
    juce::Component target;
    auto content = std::make_unique<juce::Component>();
    juce::Component::SafePointer<juce::Component> watched (content.get());
    EXPECT_FALSE (callOut.launch (std::move (content), target));
    EXPECT_EQ (watched, nullptr) << "not shown, so not kept";

    KaJuceDialogPort dialogs;
    EXPECT_FALSE (dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, "Preset folder not found", nullptr));
    int answers = 0;
    // A cancelled answer adds 1 and any other adds 100, so a total of 3 means each callback ran
    // once and as cancelled. showMessage has no callback and adds nothing.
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
    int failures = 0;
    // openFolder still returns true, but the failure has been reported once by the time it
    // returns.
    EXPECT_TRUE (shell.openFolder (temp.getFile(), [&]
                                   { ++failures; }));
    EXPECT_EQ (failures, 1) << "nothing can show the folder";
}

TEST (PlatformPortsHeadless, RealPortsDoNothingWithoutADisplay)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess child;
    // The test binary reruns itself with DISPLAY and WAYLAND_DISPLAY removed, filtered to the
    // child suite.
    ASSERT_TRUE (child.start (juce::StringArray{ "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", self.getFullPathName(), "--gtest_filter=PlatformPortsHeadlessChild.*" }));
    const auto output = child.readAllProcessOutput();
    // Exit code 0, one passed test and no SKIPPED in the output; a skip would mean the child still
    // found a display.
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    EXPECT_FALSE (output.contains ("SKIPPED")) << output;
}
