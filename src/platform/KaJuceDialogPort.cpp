/*
 * Puts the non-blocking dialogs on JUCE: each callback is first wrapped by whileOwnerLives so it
 * is dropped once its owner component is deleted, then handed to JUCE's asynchronous box, chooser
 * or menu, or, without a display, given the cancel answer by answerLater on a later message-loop
 * turn. File choosers stay in `choosers` from launch until a message posted after their callback
 * removes them through release.
 */
#include "platform/KaJuceDialogPort.h"

#include "platform/KaDisplay.h"

namespace
{
/** Wraps `callback` so that it runs only while `owner` (when one was given) still exists. */
template <typename... Args>
std::function<void (Args...)> whileOwnerLives (juce::Component* owner, std::function<void (Args...)> callback)
{
    // hadOwner tells "no owner given", where the callback always runs, from "owner given but since
    // deleted", where the SafePointer has turned null and the call is skipped.
    return [hadOwner = owner != nullptr, safeOwner = juce::Component::SafePointer<juce::Component> (owner), callback = std::move (callback)] (Args... args)
    {
        if (callback != nullptr && (!hadOwner || safeOwner != nullptr))
            callback (args...);
        };
}

/** Without a display the answer is the cancel answer, still delivered later like a real one. */
template <typename Answer>
void answerLater (std::function<void (Answer)> callback, Answer answer)
{
    // A null callback posts nothing; otherwise the answer is captured by value, so even without a
    // display the answer arrives only after the asking call has returned.
    if (callback != nullptr)
        juce::MessageManager::callAsync ([callback = std::move (callback), answer]
                                         { callback (answer); });
}
} // namespace

KaJuceDialogPort::KaJuceDialogPort (bool useNativeChoosers)
    : nativeChoosers (useNativeChoosers)
{
}

KaJuceDialogPort::~KaJuceDialogPort() = default;

bool KaJuceDialogPort::showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* owner)
{
    if (!kadisplay::isAvailable())
        return false;

    // No callback is given, so the user's dismissal is reported to no one.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (icon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("OK")
                                      .withAssociatedComponent (owner),
                                  nullptr);
    return true;
}

bool KaJuceDialogPort::askOkCancel (const juce::String& title, const juce::String& message, juce::Component* owner, std::function<void (bool ok)> onAnswer)
{
    // Wrapped before the display check, so the no-display answer also respects the owner's
    // lifetime.
    auto answer = whileOwnerLives (owner, std::move (onAnswer));

    if (!kadisplay::isAvailable())
    {
        answerLater (std::move (answer), false);
        return false;
    }

    // JUCE's own box returns the button's code (OK 1, Cancel and Escape 0); a native box returns
    // the button's index instead.
    const bool native = juce::LookAndFeel::getDefaultLookAndFeel().isUsingNativeAlertWindows();

    // With JUCE's box OK gives 1 and Cancel or Escape 0, so true means result 1; with a native box
    // OK is the first button, index 0, so true means result 0.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("OK")
                                      .withButton ("Cancel")
                                      .withAssociatedComponent (owner),
                                  [native, answer] (int result)
                                  { answer (native ? result == 0 : result == 1); });
    return true;
}

bool KaJuceDialogPort::chooseFolder (const juce::String& title, const juce::File& startFolder, juce::Component* owner, std::function<void (const juce::File&)> onChosen)
{
    // The empty pattern string sets no file filter, as only folders are chosen.
    return launchChooser (std::make_unique<juce::FileChooser> (title, startFolder, juce::String(), nativeChoosers),
                          juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          owner,
                          std::move (onChosen));
}

bool KaJuceDialogPort::chooseSaveFile (const juce::String& title,
                                       const juce::File& startFolder,
                                       const juce::String& patterns,
                                       juce::Component* owner,
                                       std::function<void (const juce::File&)> onChosen)
{
    return launchChooser (std::make_unique<juce::FileChooser> (title, startFolder, patterns, nativeChoosers),
                          juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          owner,
                          std::move (onChosen));
}

bool KaJuceDialogPort::launchChooser (std::unique_ptr<juce::FileChooser> chooser, int flags, juce::Component* owner, std::function<void (const juce::File&)> onChosen)
{
    auto answer = whileOwnerLives (owner, std::move (onChosen));

    if (!kadisplay::isAvailable())
    {
        // The explicit argument is needed: the callback's parameter would deduce Answer as const
        // juce::File& but the value juce::File() as juce::File.
        answerLater<const juce::File&> (std::move (answer), juce::File());
        return false;
    }

    // The raw pointer is kept before ownership moves into choosers; it is what release later looks
    // for.
    auto* raw = chooser.get();
    choosers.push_back (std::move (chooser));

    // `answer` is never empty here, because whileOwnerLives always returns a lambda that itself
    // skips a null callback.
    raw->launchAsync (flags, [weakThis = juce::WeakReference<KaJuceDialogPort> (this), answer] (const juce::FileChooser& fc)
                      {
                          answer (fc.getResult());

                          // The chooser is still inside this call: let it go once it has returned.
                          auto* finished = &fc;
                          // weakThis makes the posted release do nothing when the port has been
                          // deleted in the meantime, since its destructor has already destroyed
                          // every chooser.
                          juce::MessageManager::callAsync ([weakThis, finished]
                                                           {
                                                               if (auto* port = weakThis.get())
                                                                   port->release (const_cast<juce::FileChooser*> (finished));
                                                           }); });
    return true;
}

void KaJuceDialogPort::release (juce::FileChooser* chooser)
{
    // Erase-remove by pointer identity; a pointer not in the list removes nothing, so releasing
    // the same chooser twice has no effect.
    choosers.erase (std::remove_if (choosers.begin(), choosers.end(), [chooser] (const auto& c)
                                    { return c.get() == chooser; }),
                    choosers.end());
}

bool KaJuceDialogPort::showMenu (juce::PopupMenu menu, const MenuPlacement& placement, std::function<void (int result)> onResult)
{
    // The menu's target is also its owner, so a menu whose target is deleted before it closes
    // reports nothing.
    auto answer = whileOwnerLives (placement.target, std::move (onResult));

    if (!kadisplay::isAvailable())
    {
        answerLater (std::move (answer), 0);
        return false;
    }

    auto options = juce::PopupMenu::Options().withMinimumWidth (placement.minimumWidth).withStandardItemHeight (placement.standardItemHeight);

    if (placement.target != nullptr)
        options = options.withTargetComponent (placement.target);

    // Only a positive column count is passed on; 0 or less keeps JUCE's default.
    if (placement.maximumColumns > 0)
        options = options.withMaximumNumColumns (placement.maximumColumns);

    menu.showMenuAsync (options, answer);
    return true;
}
