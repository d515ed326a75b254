#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Message boxes, file choosers and popup menus that never block the message thread: each call
    returns at once and its answer arrives later through the callback, on the message thread.

    `owner` is the component a box or menu belongs to (may be null). When the owner is deleted
    before the answer arrives, the answer is dropped, so callbacks may safely refer to it. */
class KaDialogPort
{
public:
    /** Where and how a popup menu appears: the juce::PopupMenu::Options the editor's menus use. */
    struct MenuPlacement
    {
        juce::Component* target = nullptr; ///< menu appears at this component, which also owns it
        int minimumWidth = 0;
        int standardItemHeight = 0;
        int maximumColumns = 0; ///< 0: JUCE's default
    };

    virtual ~KaDialogPort() = default;

    /** A box with `icon`, `title`, `message` and one button "OK". Does not wait for the user.
        False when nothing could be shown. */
    virtual bool showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* owner) = 0;

    /** A box with a question icon and the buttons "OK" and "Cancel"; `onAnswer` gets true for
        "OK". Without a display it answers false. */
    virtual bool askOkCancel (const juce::String& title, const juce::String& message, juce::Component* owner, std::function<void (bool ok)> onAnswer) = 0;

    /** A folder chooser (open mode, folders only) starting at `startFolder`; `onChosen` gets the
        folder, or juce::File() when the user cancels. */
    virtual bool chooseFolder (const juce::String& title, const juce::File& startFolder, juce::Component* owner, std::function<void (const juce::File&)> onChosen) = 0;

    /** A save chooser (files only, warning before overwriting) starting at `startFolder` and
        showing `patterns` ("*.kapreset;*.zip;"); `onChosen` gets the file, or juce::File() when
        the user cancels. */
    virtual bool chooseSaveFile (const juce::String& title,
                                 const juce::File& startFolder,
                                 const juce::String& patterns,
                                 juce::Component* owner,
                                 std::function<void (const juce::File&)> onChosen) = 0;

    /** Shows `menu` as placed; `onResult` gets the chosen item's ID, 0 when dismissed, after the
        menu has closed. */
    virtual bool showMenu (juce::PopupMenu menu, const MenuPlacement& placement, std::function<void (int result)> onResult) = 0;
};
