/*
 * Builds the preset menu and steps the menu bar's preset arrows from one shared list of archive
 * paths, presetPaths, whose 1-based positions are the menu item IDs. addFolderToMenu appends to
 * that list while filling a menu. buildPresetMenu clears and rebuilds the list into a throwaway
 * menu, then steps from the current preset's position, or from currentIndex when that preset is
 * not listed. The constructor points the three links at their addresses and colours the popup
 * look-and-feel; a link opens nothing until setShellPort has given it a port.
 */
#include "gui/editor/KaMainMenuHandler.h"

#include "gui/modulation/KaModPresetMenu.h"

KaMainMenuHandler::KaMainMenuHandler()
{
    presetPaths.clear();
    // The links only route clicks; the port that actually opens the address arrives later through
    // setShellPort.
    homeLink.setURL (juce::URL (homeAddress));
    manualLink.setURL (juce::URL (manualAddress));
    contactLink.setURL (juce::URL (contactAddress));

    // Each pair is a popup-menu colour ID and its ARGB value, applied to popupLookAndFeel in turn.
    const std::pair<int, juce::uint32> colours[]{
        { juce::PopupMenu::backgroundColourId, 0xbb000000 },
        { juce::PopupMenu::textColourId, 0xffbbbbbb },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffb3b3b3 },
        { juce::PopupMenu::highlightedTextColourId, 0xff121212 },
        { juce::PopupMenu::headerTextColourId, 0xff121212 },
    };
    for (const auto& [id, argb] : colours)
        popupLookAndFeel.setColour (id, juce::Colour (argb));
}

KaMainMenuHandler::~KaMainMenuHandler() = default;

void KaMainMenuHandler::setShellPort (KaShellPort& shell)
{
    // All three links share the one port; until this runs, shell stays null and a click does
    // nothing.
    for (auto* link : { &homeLink, &manualLink, &contactLink })
        link->shell = &shell;
}

void KaMainMenuHandler::ShellLink::clicked()
{
    // Never JUCE's own launch: addresses go through the port, which opens web pages only.
    if (shell != nullptr)
        shell->openWebAddress (getURL());
}

void KaMainMenuHandler::addFolderToMenu (juce::PopupMenu& menu, const juce::String& folder, const juce::String& currentPreset)
{
    KaModPresetMenu::FolderListing listing;
    // Archive names are matched against filePattern, ignoring case exactly where the file system
    // does.
    listing.matches = [this] (const juce::String& name)
    { return name.matchesWildcard (filePattern, !juce::File::areFileNamesCaseSensitive()); };
    listing.firstId = 1; // IDs are 1-based positions in presetPaths
    listing.currentFile = currentPreset;
    listing.disableEmptyFolders = true;
    KaModPresetMenu::addFolderItems (menu, KaModPresetMenu::fileFromPath (folder), listing, presetPaths);
}

int KaMainMenuHandler::buildPresetMenu (bool forward, const juce::String& currentPreset, const juce::String& folder)
{
    // Without a current preset there is nothing to step from, so the result is 0 and presetPaths
    // keeps its old contents.
    if (currentPreset.isEmpty())
        return 0;

    // The listing appends, so the list must start empty or the IDs would count on from the
    // previous list.
    presetPaths.clear();
    // Only the paths collected in presetPaths are needed; the menu itself is built and dropped.
    juce::PopupMenu discarded;
    addFolderToMenu (discarded, folder, currentPreset);

    const int n = presetPaths.size();
    if (n == 0)
        return 0;

    const int found = presetPaths.indexOf (currentPreset);
    if (found >= 0)
        currentIndex = found;

    const int p = currentIndex;
    // With n = 5: forward from p = 4 or p = -1 gives 0, backward from p = 0 or -1 gives 4,
    // backward from p = 2 gives 1; if the list shrank so that p = 7, forward gives 0 and backward
    // clamps to 4.
    const int next = forward ? (p >= 0 && p < n - 1 ? p + 1 : 0)
                             : (p > 0 ? juce::jmin (p - 1, n - 1) : n - 1);

    // The position, not the ID: an unlisted current preset then steps on from the last target.
    currentIndex = next;
    // Adding 1 turns the 0-based position into the item ID that addFolderToMenu assigns.
    return next + 1;
}
