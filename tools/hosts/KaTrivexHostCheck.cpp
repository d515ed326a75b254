// Loads the built plug-in through JUCE's own VST3 or LV2 hosting and checks what a host sees:
// parameters, latency, state exchange between instances, audio at host rates and block sizes,
// states restored and instances destroyed from host threads, and the editor at the scales a user
// stores, resized and scaled by the host. Prints every failure
// and exits non-zero when there was one.
//
//     KaTrivexHostCheck vst3 <path to KA-Trivex.vst3>
//     KaTrivexHostCheck lv2 <folder holding KA-Trivex.lv2> <plug-in URI>
#include "KaTrivexWindowScale.h"
#include "platform/KaPlatformFolders.h"
#include "processor/ParamDefTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

namespace
{
int failures = 0;

void check (bool condition, const juce::String& what)
{
    if (! condition)
    {
        ++failures;
        std::cout << "FAIL: " << what << std::endl;
    }
}

class Host
{
public:
    Host (juce::AudioPluginFormat& f, juce::PluginDescription d)
        : format (f)
        , description (std::move (d))
    {
    }

    std::unique_ptr<juce::AudioPluginInstance> create (double rate, int block)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, rate, block, error);
        check (instance != nullptr, "instance created: " + error);
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->setRateAndBufferSizeDetails (rate, block);
        }
        return instance;
    }

    juce::AudioPluginFormat& format;
    juce::PluginDescription description;
};

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* param : instance.getParameters())
        if (param->getName (1024) == name)
            return param;
    return nullptr;
}

void setByName (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
{
    auto* param = findParameter (instance, name);
    check (param != nullptr, "parameter \"" + name + "\" found");
    if (param != nullptr)
        param->setValueNotifyingHost (normalised);
}

/** Runs a few blocks of a sine and returns false when any output sample is not finite or above 24. */
bool runAudio (juce::AudioPluginInstance& instance, double rate, int block, int numBlocks)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels())), block);
    juce::MidiBuffer midi;
    bool good = true;
    juce::int64 position = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double) (position + i) / rate));
        instance.processBlock (buffer, midi);
        position += block;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                good = good && std::isfinite (buffer.getSample (ch, i)) && std::abs (buffer.getSample (ch, i)) <= 24.0f;
    }
    return good;
}

void checkParameters (juce::AudioPluginInstance& instance, bool formatKeepsOrderAndFlags)
{
    const ParamDefTable table;
    auto params = instance.getParameters();

    // LV2 parameters are properties without an order, so there they are matched by name.
    if (! formatKeepsOrderAndFlags)
    {
        juce::Array<juce::AudioProcessorParameter*> ordered;
        for (const auto& name : table.displayNames)
            if (auto* param = findParameter (instance, name))
                ordered.add (param);
        check (ordered.size() == ParamDefTable::numParams, "every name found, got " + juce::String (ordered.size()));
        params = ordered;
    }

    // The VST3 wrapper appends a bypass parameter of its own when the processor has none.
    check (params.size() == ParamDefTable::numParams || params.size() == ParamDefTable::numParams + 1,
           "parameter count " + juce::String (params.size()));

    for (int i = 0; i < juce::jmin (params.size(), ParamDefTable::numParams); ++i)
    {
        const auto* param = params[i];
        const auto& range = table.ranges.getReference (i);
        const auto at = " at row " + juce::String (i);
        check (param->getName (1024) == table.displayNames[i], "name \"" + param->getName (1024) + "\"" + at);
        check (std::abs (param->getDefaultValue() - range.convertTo0to1 (table.defaultValues[i])) < 1.0e-4f,
               "default " + juce::String (param->getDefaultValue()) + at);
        if (formatKeepsOrderAndFlags)
            check (param->isAutomatable() == table.isAutomatable (i), "automatable flag" + at);
    }
}

void checkLatency (Host& host)
{
    const double rate = 48000.0;
    auto instance = host.create (rate, 512);
    if (instance == nullptr)
        return;
    instance->prepareToPlay (rate, 512);

    const auto latencyFor = [&] (int mode, bool limiter)
    {
        setByName (*instance, "Filter Mode", (float) mode / 4.0f);
        setByName (*instance, "Output Limit", limiter ? 1.0f : 0.0f);
        runAudio (*instance, rate, 512, 4);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // the latency notice is asynchronous
        return instance->getLatencySamples();
    };

    const int lookAhead = (int) (0.003 * rate);
    juce::SortedSet<int> filterLatencies;
    for (int mode = 0; mode < 5; ++mode)
    {
        const int without = latencyFor (mode, false);
        const int with = latencyFor (mode, true);
        filterLatencies.add (without);
        check (with - without == lookAhead, "limiter adds its look-ahead in mode " + juce::String (mode) + ": " + juce::String (without) + " -> " + juce::String (with));
    }
    check (filterLatencies.size() > 1, "latency follows the filter mode");
    instance->releaseResources();
}

void checkStateExchange (Host& host)
{
    auto first = host.create (48000.0, 512);
    auto second = host.create (48000.0, 512);
    if (first == nullptr || second == nullptr)
        return;

    // Continuous knobs get random values; the host hands them over with the next block.
    const ParamDefTable table;
    juce::Random random (8);
    std::map<juce::String, float> expected;
    for (int i = 0; i < ParamDefTable::numParams; ++i)
        if (table.ranges.getReference (i).interval == 0.0f && table.isAutomatable (i) && ! table.isMeta (i))
            if (auto* param = findParameter (*first, table.displayNames[i]))
            {
                const float value = random.nextFloat();
                param->setValueNotifyingHost (value);
                expected[table.displayNames[i]] = value;
            }
    first->prepareToPlay (48000.0, 512);
    runAudio (*first, 48000.0, 512, 2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    check (state.getSize() > 8, "state saved");
    second->setStateInformation (state.getData(), (int) state.getSize());
    // An LV2 host learns the restored values from the plug-in's output with the next block.
    second->prepareToPlay (48000.0, 512);
    runAudio (*second, 48000.0, 512, 2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    int differing = 0;
    for (const auto& [name, value] : expected)
        if (auto* param = findParameter (*second, name); param == nullptr || std::abs (param->getValue() - value) > 1.0e-3f)
        {
            if (++differing <= 5)
                std::cout << name << ": " << (param != nullptr ? param->getValue() : -1.0f) << " instead of " << value << std::endl;
        }
    check (differing == 0, juce::String (differing) + " of " + juce::String ((int) expected.size()) + " parameters differ after the state went to a fresh instance");

    juce::MemoryBlock again;
    second->getStateInformation (again);
    check (again == state, "the fresh instance saves the same state");
}

/** Runs `work` on a thread of its own, as a host's worker thread, while this thread (the host's
    message thread) runs its message loop. */
void onHostThread (const std::function<void()>& work)
{
    std::atomic<bool> done{ false };
    std::thread worker ([&]
                        {
        work();
        done = true; });
    while (!done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    worker.join();
}

/** A state with every continuous, automatable knob at a random value, as a host saves it. */
juce::MemoryBlock makeRandomState (Host& host, int seed)
{
    juce::MemoryBlock state;
    auto source = host.create (48000.0, 512);
    if (source == nullptr)
        return state;

    const ParamDefTable table;
    juce::Random random (seed);
    for (int i = 0; i < ParamDefTable::numParams; ++i)
        if (table.ranges.getReference (i).interval == 0.0f && table.isAutomatable (i) && !table.isMeta (i))
            if (auto* param = findParameter (*source, table.displayNames[i]))
                param->setValueNotifyingHost (random.nextFloat());
    source->prepareToPlay (48000.0, 512);
    runAudio (*source, 48000.0, 512, 2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    source->getStateInformation (state);
    return state;
}

// A host opening a saved project restores each instance shortly after loading it, from a thread of
// its own, while the plug-in's message thread is busy with the new instance's timers (the undo
// history is cleared 100 ms after construction). Every restore must arrive whole.
void checkRestoreAfterLoad (Host& host, bool hostReadsParametersAtOnce)
{
    const auto state = makeRandomState (host, 9);
    std::map<juce::String, float> expected;
    {
        auto reference = host.create (48000.0, 512);
        if (reference == nullptr || state.isEmpty())
            return;
        reference->setStateInformation (state.getData(), (int) state.getSize());
        reference->prepareToPlay (48000.0, 512);
        runAudio (*reference, 48000.0, 512, 1);
        for (auto* param : reference->getParameters())
            expected[param->getName (1024)] = param->getValue();
    }

    int failedRestores = 0;
    for (int delayMs = 0; delayMs <= 300; delayMs += 5)
    {
        auto instance = host.create (48000.0, 512);
        if (instance == nullptr)
            return;

        int differing = 0;
        onHostThread ([&]
                      {
            std::this_thread::sleep_for (std::chrono::milliseconds (delayMs));
            instance->setStateInformation (state.getData(), (int) state.getSize());

            // A VST3 host reads the parameters back right after the restore.
            if (hostReadsParametersAtOnce)
                for (auto* param : instance->getParameters())
                    if (std::abs (param->getValue() - expected[param->getName (1024)]) > 1.0e-4f)
                        ++differing; });

        // JUCE's LV2 host keeps its own copies of the values and learns them from the next block;
        // the plug-in's own document must come back exactly either way.
        instance->prepareToPlay (48000.0, 512);
        runAudio (*instance, 48000.0, 512, 1);
        juce::MemoryBlock again;
        instance->getStateInformation (again);

        if (differing != 0 || again != state)
        {
            if (++failedRestores <= 5)
                std::cout << "restore " << delayMs << " ms after loading: " << differing
                          << " parameters differ, state " << (again == state ? "kept" : "changed") << std::endl;
        }
    }
    check (failedRestores == 0, juce::String (failedRestores) + " of 61 restores right after loading went wrong");
}

// Instances automated from one host thread and destroyed from another, while the plug-in's message
// thread runs their timers: nothing may crash or hang.
void checkDestroyAfterAutomation (Host& host)
{
    juce::Random random (10);
    bool finite = true;
    for (int n = 0; n < 40; ++n)
    {
        auto instance = host.create (48000.0, 256);
        if (instance == nullptr)
            return;
        instance->prepareToPlay (48000.0, 256);

        const int automateMs = random.nextInt (160);
        const auto seed = random.nextInt64();
        onHostThread ([&]
                      {
            auto params = instance->getParameters();
            juce::Random values (seed);
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) automateMs;
            for (int b = 0; b == 0 || juce::Time::getMillisecondCounter() < end; ++b)
            {
                for (int k = 0; k < 16; ++k)
                    params[values.nextInt (params.size())]->setValueNotifyingHost (values.nextFloat());
                finite = runAudio (*instance, 48000.0, 256, 1) && finite;
            } });

        onHostThread ([&]
                      { instance.reset(); });
    }
    check (finite, "finite, bounded audio while automated from a host thread");
}

/** The plug-in's own parameters by table row, found by name (the VST3 wrapper adds a bypass of its own). */
std::vector<juce::AudioProcessorParameter*> tableParameters (juce::AudioPluginInstance& instance)
{
    const ParamDefTable table;
    std::map<juce::String, juce::AudioProcessorParameter*> byName;
    for (auto* param : instance.getParameters())
        byName[param->getName (1024)] = param;
    std::vector<juce::AudioProcessorParameter*> params;
    for (const auto& name : table.displayNames)
        params.push_back (byName[name]);
    return params;
}

/** The plug-in's own state document inside a host's state: JUCE's VST3 host wraps the component's
    state in a document of its own; null where it cannot be read from here. */
std::unique_ptr<juce::XmlElement> pluginDocument (const juce::MemoryBlock& hostState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml != nullptr && xml->getChildByName ("IComponent") != nullptr)
    {
        juce::MemoryBlock component;
        if (! component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()))
            return {};
        xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }
    return xml != nullptr && xml->hasTagName ("KATRIVEX") ? std::move (xml) : nullptr;
}

/** The rows of the six crossover switches: solo low, mid, high, then mute low, mid, high. */
constexpr int xoverSwitchRows[] = { 65, 83, 101, 64, 82, 100 };

// The host opens the editor, its automation thread keeps writing the crossover switches and other
// parameters, and its message thread restores a state again and again: every restore returns
// within the bound, and the instance works afterwards.
void checkRestoresWhileTheHostWrites (Host& host)
{
    const auto state = makeRandomState (host, 11);
    auto instance = host.create (48000.0, 256);
    if (instance == nullptr || state.isEmpty())
        return;
    instance->prepareToPlay (48000.0, 256);
    const auto params = tableParameters (*instance);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    juce::DocumentWindow window ("KA-Trivex", juce::Colours::black, 0);
    if (editor != nullptr)
    {
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    const int numRestores = 100;
    const double boundMs = 1000.0;
    std::atomic<bool> stop{ false };
    std::atomic<double> restoreStartedMs{ 0.0 };
    bool finite = true;
    std::thread automation ([&]
                            {
        juce::Random random (12);
        while (! stop.load())
        {
            for (const int row : xoverSwitchRows)
                if (auto* param = params[(size_t) row])
                    param->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);
            for (int k = 0; k < 8; ++k)
                if (const int row = random.nextInt (ParamDefTable::numParams); row != 589 && row != 591 && params[(size_t) row] != nullptr) // not the locks
                    params[(size_t) row]->setValueNotifyingHost (random.nextFloat());
            finite = runAudio (*instance, 48000.0, 256, 1) && finite; // an LV2 host hands the changes over with the block
            std::this_thread::sleep_for (std::chrono::microseconds (500)); // blocks ten times faster than real time

            // A restore that never ends: the host lets go far past the bound, and the time fails the check.
            const double started = restoreStartedMs.load();
            if (started > 0.0 && juce::Time::getMillisecondCounterHiRes() - started > 20.0 * boundMs)
                break;
        } });

    double longestMs = 0.0;
    int restores = 0;
    for (; restores < numRestores && longestMs < 20.0 * boundMs; ++restores)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        restoreStartedMs = start;
        instance->setStateInformation (state.getData(), (int) state.getSize());
        restoreStartedMs = 0.0;
        longestMs = juce::jmax (longestMs, juce::Time::getMillisecondCounterHiRes() - start);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (3);
    }
    stop = true;
    automation.join();
    std::cout << restores << " restores while the host wrote: the longest took " << longestMs << " ms" << std::endl;
    check (restores == numRestores && longestMs < boundMs,
           juce::String (restores) + " restores while the host wrote, the longest " + juce::String (longestMs) + " ms");
    check (finite, "finite, bounded audio while the host wrote");

    // Still working: a restore once the host is quiet gives back the state, and audio runs. The
    // host's last changes go out first (an LV2 host sends them with the next block), the preset name
    // takes its modified mark from them (300 ms after the last), and the editor closes, handing its
    // envelope points back, all before the restore.
    runAudio (*instance, 48000.0, 256, 2);
    window.clearContentComponent();
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (600);
    instance->setStateInformation (state.getData(), (int) state.getSize());
    check (runAudio (*instance, 48000.0, 256, 20), "finite, bounded audio after the restores");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    juce::MemoryBlock again;
    instance->getStateInformation (again);
    check (again == state, "a restore after the host stopped gives back the state");
}

// A state with every parameter at a random value (the crossover switches too, in whatever
// combination the host leaves them) comes back unchanged from a fresh instance, and restoring it
// twice more changes nothing.
void checkSwitchRoundTrips (Host& host)
{
    int changed = 0;
    const int numSeeds = 20;
    for (int seed = 1; seed <= numSeeds; ++seed)
    {
        juce::MemoryBlock state, again, thrice;
        {
            auto source = host.create (48000.0, 512);
            if (source == nullptr)
                return;
            source->prepareToPlay (48000.0, 512);
            juce::Random random (seed);
            for (auto* param : tableParameters (*source))
                if (param != nullptr)
                    param->setValueNotifyingHost (random.nextFloat());
            runAudio (*source, 48000.0, 512, 2);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            source->getStateInformation (state);
        }

        auto fresh = host.create (48000.0, 512);
        if (fresh == nullptr)
            return;
        fresh->prepareToPlay (48000.0, 512);
        fresh->setStateInformation (state.getData(), (int) state.getSize());
        runAudio (*fresh, 48000.0, 512, 2);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        fresh->getStateInformation (again);
        for (int r = 0; r < 2; ++r)
        {
            fresh->setStateInformation (state.getData(), (int) state.getSize());
            runAudio (*fresh, 48000.0, 512, 2);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }
        fresh->getStateInformation (thrice);

        if (again != state || thrice != state)
        {
            ++changed;
            const auto before = pluginDocument (state);
            const auto after = pluginDocument (again != state ? again : thrice);
            juce::StringArray differing;
            if (before != nullptr && after != nullptr)
                for (int a = 0; a < before->getNumAttributes(); ++a)
                    if (before->getAttributeValue (a) != after->getStringAttribute (before->getAttributeName (a)))
                        differing.add (before->getAttributeName (a) + " " + before->getAttributeValue (a) + " -> " + after->getStringAttribute (before->getAttributeName (a)));
            std::cout << "seed " << seed << (again != state ? ", round trip: " : ", restored twice more: ") << differing.joinIntoString (", ") << std::endl;
        }
    }
    check (changed == 0, juce::String (changed) + " of " + juce::String (numSeeds) + " random states changed by a round trip");
}

void checkAudio (Host& host)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int block : { 1, 64, 512, 4096 })
        {
            auto instance = host.create (rate, block);
            if (instance == nullptr)
                return;
            instance->prepareToPlay (rate, block);
            // About a fifth of a second, and never fewer than a few blocks.
            const int numBlocks = juce::jmax (4, (int) (0.2 * rate) / block);
            check (runAudio (*instance, rate, block, numBlocks),
                   "finite, bounded audio at " + juce::String (rate) + " Hz, block " + juce::String (block));
            instance->releaseResources();
        }
}

template <typename Predicate>
bool pumpUntil (Predicate done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return done();
}

juce::String sizeText (const juce::Component& c) { return juce::String (c.getWidth()) + " x " + juce::String (c.getHeight()); }

/** The plug-in's editor as the host shows it: opened at the stored scale, resizable by the host at
    the base size's aspect ratio, and (VST3) scaled on top by the host's content scale. */
void checkEditor (Host& host, bool isVst3)
{
    struct Case
    {
        double scale;
        int width, height;
    };
    for (const auto& [scale, width, height] : { Case{ 0.5, 599, 355 }, Case{ 1.0, 1198, 711 }, Case{ 2.0, 2396, 1422 } })
    {
        const auto at = " at scale " + juce::String (scale);
        check (writeWindowScale (scale), "settings file written");
        auto instance = host.create (48000.0, 512);
        if (instance == nullptr)
            return;
        check (instance->hasEditor(), "has an editor");

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        check (editor != nullptr, "editor created" + at);
        if (editor == nullptr)
            return;

        juce::DocumentWindow window ("KA-Trivex", juce::Colours::black, 0);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        auto& e = *editor;
        check (pumpUntil ([&]
                          { return e.getWidth() == width && e.getHeight() == height; },
                          3000),
               "opening size " + sizeText (e) + at + ", expected " + juce::String (width) + " x " + juce::String (height));

        // A host's content scale multiplies the plug-in's own scale; the editor does not undo it.
        if (isVst3 && scale == 1.0)
        {
            e.setScaleFactor (2.0f);
            check (pumpUntil ([&]
                              { return std::abs (e.getWidth() - 2396) <= 1 && std::abs (e.getHeight() - 1422) <= 1; },
                              3000),
                   "host content scale 2 on scale 1 gives " + sizeText (e) + ", expected 2396 x 1422");
            juce::MessageManager::getInstance()->runDispatchLoopUntil (700); // past the editor's size store
            check (std::abs (e.getWidth() - 2396) <= 1, "the content scale holds, " + sizeText (e));
            e.setScaleFactor (1.0f);
            check (pumpUntil ([&]
                              { return e.getWidth() == 1198 && e.getHeight() == 711; },
                              3000),
                   "host content scale back to 1 gives " + sizeText (e));
        }

        // The host drags its window to 1000 wide (and the base height). A VST3 host asks the
        // plug-in for the size it may take and shows that: 1198:711. JUCE's LV2 wrapper keeps the
        // host's size and fits the editor inside without telling the host, so there only the
        // host's own size can be seen from here.
        e.setSize (1000, 711);
        const double expectedHeight = 1000.0 * 711.0 / 1198.0;
        if (isVst3)
            check (pumpUntil ([&]
                              { return e.getWidth() == 1000 && std::abs (e.getHeight() - expectedHeight) <= 1.0; },
                              3000),
                   "host resize to 1000 wide gives " + sizeText (e) + at + ", expected 1000 x " + juce::String (expectedHeight, 1));
        else
            check (pumpUntil ([&]
                              { return e.getWidth() == 1000; },
                              3000),
                   "host resize to 1000 wide gives " + sizeText (e) + at);

        window.clearContentComponent();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    }
}

/** Hosts install their own X error handler (JUCE leaves it to them inside a plug-in), so an
    error a window request meets is reported, not fatal; without one, Xlib ends the process. */
int reportXError (Display*, XErrorEvent* event)
{
    std::cout << "note: X error " << (int) event->error_code << " on request " << (int) event->request_code << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    XSetErrorHandler (reportXError);

    // The plug-in's settings follow the check's own home, even where the caller set XDG folders.
    if (const auto* home = std::getenv ("HOME"))
    {
        setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (std::string (home) + "/.local/share").c_str(), 1);
    }
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const juce::StringArray args (argv + 1, argc - 1);
    const auto kind = args[0];
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> found;

    if (kind == "vst3" && args.size() == 2)
    {
        format = std::make_unique<juce::VST3PluginFormat>();
        format->findAllTypesForFile (found, args[1]);
    }
    else if (kind == "lv2" && args.size() == 3)
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        const auto uris = format->searchPathsForPlugins (juce::FileSearchPath (args[1]), true, false);
        check (uris.contains (args[2]), "the LV2 world lists the plug-in");
        format->findAllTypesForFile (found, args[2]);
    }
    else
    {
        std::cout << "usage: KaTrivexHostCheck vst3 <bundle> | lv2 <folder> <uri>" << std::endl;
        return 2;
    }

    check (found.size() == 1, "one plug-in type found, got " + juce::String (found.size()));
    if (found.size() != 1)
        return 1;

    const auto& description = *found[0];
    check (description.name == "KA-Trivex", "name \"" + description.name + "\"");
    check (! description.isInstrument, "an effect, not an instrument");
    check (description.numInputChannels == 2 && description.numOutputChannels == 2,
           "stereo in and out, got " + juce::String (description.numInputChannels) + "/" + juce::String (description.numOutputChannels));

    Host host (*format, description);
    {
        auto instance = host.create (48000.0, 512);
        if (instance != nullptr)
        {
            checkParameters (*instance, kind == "vst3");
            // The LV2 bundle lists the one program as a preset, named as a new instance's preset.
            if (kind == "lv2")
                check (instance->getNumPrograms() == 1 && instance->getProgramName (0) == "Preset",
                       "one program, named \"" + instance->getProgramName (0) + "\"");
            check (! instance->acceptsMidi() && ! instance->producesMidi(), "no MIDI");
        }
    }
    checkLatency (host);
    checkStateExchange (host);
    checkRestoreAfterLoad (host, kind == "vst3");
    checkDestroyAfterAutomation (host);
    checkRestoresWhileTheHostWrites (host);
    checkSwitchRoundTrips (host);
    checkAudio (host);
    checkEditor (host, kind == "vst3");

    std::cout << (failures == 0 ? "all checks passed" : juce::String (failures) + " failures") << std::endl;
    return failures == 0 ? 0 : 1;
}
