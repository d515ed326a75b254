#pragma once

#include "platform/KaPlatformPorts.h"

#include <deque>
#include <memory>
#include <variant>
#include <vector>

namespace katest
{
/** Clipboard held in memory; records what was copied. */
struct FakeClipboardPort : KaClipboardPort
{
    juce::String text;
    juce::StringArray copies;

    bool copyText (const juce::String& newText) override;
    [[nodiscard]] juce::String readText() override { return text; }
};

/** Records every box, chooser and menu asked for and plays back scripted answers.

    Answers are taken from `answers` in order, each by the first request that wants its kind (bool
    for a question, juce::File for a chooser, int for a menu); a request without a scripted answer
    gets the cancel answer (false, juce::File(), 0). Like the real port, an answer arrives later on
    the message thread: pump messages to receive it. */
struct FakeDialogPort : KaDialogPort
{
    enum class Kind
    {
        message,
        question,
        folderChooser,
        saveChooser,
        menu
    };

    struct Call
    {
        Kind kind = Kind::message;
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
        juce::String title;
        juce::String message;
        juce::File startFolder;
        bool startFolderExisted = false; ///< a chooser opens inside a start folder only when it exists
        juce::String patterns;
        juce::Component* owner = nullptr;
        juce::PopupMenu menu;
        MenuPlacement placement;
    };

    using Answer = std::variant<bool, juce::File, int>;

    std::vector<Call> calls;
    std::deque<Answer> answers;

    bool showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* owner) override;
    bool askOkCancel (const juce::String& title, const juce::String& message, juce::Component* owner, std::function<void (bool)> onAnswer) override;
    bool chooseFolder (const juce::String& title, const juce::File& startFolder, juce::Component* owner, std::function<void (const juce::File&)> onChosen) override;
    bool chooseSaveFile (const juce::String& title,
                         const juce::File& startFolder,
                         const juce::String& patterns,
                         juce::Component* owner,
                         std::function<void (const juce::File&)> onChosen) override;
    bool showMenu (juce::PopupMenu menu, const MenuPlacement& placement, std::function<void (int)> onResult) override;

    /** Calls of one kind, in order. */
    [[nodiscard]] std::vector<Call> callsOf (Kind kind) const;

private:
    template <typename T>
    T take (T cancelAnswer);
};

/** Records folders and addresses; a folder "opens" when it exists, as with the real port. With
    `launcherFails` set, each opened folder's launcher reports a failure later on the message
    thread, as a real one that ends with a failure status does, and not once the fake has gone. */
struct FakeShellPort : KaShellPort
{
    juce::Array<juce::File> openedFolders;
    juce::StringArray openedAddresses;
    juce::Array<juce::File> missingFolders;
    bool launcherFails = false;

    bool openFolder (const juce::File& folder, std::function<void()> onFailed) override;
    bool openWebAddress (const juce::URL& address) override;

private:
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

/** Keeps what would be shown, so tests can reach into a call-out's content. */
struct FakeCallOutPort : KaCallOutPort
{
    struct Shown
    {
        std::unique_ptr<juce::Component> content;
        juce::Rectangle<int> screenArea; ///< the target's, when it was shown
    };

    std::vector<Shown> shown;

    bool launch (std::unique_ptr<juce::Component> content, juce::Component& target) override;
    void close (juce::Component* content) override;

    /** The content of the last open call-out, or null. */
    [[nodiscard]] juce::Component* lastContent() const { return shown.empty() ? nullptr : shown.back().content.get(); }
};

/** The four fakes together. */
struct FakePorts
{
    FakeClipboardPort clipboard;
    FakeDialogPort dialogs;
    FakeShellPort shell;
    FakeCallOutPort callOut;

    [[nodiscard]] KaPlatformPorts ports() { return { clipboard, dialogs, shell, callOut }; }
};
} // namespace katest
