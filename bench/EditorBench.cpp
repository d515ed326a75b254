// The editor's cost to the host: the time from construction to the first painted picture, and the
// share of one core the message thread spends while the editor sits open with audio running and
// the meters fed. Needs an X display (bench/run.sh provides a virtual one when there is none).
#include "gui/editor/KatrivexAudioProcessorEditor.h"
#include "processor/KatrivexAudioProcessor.h"
#include "support/TestProcessor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace
{
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

/** Blocks of 512 frames of a sine at 48 kHz, delivered at the pace of real time. Measures the
    CPU time it spends itself, so it can be told apart from the rest of the process. */
class RealTimeAudio
{
public:
    explicit RealTimeAudio (KatrivexAudioProcessor& p)
        : processor (p)
    {
        processor.prepareToPlay (rate, block);
        thread = std::thread ([this]
                              { run(); });
    }

    ~RealTimeAudio()
    {
        running = false;
        thread.join();
    }

    [[nodiscard]] double getCpuSeconds() const { return cpuSeconds.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        auto next = std::chrono::steady_clock::now();
        const auto period = std::chrono::microseconds ((int) (1.0e6 * block / rate));
        for (juce::int64 position = 0; running; position += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) (position + i) / rate));
            processor.processBlock (buffer, midi);
            cpuSeconds = threadCpuSeconds();
            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
    KatrivexAudioProcessor& processor;
    std::atomic<bool> running{ true };
    std::atomic<double> cpuSeconds{ 0.0 };
    std::thread thread;
};

// Construction (at scale 1, 1198 x 711) through the first complete paint of the editor and all
// its panels, as the window's first frame draws it.
void editorOpen (benchmark::State& state)
{
    katest::TestProcessor tp;
    juce::Image frame (juce::Image::ARGB, KatrivexAudioProcessorEditor::baseWidth, KatrivexAudioProcessorEditor::baseHeight, true);
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (tp.processor.createEditor());
        {
            juce::Graphics g (frame);
            editor->paintEntireComponent (g, true);
        }
        benchmark::DoNotOptimize (frame.getPixelAt (600, 300));
        state.PauseTiming();
        if (editor->getWidth() != KatrivexAudioProcessorEditor::baseWidth)
            state.SkipWithError ("the editor did not open at 1198 x 711");
        editor.reset();
        katest::TestProcessor::pumpMessages (5);
        state.ResumeTiming();
    }
}
BENCHMARK (editorOpen)->UseRealTime()->Unit (benchmark::kMillisecond);

// The editor open in a window at 1198 x 711 for two seconds while audio runs in real time and the
// meters are fed: the message thread's CPU time as a share of one core, and the rest of the
// process apart from the audio thread (the meter threads).
void editorIdle (benchmark::State& state)
{
    if (!haveDisplay())
    {
        state.SkipWithError ("needs an X display");
        return;
    }

    katest::TestProcessor tp;
    RealTimeAudio audio (tp.processor);

    // The same loop with no editor open: JUCE's loop polls every millisecond when idle (as a
    // plug-in's own message thread does), a cost that is there whatever the editor does.
    katest::TestProcessor::pumpMessages (300);
    const auto loopWallStart = juce::Time::getMillisecondCounterHiRes();
    const auto loopStart = threadCpuSeconds();
    katest::TestProcessor::pumpMessages (1000);
    const auto loopShare = 100.0 * (threadCpuSeconds() - loopStart) / (1.0e-3 * (juce::Time::getMillisecondCounterHiRes() - loopWallStart));

    std::unique_ptr<juce::AudioProcessorEditor> editor (tp.processor.createEditor());
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    katest::TestProcessor::pumpMessages (2500); // past the editor's start-up timers

    double messageShare = 0.0, otherShare = 0.0;
    for (auto _ : state)
    {
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        const auto messageStart = threadCpuSeconds();
        const auto processStart = processCpuSeconds();
        const auto audioStart = audio.getCpuSeconds();
        katest::TestProcessor::pumpMessages (2000);
        const auto wall = 1.0e-3 * (juce::Time::getMillisecondCounterHiRes() - wallStart);
        const auto message = threadCpuSeconds() - messageStart;
        messageShare = 100.0 * message / wall;
        otherShare = 100.0 * (processCpuSeconds() - processStart - message - (audio.getCpuSeconds() - audioStart)) / wall;
    }
    state.counters["message_thread_pct"] = messageShare;
    state.counters["meter_threads_pct"] = otherShare;
    state.counters["loop_alone_pct"] = loopShare;
    editor.reset();
}
BENCHMARK (editorIdle)->Iterations (1)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
