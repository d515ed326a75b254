// JUCE's own windows (a menu, an alert, a call-out box, a file chooser) closing over the editor:
// what the X server shows there afterwards, read back from the screen, is the editor's own picture.
#include "gui/editor/KaPluginMenuPanel.h"
#include "gui/editor/KaTrivex_GuiMain.h"
#include "platform/KaDisplay.h"
#include "platform/KaJuceCallOutPort.h"
#include "platform/KaJuceDialogPort.h"
#include "support/EditorRig.h"
#include "support/PointerDriver.h"
#include "support/ScreenGrab.h"

#include <gtest/gtest.h>

namespace
{
void closeModalWindow()
{
    if (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0))
        modal->exitModalState (0);
}
} // namespace

// Reads the screen, so it runs alone (see tests/CMakeLists.txt).
TEST (OnScreenEditor, AClosedPopupLeavesTheEditorsOwnPixelsBehind)
{
    if (!kadisplay::isAvailable())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    katest::PointerDriver pointer;
    pointer.moveTo ({ 0, 0 }); // off the editor, whose tooltip bar would follow it
    katest::EditorRig rig;
    auto& editor = *rig.editor;
    editor.setTopLeftPosition (40, 40);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);

    const auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    const auto area = (editor.getScreenBounds().toFloat() * scale).getSmallestIntegerContainer();
    const auto editorsOwn = [&] { return editor.createComponentSnapshot (editor.getLocalBounds(), true, scale); };
    const auto differing = [&]
    { return katest::countDifferentPixels (editorsOwn(), katest::grabScreen (area)); };
    katest::PointerDriver::waitFor ([&]
                                    { return differing() == 0; },
                                    5000);
    ASSERT_EQ (differing(), 0) << "the screen shows the editor";

    KaJuceDialogPort dialogs (false);
    KaJuceCallOutPort callOut;
    juce::Component::SafePointer<juce::Component> callOutContent;
    auto* menuButton = editor.guiMain->menuPanel->findChildWithID ("menu");
    ASSERT_NE (menuButton, nullptr);

    struct Popup
    {
        const char* name;
        std::function<void()> open, close;
    };
    const Popup popups[]{
        { "menu",
          [&]
          {
              juce::PopupMenu menu;
              for (const auto* item : { "Save", "Save as...", "Copy to Clipboard", "Paste From Clipboard", "About" })
                  menu.addItem (1, item);
              dialogs.showMenu (menu, { menuButton, 200, 24, 0 }, nullptr);
          },
          [] { juce::PopupMenu::dismissAllActiveMenus(); } },
        { "alert",
          [&] { dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, "Preset could not be saved", "A message long enough to be seen", &editor); },
          closeModalWindow },
        { "call-out box",
          [&]
          {
              auto content = std::make_unique<juce::Component>();
              content->setSize (300, 200);
              callOutContent = content.get();
              callOut.launch (std::move (content), *menuButton);
          },
          [&] { callOut.close (callOutContent); } },
        { "file chooser",
          [&] { dialogs.chooseFolder ("Set Preset Folder Location", rig.presets, &editor, nullptr); },
          closeModalWindow },
    };

    for (const auto& popup : popups)
    {
        const auto closed = editorsOwn();
        popup.open();
        // Against the picture from before: the editor's own snapshot takes in a call-out box that
        // opens inside it.
        const auto openedOver = [&]
        { return katest::countDifferentPixels (closed, katest::grabScreen (area)); };
        katest::PointerDriver::waitFor ([&]
                                        { return openedOver() > 1000; },
                                        5000);
        EXPECT_GT (openedOver(), 1000) << popup.name << " opens over the editor";

        popup.close();
        katest::PointerDriver::waitFor ([&]
                                        { return differing() < 100; },
                                        5000);
        // The corner resizer may take its hover mark when a modal window goes; a picture left
        // behind covers thousands of pixels.
        EXPECT_LT (differing(), 100) << "pixels of the closed " << popup.name << " stay";
    }
}
