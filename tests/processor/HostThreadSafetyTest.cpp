// Hosts call setStateInformation, getStateInformation, parameter setters and the destructor from
// their own threads while the plug-in's message thread runs its timers (issue 30). Here the test's
// main thread is that message thread: it pumps the message loop while other threads act as the host.
// Built with -fsanitize=thread (./test.sh --tsan) these are also the race checks of those paths.
#include "support/Signals.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

constexpr int numParams = ParamDefTable::numParams;
constexpr int inLockIndex = 589, inLevIndex = 590, outLockIndex = 591, outBypIndex = 594;

void sleepMs (int milliseconds)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}

/** Runs the message loop on this (the message) thread until `done` is set. */
void pumpUntil (const std::atomic<bool>& done)
{
    while (!done.load())
        katest::TestProcessor::pumpMessages (2);
}

/** Runs `work` on a thread of its own (a host thread) while this thread pumps the message loop. */
void onHostThread (const std::function<void()>& work)
{
    std::atomic<bool> done{ false };
    std::thread host ([&]
                      {
        work();
        done = true; });
    pumpUntil (done);
    host.join();
}

/** A host state with every parameter at a random value (both locks off) and its normalised values. */
struct Document
{
    juce::MemoryBlock state;
    std::vector<float> values;
    juce::String presetName;

    [[nodiscard]] int countDiffering (const KatrivexAudioProcessor& p) const
    {
        int differing = 0;
        for (int i = 0; i < numParams; ++i)
            if (std::abs (p.getParameters()[i]->getValue() - values[(size_t) i]) > 1.0e-6f)
                ++differing;
        return differing;
    }

    /** True when the saved document holds exactly these parameter values and this preset name. */
    [[nodiscard]] bool matches (const juce::XmlElement& xml, const juce::StringArray& ids) const
    {
        if (xml.getStringAttribute ("presetName") != presetName)
            return false;
        for (int i = 0; i < numParams; ++i)
            if (std::abs ((float) xml.getDoubleAttribute (ids[i], -1.0) - values[(size_t) i]) > 1.0e-6f)
                return false;
        return true;
    }
};

/** Made on the message thread, so the crossover interlock has settled the switches. */
Document makeDocument (int seed, const juce::String& name)
{
    katest::TestProcessor source;
    auto& p = source.processor;
    juce::Random random (seed);
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (random.nextFloat());
    p.getParameters()[inLockIndex]->setValueNotifyingHost (0.0f);
    p.getParameters()[outLockIndex]->setValueNotifyingHost (0.0f);
    p.presetName = name;

    Document document;
    p.getStateInformation (document.state);
    for (auto* param : p.getParameters())
        document.values.push_back (param->getValue());
    document.presetName = name;
    return document;
}

void restore (KatrivexAudioProcessor& p, const juce::MemoryBlock& state)
{
    p.setStateInformation (state.getData(), (int) state.getSize());
}

std::size_t residentBytes()
{
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return (std::size_t) resident * (std::size_t) sysconf (_SC_PAGESIZE);
}

//==============================================================================
// (a) A host opens a saved project: a fresh instance gets its state 0..300 ms after it was made,
// which is when the message thread clears the construction history (timer 3, 100 ms) and the
// parameter state flushes its tree.
TEST (HostThreadSafety, RestoresIntoFreshProcessorsFromAHostThread)
{
    const auto document = makeDocument (21, "Opened");
    const int numRestores = sanitized ? 122 : 500; // two per delay step under the sanitizers
    const int numDelays = 61;                      // 0, 5, ... 300 ms
    const int numHostThreads = 8;

    std::atomic<int> next{ 0 }, failedRestores{ 0 }, finishedThreads{ 0 };
    std::atomic<bool> allFinished{ false };
    std::vector<std::thread> hosts;
    for (int t = 0; t < numHostThreads; ++t)
        hosts.emplace_back ([&]
                            {
            for (int r; (r = next++) < numRestores;)
            {
                katest::TestProcessor fresh;
                sleepMs ((r % numDelays) * 5);
                restore (fresh.processor, document.state);
                if (document.countDiffering (fresh.processor) != 0)
                    ++failedRestores;
            }
            if (++finishedThreads == numHostThreads)
                allFinished = true; });

    pumpUntil (allFinished);
    for (auto& host : hosts)
        host.join();

    EXPECT_EQ (failedRestores.load(), 0) << "restores that left a parameter off the document, of " << numRestores;
}

// (b) A host sets a parameter and then restores a state: the parameter gets the state's value, for
// every parameter. A lock switched on by the host keeps its group as the host left it.
TEST (HostThreadSafety, EveryParameterTheHostSetIsRestored)
{
    const auto document = makeDocument (22, "Restored");
    katest::TestProcessor fixture;
    auto& p = fixture.processor;
    katest::TestProcessor::pumpMessages (150);

    int lost = 0;
    juce::StringArray lostIds;
    onHostThread ([&]
                  {
        const auto params = p.getParameters();
        const auto check = [&] (int setIndex)
        {
            const bool inLocked = params[inLockIndex]->getValue() > 0.5f;
            const bool outLocked = params[outLockIndex]->getValue() > 0.5f;
            std::vector<float> before;
            for (auto* param : params)
                before.push_back (param->getValue());

            restore (p, document.state);

            for (int j = 0; j < numParams; ++j)
            {
                const bool keptByLock = (inLocked && (j == inLockIndex || j == inLevIndex))
                                        || (outLocked && j >= outLockIndex && j <= outBypIndex);
                const float expected = keptByLock ? before[(size_t) j] : document.values[(size_t) j];
                if (std::abs (params[j]->getValue() - expected) > 1.0e-6f)
                {
                    ++lost;
                    if (lostIds.size() < 10)
                        lostIds.add (p.paramIds[j] + " (after setting " + p.paramIds[setIndex] + ")");
                }
            }
        };

        for (int i = 0; i < numParams; ++i)
        {
            params[i]->setValueNotifyingHost (document.values[(size_t) i] > 0.5f ? 0.0f : 1.0f);
            check (i);

            if (i == inLockIndex || i == outLockIndex)
            {
                params[i]->setValueNotifyingHost (0.0f); // the lock off again: everything restores
                check (i);
            }
        } });

    EXPECT_EQ (lost, 0) << lostIds.joinIntoString (", ");
}

// (c) Created on one host thread, automated from a second, destroyed from a third, while the
// message thread runs the processor's timers.
TEST (HostThreadSafety, CreateAutomateAndDestroyOnThreeHostThreads)
{
    const int numProcessors = sanitized ? 60 : 200;
    const int numLanes = 4;

    std::atomic<int> next{ 0 }, finishedLanes{ 0 }, badBlocks{ 0 };
    std::atomic<bool> allFinished{ false };
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < numLanes; ++lane)
        lanes.emplace_back ([&, lane]
                            {
            juce::Random random (100 + lane);
            for (int n; (n = next++) < numProcessors;)
            {
                std::unique_ptr<katest::TestProcessor> fixture;
                std::thread creator ([&]
                                     {
                    fixture = std::make_unique<katest::TestProcessor>();
                    fixture->processor.setRateAndBufferSizeDetails (48000.0, 256);
                    fixture->processor.prepareToPlay (48000.0, 256); });
                creator.join();

                const int automateMs = random.nextInt (160);
                const auto seed = random.nextInt64();
                std::thread automation ([&]
                                        {
                    auto& p = fixture->processor;
                    const auto params = p.getParameters();
                    juce::Random values (seed);
                    juce::MidiBuffer midi;
                    auto buffer = katest::Signals::make (2, 256);
                    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) automateMs;
                    for (int b = 0; b == 0 || juce::Time::getMillisecondCounter() < end; ++b)
                    {
                        for (int k = 0; k < 24; ++k)
                            params[values.nextInt (numParams)]->setValueNotifyingHost (values.nextFloat());
                        params[65 + 18 * (b % 3)]->setValueNotifyingHost ((float) (b % 2)); // the solo switches
                        katest::Signals::noise (buffer, 0.5f, b);
                        p.processBlock (buffer, midi);
                        if (buffer.getMagnitude (0, 256) > 24.0f)
                            ++badBlocks;
                    } });
                automation.join();

                std::thread destroyer ([&]
                                       { fixture.reset(); });
                destroyer.join();
            }
            if (++finishedLanes == numLanes)
                allFinished = true; });

    pumpUntil (allFinished);
    for (auto& lane : lanes)
        lane.join();

    EXPECT_EQ (badBlocks.load(), 0);
}

// (d) Every parameter automated every block for ten minutes of audio at 48 kHz / 512, the audio
// running faster than real time while the message thread runs its timers in real time: the undo
// history and the resident memory stay under fixed bounds.
TEST (HostThreadSafety, ContinuousAutomationOfEveryParameterKeepsTheUndoHistoryBounded)
{
    katest::TestProcessor fixture;
    auto& p = fixture.processor;
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    katest::TestProcessor::pumpMessages (150);

    const double blockSeconds = 512.0 / 48000.0;
    const double audioSeconds = sanitized ? 60.0 : 600.0;
    const double speedUp = sanitized ? 10.0 : 30.0; // 20 s of wall time unsanitised
    const int numBlocks = (int) (audioSeconds / blockSeconds);

    std::atomic<int> blocksDone{ 0 };
    std::atomic<bool> finished{ false };
    std::thread audio ([&]
                       {
        const auto params = p.getParameters();
        juce::MidiBuffer midi;
        auto buffer = katest::Signals::make (2, 512);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (int b = 0; b < numBlocks; ++b)
        {
            for (int i = 0; i < numParams; ++i)
                if (i != inLockIndex && i != outLockIndex)
                    params[i]->setValueNotifyingHost (0.5f + 0.45f * std::sin (0.01f * (float) b + 0.37f * (float) i));
            katest::Signals::noise (buffer, 0.25f, b);
            p.processBlock (buffer, midi);
            blocksDone = b + 1;

            const double due = start + 1000.0 * blockSeconds * (b + 1) / speedUp;
            while (juce::Time::getMillisecondCounterHiRes() < due)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        finished = true; });

    // The history settles within the first tenth; from then on neither it nor the memory may grow.
    std::size_t residentAtTenth = 0;
    int maxUnits = 0, maxUnitsAfterTenth = 0;
    while (!finished.load())
    {
        katest::TestProcessor::pumpMessages (5);
        const int units = p.undoManager.getNumberOfUnitsTakenUpByStoredCommands();
        maxUnits = juce::jmax (maxUnits, units);
        if (residentAtTenth == 0 && blocksDone.load() >= numBlocks / 10)
            residentAtTenth = residentBytes();
        if (residentAtTenth != 0)
            maxUnitsAfterTenth = juce::jmax (maxUnitsAfterTenth, units);
    }
    audio.join();
    katest::TestProcessor::pumpMessages (200);
    const auto residentAtEnd = residentBytes();

    // 30 kept transactions and the open one, each closed at 610 actions and receiving at most one
    // flush of all 610 parameters more; a value-change action is sizeof (SetPropertyAction) units.
    const int unitsPerAction = 128;
    const int bound = 31 * (610 + numParams) * unitsPerAction;
    EXPECT_LE (maxUnits, bound);
    EXPECT_GE (maxUnitsAfterTenth, 30000) << "the history keeps at least 30000 units";
    if (!sanitized) // the sanitizers keep freed memory in quarantine
    {
        const auto growth = (double) residentAtEnd - (double) residentAtTenth;
        EXPECT_LT (growth, 16.0 * 1024.0 * 1024.0) << "resident memory grew by " << growth / 1048576.0 << " MB";
    }
}

// Host automation that never pauses still gets its undo transactions closed: after 1 s by the
// processor's clock, unless the user holds a gesture open (then the user's edit stays one step).
TEST (HostThreadSafety, AutomationTransactionsCloseByAgeUnlessTheUserIsEditing)
{
    // One parameter moved every millisecond between turns of the message loop, so the 60 ms pause
    // timer does not fire; its changes coalesce into one action per transaction, so only the age
    // closes a transaction. A machine that stalls the loop past the pause (a sanitiser build beside
    // other work) makes a run prove nothing; such a run is tried again.
    for (int attempt = 1;; ++attempt)
    {
        katest::TestProcessor fixture;
        auto& p = fixture.processor;
        fixture.pumpPastHistoryClearing();
        double nowMs = 0.0;
        p.setUndoClockForTesting ([&nowMs]
                                  { return nowMs; });
        p.undoManager.clearUndoHistory();

        auto* param = p.getParameters()[1];
        int step = 0;
        double longestGapMs = 0.0;
        const auto automateFor = [&] (int milliseconds)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
            auto last = juce::Time::getMillisecondCounterHiRes();
            while (juce::Time::getMillisecondCounter() < end)
            {
                param->setValueNotifyingHost ((float) (++step % 100) / 100.0f);
                katest::TestProcessor::pumpMessages (1);
                const auto now = juce::Time::getMillisecondCounterHiRes();
                longestGapMs = juce::jmax (longestGapMs, now - last);
                last = now;
            }
        };
        const auto transactions = [&p]
        { return p.undoManager.getUndoDescriptions().size(); };

        automateFor (300);
        const int first = transactions();
        nowMs = 999.0;
        automateFor (150);
        const int young = transactions();
        nowMs = 1000.0;
        automateFor (150);
        const int aged = transactions();

        auto* knob = p.getParameters()[2];
        knob->beginChangeGesture();
        nowMs = 5000.0;
        automateFor (150);
        const int editing = transactions();
        knob->endChangeGesture();
        automateFor (150);
        const int ended = transactions();

        if (longestGapMs >= 50.0 && attempt < 5)
            continue;

        EXPECT_GE (first, 1);
        EXPECT_EQ (young, first) << "younger than 1 s";
        EXPECT_EQ (aged, first + 1) << "closed at 1 s; the next change opened another";
        EXPECT_EQ (editing, first + 1) << "the user is editing";
        EXPECT_EQ (ended, first + 2) << "the gesture ended";
        break;
    }
}

//==============================================================================
// A state saved from a host thread while another host thread restores states is one of those
// states, never a mix.
TEST (HostThreadSafety, StateSavedDuringRestoresIsNeverHalfApplied)
{
    const auto first = makeDocument (23, "First");
    const auto second = makeDocument (24, "Second");
    katest::TestProcessor fixture;
    auto& p = fixture.processor;
    restore (p, first.state);
    const auto ids = p.paramIds;

    std::atomic<bool> restoring{ true };
    std::atomic<int> mixed{ 0 }, saved{ 0 };
    onHostThread ([&]
                  {
        std::thread saver ([&]
                           {
            while (restoring.load() || saved.load() == 0)
            {
                juce::MemoryBlock state;
                p.getStateInformation (state);
                const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
                if (xml == nullptr || !(first.matches (*xml, ids) || second.matches (*xml, ids)))
                    ++mixed;
                ++saved;
            } });
        for (int r = 0; r < (sanitized ? 20 : 60); ++r)
            restore (p, (r % 2 == 0 ? second : first).state);
        restoring = false;
        saver.join(); });

    EXPECT_EQ (mixed.load(), 0) << "of " << saved.load() << " saved states";
}

// A host restores a state on the message thread while its automation thread keeps writing the
// crossover switches and other parameters, with the editor open. Each restore drops the switch
// changes queued before it began; those queued meanwhile wait for the next poll, so a host that
// never stops cannot keep a restore going.
TEST (HostThreadSafety, RestoresFinishWhileAHostThreadKeepsWritingTheSwitches)
{
    const auto document = makeDocument (26, "Restored");
    katest::TestProcessor fixture;
    auto& p = fixture.processor;
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    katest::TestProcessor::pumpMessages (150);

    const int numRestores = 100;
    const double boundMs = sanitized ? 4000.0 : 500.0;
    const auto nowMs = []
    { return juce::Time::getMillisecondCounterHiRes(); };

    std::atomic<bool> stop{ false };
    std::atomic<double> restoreStartedMs{ 0.0 }; // 0 while no restore runs
    std::atomic<int> hostRounds{ 0 };
    std::thread host ([&]
                      {
        const auto params = p.getParameters();
        juce::Random random (27);
        juce::MidiBuffer midi;
        auto buffer = katest::Signals::make (2, 256);
        for (int round = 0; !stop.load(); ++round)
        {
            for (const auto& id : p.xoverIds)
                p.parameterState->getParameter (id)->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);
            for (int k = 0; k < 8; ++k)
                if (const int i = random.nextInt (numParams); i != inLockIndex && i != outLockIndex)
                    params[i]->setValueNotifyingHost (random.nextFloat());
            if (round % 8 == 0)
            {
                katest::Signals::noise (buffer, 0.5f, round);
                p.processBlock (buffer, midi);
            }
            ++hostRounds;
            // Faster than any host's automation, but not so fast that the message loop, which
            // handles every editor update a change posts before it returns, never gets through.
            std::this_thread::sleep_for (std::chrono::microseconds (sanitized ? 2000 : 100));

            // A restore that never ends would hold the test forever: far past the bound the host
            // lets go, and the time measured fails the test.
            const double started = restoreStartedMs.load();
            if (started > 0.0 && nowMs() - started > 20.0 * boundMs)
                break;
        } });

    double longestMs = 0.0, totalMs = 0.0;
    int restores = 0;
    for (; restores < numRestores; ++restores)
    {
        const double start = nowMs();
        restoreStartedMs = start;
        restore (p, document.state);
        restoreStartedMs = 0.0;
        const double took = nowMs() - start;
        longestMs = juce::jmax (longestMs, took);
        totalMs += took;
        if (took > 20.0 * boundMs)
            break;
        katest::TestProcessor::pumpMessages (3); // the poll replays what the host queued meanwhile
    }
    stop = true;
    host.join();

    std::cout << "[ restores  ] " << restores << " restores while the host wrote " << hostRounds.load()
              << " rounds: longest " << longestMs << " ms, mean " << totalMs / juce::jmax (1, restores) << " ms" << std::endl;
    EXPECT_EQ (restores, numRestores);
    EXPECT_LT (longestMs, boundMs);
    EXPECT_GT (hostRounds.load(), numRestores) << "the host kept writing throughout";

    // The processor keeps working: the host's last changes settle, a restore sets every value, the
    // interlock answers the next change and audio runs.
    katest::TestProcessor::pumpMessages (60);
    restore (p, document.state);
    EXPECT_EQ (document.countDiffering (p), 0);
    p.parameterState->getParameter ("xover_high_solo")->setValueNotifyingHost (1.0f);
    EXPECT_EQ (p.parameterState->getParameter ("xover_high_mute")->getValue(), 0.0f);
    EXPECT_EQ (p.parameterState->getParameter ("xover_low_mute")->getValue(), 1.0f);
    EXPECT_EQ (p.parameterState->getParameter ("xover_mid_mute")->getValue(), 1.0f);
    juce::MidiBuffer midi;
    auto buffer = katest::Signals::make (2, 256);
    bool finite = true;
    for (int b = 0; b < 20; ++b)
    {
        katest::Signals::noise (buffer, 0.5f, b);
        p.processBlock (buffer, midi);
        finite = finite && std::isfinite (buffer.getMagnitude (0, 256)) && buffer.getMagnitude (0, 256) <= 24.0f;
    }
    EXPECT_TRUE (finite);
    editor.reset();
}

//==============================================================================
// Crossover interlock: switch changes from a host thread are replayed in order.
class HostThreadSwitches : public testing::Test
{
protected:
    void SetUp() override { fixture.pumpPastHistoryClearing(); }

    /** The message thread's poll that replays the queued host changes, now rather than when its timer fires. */
    void poll() { p.timerCallback (KatrivexAudioProcessor::offThreadChangeTimer); }

    juce::AudioProcessorParameter& solo (int band) { return *p.parameterState->getParameter (p.xoverIds[(size_t) band]); }
    juce::AudioProcessorParameter& mute (int band) { return *p.parameterState->getParameter (p.xoverIds[(size_t) band + 3]); }

    /** solo low, mid, high, then mute low, mid, high: 0 or 1 each. */
    std::array<int, 6> switches()
    {
        std::array<int, 6> s{};
        for (int band = 0; band < 3; ++band)
        {
            s[(size_t) band] = solo (band).getValue() > 0.5f ? 1 : 0;
            s[(size_t) band + 3] = mute (band).getValue() > 0.5f ? 1 : 0;
        }
        return s;
    }

    /** At most one solo; a soloed band is unmuted and the others muted; no band both soloed and muted. */
    bool consistent()
    {
        const auto s = switches();
        int soloed = -1, numSoloed = 0;
        for (int band = 0; band < 3; ++band)
            if (s[(size_t) band] != 0)
                soloed = band, ++numSoloed;
        if (numSoloed > 1)
            return false;
        for (int band = 0; band < 3; ++band)
            if (numSoloed == 1 && s[(size_t) band + 3] != (band == soloed ? 0 : 1))
                return false;
        return true;
    }

    katest::TestProcessor fixture;
    KatrivexAudioProcessor& p = fixture.processor;
};

TEST_F (HostThreadSwitches, SoloOnThenOffWithinOnePollEndsLikeOnTheMessageThread)
{
    const std::array<int, 6> cleared{};

    // On the message thread: the low solo mutes mid and high; the mid solo takes over, then goes off.
    solo (0).setValueNotifyingHost (1.0f);
    solo (1).setValueNotifyingHost (1.0f);
    solo (1).setValueNotifyingHost (0.0f);
    ASSERT_EQ (switches(), cleared);

    solo (0).setValueNotifyingHost (1.0f);
    ASSERT_EQ (switches(), (std::array<int, 6>{ 1, 0, 0, 0, 1, 1 }));

    // The same two changes from a host thread, with no poll between them.
    std::thread host ([this]
                      {
        solo (1).setValueNotifyingHost (1.0f);
        solo (1).setValueNotifyingHost (0.0f); });
    host.join();
    poll();

    EXPECT_EQ (switches(), cleared);
}

TEST_F (HostThreadSwitches, AChangeOnTheMessageThreadOutlivesOlderHostChangesStillQueued)
{
    // The host switches the mid solo on and off; before the poll the user switches it on again.
    std::thread host ([this]
                      {
        solo (1).setValueNotifyingHost (1.0f);
        solo (1).setValueNotifyingHost (0.0f); });
    host.join();
    solo (1).setValueNotifyingHost (1.0f);
    poll();

    EXPECT_EQ (switches(), (std::array<int, 6>{ 0, 1, 0, 1, 0, 1 })) << "the newest change stands, with its interlock";
}

TEST_F (HostThreadSwitches, AnOverflowingBurstReEvaluatesTheSwitches)
{
    // Far more changes than the queue holds before the message thread polls: every change of the
    // mid solo from "low soloed" ends with it off, which clears everything.
    solo (0).setValueNotifyingHost (1.0f);
    std::thread host ([this]
                      {
        for (int k = 0; k < 500; ++k)
        {
            solo (1).setValueNotifyingHost (1.0f);
            solo (1).setValueNotifyingHost (0.0f);
        } });
    host.join();
    poll();
    EXPECT_EQ (switches(), (std::array<int, 6>{}));

    // A burst of changes over every switch (a host sends changes; a write of the value a switch
    // already holds is no change and reaches nobody) ends consistent, with the last solo on.
    std::thread burst ([this]
                       {
        const auto change = [] (juce::AudioProcessorParameter& param, float value)
        {
            if (param.getValue() != value)
                param.setValueNotifyingHost (value);
        };
        juce::Random random (7);
        for (int k = 0; k < 400; ++k)
            change (random.nextBool() ? solo (random.nextInt (3)) : mute (random.nextInt (3)), random.nextBool() ? 1.0f : 0.0f);
        change (solo (2), 0.0f);
        change (solo (2), 1.0f);
        change (mute (0), 1.0f);
        change (mute (0), 0.0f); });
    burst.join();
    poll();
    EXPECT_TRUE (consistent());
    EXPECT_EQ (solo (2).getValue(), 1.0f) << "the last solo switched on stays on";
}

// The user clicks the switches while the host's automation keeps writing them: the host's queued
// changes are replayed by the poll, never inside the click's own listener call, where the interlock
// could write a switch the host thread is writing, each thread holding one of its two locks.
TEST_F (HostThreadSwitches, ClicksWhileTheHostKeepsWritingTheSwitchesNeverDeadlock)
{
    std::atomic<bool> stop{ false };
    std::thread host ([&]
                      {
        juce::Random random (28);
        for (int round = 0; !stop.load(); ++round)
        {
            auto& param = random.nextBool() ? solo (random.nextInt (3)) : mute (random.nextInt (3));
            param.setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);
        } });

    juce::Random random (29);
    for (int click = 0; click < (sanitized ? 2000 : 20000); ++click)
    {
        auto& param = random.nextBool() ? solo (random.nextInt (3)) : mute (random.nextInt (3));
        param.setValueNotifyingHost (param.getValue() > 0.5f ? 0.0f : 1.0f);
        if (click % 50 == 0)
            katest::TestProcessor::pumpMessages (1);
    }
    stop = true;
    host.join();

    // Once the host is quiet, the poll settles the switches by the rules.
    poll();
    solo (2).setValueNotifyingHost (0.0f);
    solo (2).setValueNotifyingHost (1.0f);
    EXPECT_EQ (switches(), (std::array<int, 6>{ 0, 0, 1, 1, 1, 0 }));
}

TEST_F (HostThreadSwitches, TheHostAndTheEditorHearEveryValueTheReplayLeaves)
{
    // Controls and hosts learn values through the parameters' listeners; a replayed switch that
    // moves must tell them, or the editor's button and the host's lane keep the older value.
    struct Heard : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float value) override { values[(size_t) index].store (value); }
        void parameterGestureChanged (int, bool) override {}
        std::array<std::atomic<float>, 700> values{};
    } heard;
    std::array<juce::AudioProcessorParameter*, 6> all{ &solo (0), &solo (1), &solo (2), &mute (0), &mute (1), &mute (2) };
    for (auto* param : all)
        param->addListener (&heard);

    // The high band soloed and then muted by the host, both queued before the message thread polls:
    // the solo's interlock unmutes it, then the replayed mute moves it back on.
    std::thread host ([this]
                      {
        solo (2).setValueNotifyingHost (1.0f);
        mute (2).setValueNotifyingHost (1.0f); });
    host.join();
    poll();

    for (auto* param : all)
    {
        EXPECT_EQ (heard.values[(size_t) param->getParameterIndex()].load(), param->getValue()) << param->getName (64);
        param->removeListener (&heard);
    }
    EXPECT_TRUE (consistent());
}

// A restore puts the switches back as its document holds them on every path: changes the host made
// before it never land after it, whether the restore ran on the message thread (the editor's preset
// load, or a host thread's restore handed to it) or the host thread gave up waiting for a busy one
// and set the parameters itself.
TEST_F (HostThreadSwitches, ChangesQueuedBeforeARestoreNeverLandAfterIt)
{
    const auto documentWith = [this] (const std::array<int, 6>& held)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        for (size_t i = 0; i < held.size(); ++i)
            xml->setAttribute (p.xoverIds[i], held[i]);
        juce::MemoryBlock document;
        juce::AudioProcessor::copyXmlToBinary (*xml, document);
        return document;
    };
    const auto pollDone = [this]
    { return katest::TestProcessor::pumpMessagesUntil ([this]
                                                       { return !p.switchChangesWaiting(); },
                                                       10000); };

    enum class Restore
    {
        hostThreadMessageThreadBusy, // waits for the message thread, then goes on
        hostThreadMessageLoopRunning,
        messageThread
    };
    struct Case
    {
        Restore restore;
        int burst; // toggles before the two changes: past the queue's room only each switch's last is kept
        std::array<int, 6> held;
    };
    std::vector<Case> cases;
    for (const auto path : { Restore::hostThreadMessageThreadBusy, Restore::hostThreadMessageLoopRunning, Restore::messageThread })
        for (const int burst : { 0, 100 })
            for (const auto& held : { std::array<int, 6>{ 0, 0, 0, 0, 0, 0 }, std::array<int, 6>{ 1, 0, 0, 0, 1, 1 }, std::array<int, 6>{ 0, 0, 0, 1, 1, 1 } })
                cases.push_back ({ path, burst, held });

    for (const auto& c : cases)
    {
        juce::String held;
        for (const int s : c.held)
            held << s;
        SCOPED_TRACE ("restore path " + juce::String ((int) c.restore) + ", burst " + juce::String (c.burst) + ", document " + held);
        const auto document = documentWith (c.held);

        const auto hostChanges = [&]
        {
            for (int k = 0; k < c.burst; ++k)
            {
                solo (1).setValueNotifyingHost (1.0f);
                solo (1).setValueNotifyingHost (0.0f);
            }
            mute (0).setValueNotifyingHost (1.0f);
            solo (1).setValueNotifyingHost (1.0f);
        };
        std::array<int, 6> afterRestore{};
        const auto hostRestores = [&]
        {
            hostChanges();
            restore (p, document);
            afterRestore = switches();
        };
        if (c.restore == Restore::hostThreadMessageThreadBusy)
            std::thread (hostRestores).join();
        else if (c.restore == Restore::hostThreadMessageLoopRunning)
            onHostThread (hostRestores);
        else
        {
            std::thread (hostChanges).join();
            restore (p, document);
            afterRestore = switches();
        }
        EXPECT_EQ (afterRestore, c.held);

        if (c.restore != Restore::messageThread)
        {
            ASSERT_TRUE (pollDone());
            EXPECT_EQ (switches(), c.held) << "once the message thread has polled";
        }

        // The next change runs the interlock: the user's at once, the host's at the poll.
        solo (2).setValueNotifyingHost (1.0f);
        EXPECT_EQ (switches(), (std::array<int, 6>{ 0, 0, 1, 1, 1, 0 }));
        std::thread ([this]
                     { solo (0).setValueNotifyingHost (1.0f); })
            .join();
        ASSERT_TRUE (pollDone());
        EXPECT_EQ (switches(), (std::array<int, 6>{ 1, 0, 0, 0, 1, 1 }));
    }
}

// A host that answers every switch change it hears with one of its own (a linked control, a control
// surface sending back what it shows) queues a change while the replay runs. The replay takes only
// the changes queued before it began, so the message thread gets back to its other work between two
// answers instead of running them all in one go.
TEST_F (HostThreadSwitches, AHostAnsweringEveryChangeCannotHoldTheReplay)
{
    // Low and mid take turns: a band muted by the other's solo answers with its own solo.
    struct AnsweringHost : juce::AudioProcessorParameter::Listener
    {
        std::array<juce::AudioProcessorParameter*, 2> mutes{}, solos{};
        int answers = 0, inOneGo = 0, mostInOneGo = 0;
        std::atomic<bool> loopReached{ true };
        const int maxAnswers = 40;

        void parameterValueChanged (int index, float value) override
        {
            if (value < 0.5f || answers == maxAnswers || !juce::MessageManager::existsAndIsCurrentThread())
                return;
            auto* answer = index == mutes[0]->getParameterIndex() ? solos[0] : solos[1];
            std::thread ([answer]
                         { answer->setValueNotifyingHost (1.0f); })
                .join();
            ++answers;

            // Answers given since the message loop last got to a message of its own.
            if (loopReached.exchange (false))
                juce::MessageManager::callAsync ([this]
                                                 {
                    inOneGo = 0;
                    loopReached = true; });
            mostInOneGo = juce::jmax (mostInOneGo, ++inOneGo);
        }
        void parameterGestureChanged (int, bool) override {}
    } host;
    host.mutes = { &mute (0), &mute (1) };
    host.solos = { &solo (0), &solo (1) };
    for (auto* param : host.mutes)
        param->addListener (&host);

    std::thread ([this]
                 { solo (0).setValueNotifyingHost (1.0f); })
        .join();
    const bool settled = katest::TestProcessor::pumpMessagesUntil ([&]
                                                                   { return host.answers == host.maxAnswers && !p.switchChangesWaiting() && host.loopReached.load(); },
                                                                   20000);
    for (auto* param : host.mutes)
        param->removeListener (&host);

    ASSERT_TRUE (settled) << host.answers << " answers";
    EXPECT_LE (host.mostInOneGo, 2) << "answers replayed in one go";
    EXPECT_TRUE (consistent());
}

// VST3 and LV2 hosts build the processor on a thread of their own: the interlock still runs on the
// message thread, for changes made there and for changes queued by the host.
TEST (HostThreadSafety, InterlockRunsForAProcessorBuiltOnAHostThread)
{
    std::unique_ptr<katest::TestProcessor> fixture;
    onHostThread ([&]
                  { fixture = std::make_unique<katest::TestProcessor>(); });
    katest::TestProcessor::pumpMessages (150);
    auto& p = fixture->processor;
    const auto switchOn = [&p] (int index)
    { return p.parameterState->getParameter (p.xoverIds[(size_t) index])->getValue() > 0.5f; };

    p.parameterState->getParameter ("xover_low_solo")->setValueNotifyingHost (1.0f);
    katest::TestProcessor::pumpMessagesUntil ([&]
                                              { return switchOn (4) && switchOn (5); });
    EXPECT_TRUE (switchOn (4) && switchOn (5)) << "the low solo mutes mid and high";

    std::thread host ([&p]
                      { p.parameterState->getParameter ("xover_mid_mute")->setValueNotifyingHost (0.0f); });
    host.join();
    p.parameterState->getParameter ("xover_high_solo")->setValueNotifyingHost (1.0f);
    katest::TestProcessor::pumpMessagesUntil ([&]
                                              { return !switchOn (0) && switchOn (3) && switchOn (4) && !switchOn (5); });
    EXPECT_FALSE (switchOn (0)) << "the high solo takes over";
    EXPECT_TRUE (switchOn (3) && switchOn (4) && !switchOn (5)) << "low and mid muted, high heard";

    onHostThread ([&]
                  { fixture.reset(); });
}

//==============================================================================
// A message thread that does not answer (a host whose UI thread waits for the thread that calls
// the plug-in, or no message loop at all): state calls and the destructor still complete.
class HostThreadWithoutMessageLoop : public testing::Test
{
protected:
    void SetUp() override { katest::TestProcessor::pumpMessages (150); }

    std::unique_ptr<katest::TestProcessor> fixture = std::make_unique<katest::TestProcessor>();
};

TEST_F (HostThreadWithoutMessageLoop, RestoreSetsEveryParameterAndTheRestFollows)
{
    const auto document = makeDocument (25, "Deferred");
    auto& p = fixture->processor;
    int differing = -1;
    std::thread host ([&]
                      {
        restore (p, document.state);
        differing = document.countDiffering (p); });
    host.join(); // the message thread waits here and runs nothing
    EXPECT_EQ (differing, 0);

    // Once the message thread runs, the preset name arrives and the parameter state copies the
    // values into its tree (its timer slows down to 500 ms while nothing changes).
    const auto treeDiffers = [&]
    {
        int numDiffering = 0;
        for (int i = 0; i < numParams; ++i)
        {
            const auto tree = p.parameterState->state.getChildWithProperty ("id", p.paramIds[i]);
            if ((float) tree.getProperty ("value") != fixture->rangeValue (p.paramIds[i]))
                ++numDiffering;
        }
        return numDiffering;
    };
    for (int waited = 0; waited < 3000 && (treeDiffers() != 0 || p.presetName.toString() != "Deferred"); waited += 50)
        katest::TestProcessor::pumpMessages (50);

    EXPECT_EQ (document.countDiffering (p), 0);
    EXPECT_EQ (p.presetName.toString(), "Deferred");
    EXPECT_EQ (treeDiffers(), 0);
}

TEST_F (HostThreadWithoutMessageLoop, SaveWritesTheCurrentState)
{
    auto& p = fixture->processor;
    p.getParameters()[1]->setValueNotifyingHost (0.25f);
    juce::MemoryBlock state;
    std::thread host ([&]
                      { p.getStateInformation (state); });
    host.join();

    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("filt_dw"), 0.25);
}

TEST_F (HostThreadWithoutMessageLoop, DestructionCompletes)
{
    fixture->processor.getParameters()[1]->setValueNotifyingHost (0.25f);
    std::thread host ([&]
                      { fixture.reset(); });
    host.join();
    katest::TestProcessor::pumpMessages (200); // no timer of the dead processor fires
    EXPECT_EQ (fixture, nullptr);
}
} // namespace
