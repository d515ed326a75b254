/*
 * Implements the recording fakes for the platform ports. Each dialog request is appended to
 * `calls` and then answered through the message thread, with the first scripted answer of its type
 * or a cancel value. The shell fake records folders and addresses, and can post a failure callback
 * guarded by a weak pointer. The call-out fake owns each launched component until it is closed.
 * Answers never run inside the request call, so a test must pump messages before checking them.
 */
#include "support/FakePorts.h"

namespace katest
{
namespace
{
// Posting the callback rather than calling it lets the caller's code after the request run before
// the answer, as with an asynchronous box. A null callback posts nothing, and the value is
// captured by copy.
template <typename Arg, typename Value>
void answerLater (std::function<void (Arg)> callback, Value value)
{
    if (callback != nullptr)
        juce::MessageManager::callAsync ([callback = std::move (callback), value]
                                         { callback (value); });
}
} // namespace

bool FakeClipboardPort::copyText (const juce::String& newText)
{
    text = newText;
    copies.add (newText);
    return true;
}

// Scans the whole queue for the first answer holding exactly type T, and answers of other types
// stay for later requests. For example, with {File, true, 1003} a question takes `true` and leaves
// the File and 1003 in order.
template <typename T>
T FakeDialogPort::take (T cancelAnswer)
{
    for (auto it = answers.begin(); it != answers.end(); ++it)
    {
        if (auto* answer = std::get_if<T> (&*it))
        {
            const T value = *answer;
            // Returning right after erase matters, because erase invalidates `it`.
            answers.erase (it);
            return value;
        }
    }
    return cancelAnswer;
}

bool FakeDialogPort::showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message, juce::Component* owner)
{
    Call call;
    call.kind = Kind::message;
    call.icon = icon;
    call.title = title;
    call.message = message;
    call.owner = owner;
    calls.push_back (call);
    // Messages take no answer, so they never consume one from the queue.
    return true;
}

bool FakeDialogPort::askOkCancel (const juce::String& title, const juce::String& message, juce::Component* owner, std::function<void (bool)> onAnswer)
{
    Call call;
    call.kind = Kind::question;
    call.icon = juce::MessageBoxIconType::QuestionIcon;
    call.title = title;
    call.message = message;
    call.owner = owner;
    calls.push_back (call);
    // take runs before the post, so the answer is chosen in request order even though it is
    // delivered later.
    answerLater (std::move (onAnswer), take (false));
    return true;
}

bool FakeDialogPort::chooseFolder (const juce::String& title, const juce::File& startFolder, juce::Component* owner, std::function<void (const juce::File&)> onChosen)
{
    Call call;
    call.kind = Kind::folderChooser;
    call.title = title;
    call.startFolder = startFolder;
    // Recorded at request time, since the folder may be created or removed before a test inspects
    // the call.
    call.startFolderExisted = startFolder.isDirectory();
    call.owner = owner;
    calls.push_back (call);
    answerLater (std::move (onChosen), take (juce::File()));
    return true;
}

bool FakeDialogPort::chooseSaveFile (const juce::String& title,
                                     const juce::File& startFolder,
                                     const juce::String& patterns,
                                     juce::Component* owner,
                                     std::function<void (const juce::File&)> onChosen)
{
    Call call;
    call.kind = Kind::saveChooser;
    call.title = title;
    call.startFolder = startFolder;
    call.startFolderExisted = startFolder.isDirectory();
    call.patterns = patterns;
    call.owner = owner;
    calls.push_back (call);
    answerLater (std::move (onChosen), take (juce::File()));
    return true;
}

bool FakeDialogPort::showMenu (juce::PopupMenu menu, const MenuPlacement& placement, std::function<void (int)> onResult)
{
    Call call;
    call.kind = Kind::menu;
    call.menu = std::move (menu);
    call.placement = placement;
    // A menu request has no owner argument, so the placement's target is recorded as the owner.
    call.owner = placement.target;
    calls.push_back (std::move (call));
    // An unscripted menu resolves to 0, the result a dismissed PopupMenu gives.
    answerLater (std::move (onResult), take (0));
    return true;
}

std::vector<FakeDialogPort::Call> FakeDialogPort::callsOf (Kind kind) const
{
    std::vector<Call> result;
    for (const auto& c : calls)
        if (c.kind == kind)
            result.push_back (c);
    return result;
}

bool FakeShellPort::openFolder (const juce::File& folder, std::function<void()> onFailed)
{
    // A default File, or a path that is not an existing folder, counts as missing: it returns
    // false and posts no failure callback.
    if (folder == juce::File() || !folder.isDirectory())
    {
        missingFolders.add (folder);
        return false;
    }
    openedFolders.add (folder);
    // The failure is posted even though the call returns true, like a launcher that starts and
    // fails afterwards.
    if (launcherFails && onFailed != nullptr)
        juce::MessageManager::callAsync ([stillHere = std::weak_ptr<bool> (alive), onFailed = std::move (onFailed)]
                                         {
                                             if (!stillHere.expired())
                                                 onFailed(); });
    return true;
}

bool FakeShellPort::openWebAddress (const juce::URL& address)
{
    // Stored as text with its parameters included, so tests compare plain strings.
    openedAddresses.add (address.toString (true));
    return true;
}

bool FakeCallOutPort::launch (std::unique_ptr<juce::Component> content, juce::Component& target)
{
    // A null content is refused and nothing is recorded.
    if (content == nullptr)
        return false;
    shown.push_back ({ std::move (content), target.getScreenBounds() });
    return true;
}

void FakeCallOutPort::close (juce::Component* content)
{
    // Destroys every recorded content whose pointer matches; a pointer that was never launched
    // leaves the list unchanged.
    shown.erase (std::remove_if (shown.begin(), shown.end(), [content] (const Shown& s)
                                 { return s.content.get() == content; }),
                 shown.end());
}
} // namespace katest
