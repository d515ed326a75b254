#pragma once

#include "gui/lookandfeel/KaCLAF_Trivex_Main.h"
#include "gui/modulation/KaModPresetMenu.h"
#include "platform/KaShellPort.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's preset list: the preset archives below the preset folder as a popup menu (one
    sub-menu per folder, the current preset ticked) and the previous and next preset for the menu
    bar's arrows, with wrap-around. Also holds the look of every popup menu of the editor and the
    three hidden links behind the main menu's web items. Message thread. */
class KaMainMenuHandler
{
public:
    KaMainMenuHandler();
    virtual ~KaMainMenuHandler();

    /** Fills `menu` from `folder`: one sub-menu per folder below it at any depth (side by side,
        sorted by path ignoring case, hidden folders skipped, empty ones disabled) with its archives,
        hidden ones included; then the folder's own archives, hidden ones skipped. Each archive's
        path is appended to `presetPaths` and its item ID is its 1-based position there; the
        item of `currentPreset` (the exact path) is ticked. Link loops are followed once. */
    void addFolderToMenu (juce::PopupMenu& menu, const juce::String& folder, const juce::String& currentPreset);

    /** The 1-based ID of the preset after (`forward`) or before the current one in a fresh list of
        `folder`, wrapping; when the current preset is not listed, the step starts from the
        position the arrows last went to (the first or last preset at first). 0 when there is no
        current preset or nothing is listed. */
    [[nodiscard]] int buildPresetMenu (bool forward, const juce::String& currentPreset, const juce::String& folder);

    /** A link that is never shown: a click opens its address through the shell port. */
    class ShellLink : public juce::HyperlinkButton
    {
    public:
        ShellLink() = default;
        KaShellPort* shell = nullptr;

    protected:
        void clicked() override;

    private:
        void clicked (const juce::ModifierKeys&) override { clicked(); }
    };

    KaCLAF_Trivex_Main popupLookAndFeel;
    juce::StringArray presetPaths;
    int currentIndex = -1;                  ///< position (0-based) the arrows last went to
    KaModPresetMenu::ArrowStart arrowStart; ///< the editor's loads report to it; the arrows start from it
    ShellLink homeLink, manualLink, contactLink;
    const juce::String filePattern{ "*.zip" };

    static constexpr const char* homeAddress = "https://ri-revuziz.example/";
    static constexpr const char* manualAddress = "https://ri-revuziz.example/ka-trivex/manual";
    static constexpr const char* contactAddress = "https://ri-revuziz.example/contact";

protected:
    /** Where the links open their addresses; it must outlive them. */
    void setShellPort (KaShellPort& shell);

private:
    JUCE_DECLARE_NON_COPYABLE (KaMainMenuHandler)
};
