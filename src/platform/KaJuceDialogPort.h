#pragma once

#include "platform/KaDialogPort.h"

#include <memory>
#include <vector>

/** KaDialogPort over JUCE's alert windows, file choosers and asynchronous popup menus.

    Each juce::FileChooser is owned here until its callback has run; destroying the port closes
    any chooser still open without calling back. */
class KaJuceDialogPort : public KaDialogPort
{
public:
    /** `nativeChoosers` false uses JUCE's own chooser window even where a native one exists. */
    explicit KaJuceDialogPort (bool nativeChoosers = true);
    ~KaJuceDialogPort() override;

    bool showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* owner) override;
    bool askOkCancel (const juce::String& title, const juce::String& message, juce::Component* owner, std::function<void (bool ok)> onAnswer) override;
    bool chooseFolder (const juce::String& title, const juce::File& startFolder, juce::Component* owner, std::function<void (const juce::File&)> onChosen) override;
    bool chooseSaveFile (const juce::String& title,
                         const juce::File& startFolder,
                         const juce::String& patterns,
                         juce::Component* owner,
                         std::function<void (const juce::File&)> onChosen) override;
    bool showMenu (juce::PopupMenu menu, const MenuPlacement& placement, std::function<void (int result)> onResult) override;

    /** Number of choosers still waiting for the user. */
    [[nodiscard]] int getNumOpenChoosers() const { return (int) choosers.size(); }

private:
    bool launchChooser (std::unique_ptr<juce::FileChooser> chooser, int flags, juce::Component* owner, std::function<void (const juce::File&)> onChosen);
    void release (juce::FileChooser* chooser);

    const bool nativeChoosers;
    std::vector<std::unique_ptr<juce::FileChooser>> choosers;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KaJuceDialogPort)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaJuceDialogPort)
};
