#include "platform/KaJuceShellPort.h"

#include "platform/KaDisplay.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** Collects the exit of every launcher the process starts. One for the whole process, because a
    launcher may outlive the editor and the port that started it (a file manager that xdg-open
    runs in the foreground lives as long as its window). */
class LauncherReaper
{
public:
    /** Runs on the reaper's thread once the child has ended: true when it exited with status 0. */
    using Ended = std::function<void (bool succeeded)>;

    static LauncherReaper& instance()
    {
        static LauncherReaper reaper;
        return reaper;
    }

    void watch (pid_t pid, Ended onEnded)
    {
        {
            const std::scoped_lock lock (mutex);
            children.push_back ({ pid, std::move (onEnded) });
            if (!thread.joinable())
                thread = std::thread ([this]
                                      { run(); });
        }
        wake.notify_one();
    }

    ~LauncherReaper()
    {
        {
            const std::scoped_lock lock (mutex);
            stopping = true;
        }
        wake.notify_one();
        if (thread.joinable())
            thread.join();
    }

private:
    struct Child
    {
        pid_t pid;
        Ended onEnded;
    };

    void run()
    {
        std::unique_lock lock (mutex);
        while (!stopping)
        {
            std::vector<std::pair<Ended, bool>> ended;
            for (auto it = children.begin(); it != children.end();)
            {
                int status = 0;
                const auto result = waitpid (it->pid, &status, WNOHANG);
                if (result == 0 || (result < 0 && errno == EINTR))
                {
                    ++it;
                    continue;
                }
                // ECHILD: the host collected it (or ignores SIGCHLD); its status is unknown.
                ended.emplace_back (std::move (it->onEnded), result < 0 || (WIFEXITED (status) && WEXITSTATUS (status) == 0));
                it = children.erase (it);
            }

            lock.unlock();
            for (auto& [onEnded, succeeded] : ended)
                if (onEnded != nullptr)
                    onEnded (succeeded);
            ended.clear();
            lock.lock();

            // waitpid cannot wait for several chosen children at once, nor be woken to stop.
            if (children.empty())
                wake.wait (lock, [this]
                           { return stopping || !children.empty(); });
            else
                wake.wait_for (lock, std::chrono::milliseconds (50), [this]
                               { return stopping; });
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Child> children;
    bool stopping = false;
    std::thread thread;
};

/** xdg-open with `argument`, its output sent to /dev/null as nobody reads it; 0 when it could not
    be started (not on PATH, or no process to be had). */
pid_t spawnXdgOpen (const juce::String& argument)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init (&actions) != 0)
        return 0;
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    char name[] = "xdg-open";
    char* argv[] = { name, const_cast<char*> (argument.toRawUTF8()), nullptr };
    pid_t pid = 0;
    // Unlike a fork followed by exec, this reports a program missing from PATH here and now.
    const int error = posix_spawnp (&pid, name, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy (&actions);
    return error == 0 ? pid : 0;
}
} // namespace

KaJuceShellPort::KaJuceShellPort()
    : failureCallbacks (std::make_shared<Callbacks>())
{
}

KaJuceShellPort::~KaJuceShellPort() = default;

bool KaJuceShellPort::openFolder (const juce::File& folder, std::function<void()> onFailed)
{
    if (folder == juce::File() || !folder.isDirectory())
        return false;

    if (!launch (folder.getFullPathName(), onFailed) && onFailed != nullptr)
        onFailed();
    return true;
}

bool KaJuceShellPort::openWebAddress (const juce::URL& address)
{
    // Only web pages: xdg-open would run whatever a file or other scheme names.
    const auto scheme = address.getScheme();
    if ((scheme != "https" && scheme != "http") || address.getDomain().isEmpty())
        return false;

    return launch (address.toString (true), nullptr);
}

bool KaJuceShellPort::launch (const juce::String& argument, std::function<void()> onFailed)
{
    if (!kadisplay::isAvailable())
        return false;

    const auto pid = spawnXdgOpen (argument);
    if (pid == 0)
        return false;

    if (onFailed == nullptr)
    {
        LauncherReaper::instance().watch (pid, nullptr);
        return true;
    }

    const int number = ++launches;
    failureCallbacks->emplace (number, std::move (onFailed));
    LauncherReaper::instance().watch (pid, [callbacks = std::weak_ptr<Callbacks> (failureCallbacks), number] (bool succeeded)
                                      { juce::MessageManager::callAsync ([callbacks, number, succeeded]
                                                                         { ended (callbacks, number, succeeded); }); });
    return true;
}

void KaJuceShellPort::ended (const std::weak_ptr<Callbacks>& callbacks, int number, bool succeeded)
{
    const auto pending = callbacks.lock();
    if (pending == nullptr)
        return;

    const auto it = pending->find (number);
    if (it == pending->end())
        return;

    const auto onFailed = std::move (it->second);
    pending->erase (it);
    if (!succeeded)
        onFailed();
}
