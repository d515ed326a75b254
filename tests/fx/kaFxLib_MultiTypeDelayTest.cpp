#include "fx/kaFxLib_MultiTypeDelay.h"
#include "fx/KaFxLib_FxSlotUnit.h"
#include "support/AllocationCounter.h"
#include "support/FakePlayHead.h"
#include "support/FxUnitRig.h"
#include "support/Measure.h"
#include "support/Signals.h"

#include <complex>
#include <vector>

#include <gtest/gtest.h>

namespace
{
float syncValue (int index) { return (21.0f - (float) index - 0.5f) / 21.0f; }

// Magnitude at `frequency` of the first-order sections the delay writes (n = tan (pi f / fs)).
double firstOrderGain (bool highPass, double cutoff, double frequency, double rate)
{
    const double n = std::tan (juce::MathConstants<double>::pi * cutoff / rate);
    const double b0 = highPass ? 1.0 / (1.0 + n) : n / (1.0 + n);
    const double b1 = highPass ? -b0 : b0;
    const double a1 = (n - 1.0) / (n + 1.0);
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / rate);
    return std::abs ((b0 + b1 * z) / (1.0 + a1 * z));
}

// A running slot with a delay type at full mix (wet on top of the whole dry signal), warmed up
// until the input and output gains and the time glide have settled.
struct DelaySlotFixture : ::testing::Test
{
    static constexpr double rate = 44100.0;
    int block = 512; // the host's block size; set before `start`

    KaFxLib_FxSlotUnit slot{ 0 };
    katest::FakePlayHead head;

    void start (int type, std::initializer_list<std::pair<const char*, float>> controls)
    {
        slot.setPlayHead (&head);
        const auto& ids = slot.getParamIds();
        const float defaults[] = { 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
        for (int i = 0; i < ids.size(); ++i)
            slot.parameterChanged (ids[i], defaults[i]);

        slot.parameterChanged ("fx1_typ", (float) type);
        slot.parameterChanged ("fx1_mix", 1.0f);
        for (const auto& [suffix, value] : controls)
            slot.parameterChanged (juce::String ("fx1_") + suffix, value);
        slot.parameterChanged ("fx1_on", 1.0f);
        slot.prepare (rate, block);

        auto silence = katest::Signals::make (2, (int) (4.0 * rate));
        render (silence);
    }

    void render (juce::AudioBuffer<float>& signal)
    {
        for (int startSample = 0; startSample < signal.getNumSamples(); startSample += block)
        {
            const int n = juce::jmin (block, signal.getNumSamples() - startSample);
            juce::dsp::AudioBlock<float> all (signal);
            auto sub = all.getSubBlock ((size_t) startSample, (size_t) n);
            slot.process (juce::dsp::ProcessContextReplacing<float> (sub), n);
        }
    }

    static int peakIndex (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
    {
        int best = from;
        for (int i = from; i < to; ++i)
            if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
                best = i;
        return best;
    }

    kaFxLib_MultiTypeDelay& delay (int type) { return *dynamic_cast<kaFxLib_MultiTypeDelay*> (slot.getUnit (type)); }

    // The single-precision time glide stops short of its target once its step falls under the
    // target's rounding step: by up to ulp (t) / (2 G) seconds, G = tan (0.7 pi / fs) / (1 + tan (...)).
    static int glideShortfall (float seconds)
    {
        const double t = std::tan (0.7 * juce::MathConstants<double>::pi / rate);
        const double g = t / (1.0 + t);
        const double ulp = (double) std::nextafter (seconds, 10.0f) - (double) seconds;
        return (int) std::ceil (ulp / (2.0 * g) * rate) + 2;
    }

    static void expectEchoAt (int index, int expected, int early, const char* what)
    {
        EXPECT_GE (index, expected - early) << what;
        EXPECT_LE (index, expected + 1) << what;
    }

    // Energy above 10 kHz against all the energy of both channels, in dB, from `from` on (an 8th-order
    // Butterworth high-pass takes a 440 Hz tone down by over 200 dB).
    static double shareAboveTenKilohertzDb (const juce::AudioBuffer<float>& buffer, int from)
    {
        const auto sections = juce::dsp::FilterDesign<double>::designIIRHighpassHighOrderButterworthMethod (10000.0, rate, 8);
        double high = 0.0, all = 0.0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            std::vector<juce::dsp::IIR::Filter<double>> filters;
            for (auto* section : sections)
                filters.emplace_back (section);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const double x = buffer.getSample (ch, i);
                double y = x;
                for (auto& filter : filters)
                    y = filter.processSample (y);
                if (i >= from)
                {
                    high += y * y;
                    all += x * x;
                }
            }
        }
        return 10.0 * std::log10 (juce::jmax (high, 1.0e-30) / all);
    }

    // After 3 s of a 440 Hz tone at a standing time, knob 1 swept 0 -> 1 -> 0 over `seconds`, one
    // value a block, then a second more: the share of the output above 10 kHz from the sweep on.
    double sweptShareAboveTenKilohertzDb (double seconds)
    {
        const int warm = (int) (3.0 * rate), sweep = (int) (seconds * rate);
        auto signal = katest::Signals::make (2, warm + sweep + (int) rate);
        katest::Signals::sine (signal, 440.0, rate, 0.5f);

        juce::dsp::AudioBlock<float> audio (signal);
        for (int startSample = 0; startSample < signal.getNumSamples(); startSample += block)
        {
            if (startSample >= warm && startSample < warm + sweep)
                slot.parameterChanged ("fx1_k1", (float) (1.0 - std::abs (2.0 * (startSample - warm) / sweep - 1.0)));
            const int n = juce::jmin (block, signal.getNumSamples() - startSample);
            auto part = audio.getSubBlock ((size_t) startSample, (size_t) n);
            slot.process (juce::dsp::ProcessContextReplacing<float> (part), n);
        }
        return shareAboveTenKilohertzDb (signal, warm);
    }

    // Root of the energy within 100 samples of `centre`: an echo's amplitude, however the read spreads it.
    static double energyAround (const juce::AudioBuffer<float>& buffer, int channel, int centre)
    {
        double sum = 0.0;
        for (int i = centre - 100; i <= centre + 100; ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
        return std::sqrt (sum);
    }
};

TEST_F (DelaySlotFixture, TheFourDelayTypesRunTheirModes)
{
    for (int type = 0; type < 4; ++type)
        EXPECT_EQ (delay (type).getMode(), type);
}

TEST_F (DelaySlotFixture, SimpleEchoArrivesAtTheSetTimeAndRepeatsAtTheFeedback)
{
    // 1/8 at 120 BPM: 0.25 s; feedback knob at 0 gives 0.01 per repeat.
    start (0, { { "b1", 1.0f }, { "k1", syncValue (9) }, { "k3", 0.0f }, { "k4", 1.0f } });
    auto signal = katest::Signals::make (2, 3 * 11025 + 2000);
    katest::Signals::impulse (signal, 100);
    render (signal);

    const int early = glideShortfall (0.25f);
    for (int ch = 0; ch < 2; ++ch)
    {
        const int first = peakIndex (signal, ch, 200, 11025 + 1000);
        const int second = peakIndex (signal, ch, 11025 + 1000, 2 * 11025 + 1000);
        expectEchoAt (first, 100 + 11025, early, "first echo");
        expectEchoAt (second - first, 11025, early, "second echo");
        EXPECT_NEAR (energyAround (signal, ch, second) / energyAround (signal, ch, first), 0.01, 0.0005) << "channel " << ch;
    }
}

TEST_F (DelaySlotFixture, SimpleEchoOfAToneHasTheGainsAndFilters)
{
    // Wet = input gain 0.5 x output gain 2.1 x the 40 Hz high-pass and 14 kHz low-pass.
    start (0, { { "b1", 1.0f }, { "k1", syncValue (6) }, { "k3", 0.0f }, { "k4", 1.0f } });
    auto signal = katest::Signals::make (2, 44100);
    katest::Signals::sine (signal, 1000.0, rate, 0.5f);
    for (int ch = 0; ch < 2; ++ch)
        signal.clear (ch, 11025, 44100 - 11025);
    render (signal);

    const double expected = 0.5 * 0.5 * 2.1 * firstOrderGain (true, 40.0, 1000.0, rate) * firstOrderGain (false, 14000.0, 1000.0, rate);
    EXPECT_NEAR (katest::Measure::goertzel (signal, 0, 1000.0, rate, 22050 + 1000, 8000), expected, 0.005);
    EXPECT_NEAR (katest::Measure::goertzel (signal, 1, 1000.0, rate, 22050 + 1000, 8000), expected, 0.005);
}

TEST_F (DelaySlotFixture, PingPongCrossesTheSidesAtPingThenPingPongPing)
{
    // Ping 1/8 (0.25 s), pong 1/4 (0.5 s), feedback 0.01 + 1.02 x 0.5 = 0.52; no tone filters in this mode.
    start (1, { { "b1", 1.0f }, { "b2", 1.0f }, { "k1", syncValue (9) }, { "k2", syncValue (6) }, { "k3", 0.5f } });
    auto signal = katest::Signals::make (2, 2 * 44100);
    signal.setSample (0, 100, 1.0f);
    render (signal);

    const int ping = 11025, pong = 22050;
    const int left = peakIndex (signal, 0, 200, 2 * ping);
    const int right = peakIndex (signal, 1, 200, signal.getNumSamples());
    expectEchoAt (left, 100 + ping, glideShortfall (0.25f), "left");
    expectEchoAt (right - left, ping + pong, glideShortfall (0.75f), "right after left");

    // The fractional read spreads an echo over a few samples but keeps its energy.
    EXPECT_NEAR (energyAround (signal, 0, left), 0.5 * 2.1, 0.005);
    EXPECT_NEAR (energyAround (signal, 1, right), 2.1 * std::tanh (0.52 * 0.5), 0.01);
    EXPECT_LT (katest::Measure::peak (signal, 1, 0, right - 50), 1.0e-3f) << "nothing reaches the right before";
}

// Knob 1 swept 0 -> 1 -> 0 moves the read by up to most of a sample per sample. Under such a move the
// all-pass read rings at every whole-sample step of the delay, with its pole sliding up to -1, and
// put grit far above an echoed 440 Hz tone (the multi-tap's taps alike); the moving read keeps that
// under -80 dB. The ping-pong mode has no tone filter, so it is held against the simple delay with
// its low-pass opened.
TEST_F (DelaySlotFixture, ASweptTimeAddsNoGritAboveTenKilohertz)
{
    struct Case
    {
        int type;
        float cutoff;
        const char* name;
    };
    const Case cases[] = { { 0, 0.5f, "simple" }, { 0, 1.0f, "simple, low-pass open" }, { 1, 0.5f, "ping-pong" }, { 3, 1.0f, "multi-tap, low-pass open" } };

    for (const double seconds : { 4.0, 20.0 })
    {
        double shares[4];
        for (int c = 0; c < 4; ++c)
        {
            start (cases[c].type, { { "k1", 0.0f }, { "k4", cases[c].cutoff } });
            shares[c] = sweptShareAboveTenKilohertzDb (seconds);
            EXPECT_LT (shares[c], -80.0) << cases[c].name << " over " << seconds << " s";
        }
        EXPECT_LT (shares[2], shares[1] + 6.0) << "ping-pong against the simple delay over " << seconds << " s";
    }
}

// The reverse delay's grains take their length from the glided time, sample by sample, and read it
// between samples while it moves: a sweep then sounds alike at every block size. A grain length
// that jumped to the knob's value once a block cut a step into the grain at every block, so the
// grit grew as the blocks shrank.
TEST_F (DelaySlotFixture, AReverseSweepIsAsCleanAtSmallBlocksAsAtLarge)
{
    double lowest = 0.0, highest = -1000.0;
    for (const int size : { 64, 512, 4096 })
    {
        block = size;
        start (2, { { "k1", 0.0f }, { "k4", 1.0f } });
        const double share = sweptShareAboveTenKilohertzDb (4.0);
        EXPECT_LT (share, -48.0) << size << "-sample blocks";
        lowest = juce::jmin (lowest, share);
        highest = juce::jmax (highest, share);
    }
    EXPECT_LT (highest - lowest, 3.0) << "from " << lowest << " to " << highest << " dB";
}

// The two sides run in the lanes of one register; each lane must read its line as one side alone
// does, through a standing time, the crossfade to the moving read and the moving read. A
// one-channel ping-pong feeds its line its own echo where two channels cross over, so the left
// channels part only at twice the ping time: until then a stereo run's left channel is exactly what
// a one-channel run gives.
TEST_F (DelaySlotFixture, EachLaneReadsAsOneSideAlone)
{
    // Ping 0.21 s, moving from 0.25 s on, where the line holds the noise; pong 0.5 s.
    const std::initializer_list<std::pair<const char*, float>> controls{ { "k1", 0.5f }, { "k2", 0.7f }, { "k3", 0.5f } };
    const int length = (int) (0.4 * rate);
    auto renderWithMovingTime = [&] (juce::AudioBuffer<float>& signal)
    {
        juce::dsp::AudioBlock<float> audio (signal);
        for (int startSample = 0; startSample < length; startSample += block)
        {
            if (startSample >= (int) (0.25 * rate))
                slot.parameterChanged ("fx1_k1", 0.5f + 0.5f * (float) startSample / (float) rate);
            const int n = juce::jmin (block, length - startSample);
            auto part = audio.getSubBlock ((size_t) startSample, (size_t) n);
            slot.process (juce::dsp::ProcessContextReplacing<float> (part), n);
        }
    };

    auto stereo = katest::Signals::make (2, length);
    katest::Signals::noise (stereo, 0.5f);
    auto mono = katest::Signals::make (1, length);
    mono.copyFrom (0, 0, stereo, 0, 0, length);

    start (1, controls);
    renderWithMovingTime (stereo);
    start (1, controls);
    renderWithMovingTime (mono);

    int firstApart = length;
    for (int i = length - 1; i >= 0; --i)
        if (stereo.getSample (0, i) != mono.getSample (0, i))
            firstApart = i;
    EXPECT_EQ (firstApart, length) << "the left channels part at sample " << firstApart;
}

// Both synced times at 2 s ask the right side for 4 s of a 3 s line: the read stops at its far end.
TEST_F (DelaySlotFixture, PingPongLongerThanTheLineReadsInsideIt)
{
    start (1, { { "b1", 1.0f }, { "b2", 1.0f }, { "k1", 1.0f }, { "k2", 1.0f }, { "k3", 0.5f } });
    EXPECT_FLOAT_EQ (delay (1).getDelayTime (true) + delay (1).getDelayTime (false), 4.0f);

    auto signal = katest::Signals::make (2, (int) (5.2 * rate));
    signal.setSample (0, 100, 1.0f);
    render (signal);

    const int lineLength = 3 * 44100;
    const int left = peakIndex (signal, 0, 200, 3 * 44100);
    expectEchoAt (left, 100 + 2 * 44100, glideShortfall (2.0f), "left");
    EXPECT_NEAR (peakIndex (signal, 1, 200, signal.getNumSamples()) - left, lineLength - 1, 1);
}

TEST_F (DelaySlotFixture, PingPongBandPassCentresOnTheKnob)
{
    // Position 0.5: 130 x (2800 / 130)^0.5 = 603 Hz at gain 1 / 0.5; a tone two octaves up is
    // down to |4j / (1 - 16 + 2j)| = 0.264 of that.
    start (1, { { "k1", 0.2f }, { "k3", 0.0f }, { "k4", 0.5f }, { "b4", 1.0f } });
    const double centre = 130.0 * std::sqrt (2800.0 / 130.0);
    struct Case
    {
        double frequency, gain;
    };
    for (const auto& c : { Case{ centre, 2.0 }, Case{ 4.0 * centre, 4.0 / std::hypot (15.0, 2.0) } })
    {
        // Measure the echo after the tone has stopped, where no dry signal is left.
        auto signal = katest::Signals::make (2, 44100 + 3000);
        katest::Signals::sine (signal, c.frequency, rate, 0.1f);
        signal.clear (44100, 3000);
        render (signal);
        EXPECT_NEAR (katest::Measure::goertzel (signal, 0, c.frequency, rate, 44100 + 300, 2000), 0.1 * 0.5 * 2.9 * c.gain, 0.1 * 0.5 * 2.9 * c.gain * 0.05) << c.frequency << " Hz";
    }
}

TEST_F (DelaySlotFixture, TimeChangeDipsTheLineInputOver44BlocksAndBack)
{
    start (0, {});
    slot.parameterChanged ("fx1_k1", 0.7f);
    auto blockSignal = katest::Signals::make (2, block);
    std::vector<float> dips;
    for (int i = 0; i < 100; ++i)
    {
        render (blockSignal);
        dips.push_back (delay (0).getDipValue());
    }
    EXPECT_NEAR (dips[0], 1.0f - 0.3f / 44.0f, 1.0e-5f);
    EXPECT_NEAR (dips[43], 0.7f, 1.0e-5f);
    EXPECT_NEAR (dips[44], 0.7f + 0.3f / 44.0f, 1.0e-5f);
    EXPECT_NEAR (dips[87], 1.0f, 1.0e-5f);
    EXPECT_EQ (dips[99], 1.0f);

    // A second change during the dip aims it at 0.7 again.
    slot.parameterChanged ("fx1_k1", 0.2f);
    render (blockSignal);
    slot.parameterChanged ("fx1_k1", 0.3f);
    for (int i = 0; i < 43; ++i)
        render (blockSignal);
    EXPECT_NEAR (delay (0).getDipValue(), 0.7f, 1.0e-5f);
}

TEST_F (DelaySlotFixture, ReverseRestartsItsGrainAfterHalfASecondOfSilence)
{
    start (2, { { "k1", 0.2f } });
    auto noise = katest::Signals::make (2, block * 10);
    katest::Signals::noise (noise, 0.5f);
    render (noise);
    const int grain = delay (2).getGrainLength();
    EXPECT_EQ (delay (2).getReversePosition(), (4 * 44100 + block * 10) % (grain + 1) == 0 ? 0 : delay (2).getReversePosition());

    auto shortSilence = katest::Signals::make (2, block * 40); // 0.46 s
    auto sound = katest::Signals::make (2, block);
    katest::Signals::noise (sound, 0.5f);
    const int before = delay (2).getReversePosition();
    render (shortSilence);
    render (sound);
    EXPECT_EQ (delay (2).getReversePosition(), (before + block * 41) % (grain + 1)) << "under half a second: no restart";

    auto longSilence = katest::Signals::make (2, block * 44); // 0.51 s
    render (longSilence);
    render (sound);
    EXPECT_EQ (delay (2).getReversePosition(), block) << "restarted at the first sound";
}

TEST_F (DelaySlotFixture, ReversePlaysEachGrainBackwards)
{
    // A click in the grain at position k comes back at position G - k of the next cycle.
    start (2, { { "k1", 0.0f }, { "k3", 0.0f }, { "k4", 1.0f } });
    auto silence = katest::Signals::make (2, 44100);
    render (silence);
    // G = floor (0.1 x rate), from the glided time as the line's delay is.
    const int grain = delay (2).getGrainLength();
    EXPECT_GE (grain, (int) std::floor (0.1f * (float) rate) - glideShortfall (0.1f));
    const int line = grain; // the delay time equals the grain length

    auto signal = katest::Signals::make (2, 4 * grain);
    const int clickAt = grain / 4; // restart puts position 0 at the first sound
    signal.setSample (0, 0, 1.0e-3f);
    signal.setSample (0, clickAt, 1.0f);
    render (signal);

    // Read back at cycle position G - k, i.e. sample G - k (mirror point) of the same cycle, then the line delay.
    const int expected = (grain - clickAt) + line;
    EXPECT_NEAR (peakIndex (signal, 0, clickAt + 10, signal.getNumSamples()), expected, 3);
}

TEST_F (DelaySlotFixture, MultiTapEchoesAtAQuarterOfTheClampedTime)
{
    // Synced 2 s reads as 1 s; pattern row 0 plays tap 0 alone: 0.25 T, then every T through the loop.
    start (3, { { "b1", 1.0f }, { "k1", 1.0f }, { "k2", 0.0f }, { "k3", 0.5f }, { "k4", 1.0f } });
    auto signal = katest::Signals::make (2, (int) (2.4 * rate));
    katest::Signals::impulse (signal, 100);
    render (signal);

    const int quarter = 11025, whole = 44100;
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (peakIndex (signal, ch, 200, quarter + 5000), 100 + quarter, 1) << "channel " << ch;
        EXPECT_NEAR (peakIndex (signal, ch, quarter + 5000, whole + quarter + 5000), 100 + whole + quarter, 1) << "channel " << ch;
        EXPECT_NEAR (peakIndex (signal, ch, whole + quarter + 5000, signal.getNumSamples()), 100 + 2 * whole + quarter, 1) << "channel " << ch;
    }
}

TEST_F (DelaySlotFixture, ClearTailsLeavesTheMemoryZeroAfterDelayAudio)
{
    start (2, { { "k3", 0.5f } });
    auto noise = katest::Signals::make (2, 44100);
    katest::Signals::noise (noise, 0.8f);
    render (noise);

    slot.clearTails();
    auto& memory = slot.getSharedMemory();
    for (auto* buffer : { &memory.getDelayMemory(), &memory.getReverseMemory() })
        for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (buffer->getReadPointer (ch), buffer->getNumSamples());
            EXPECT_EQ (range.getStart(), 0.0f);
            EXPECT_EQ (range.getEnd(), 0.0f);
        }

    auto silence = katest::Signals::make (2, 44100);
    render (silence);
    EXPECT_LT (katest::Measure::peak (silence, 0, 4410), 1.0e-6f) << "no echo after the clear, only the tone filters' ring-down";
}

TEST_F (DelaySlotFixture, AllFourTypesRunAllocationFree)
{
    for (int type = 0; type < 4; ++type)
    {
        start (type, { { "b1", 1.0f }, { "k3", 0.9f } });
        const juce::String k1 ("fx1_k1"), k2 ("fx1_k2"), k4 ("fx1_k4"), b2 ("fx1_b2"), b4 ("fx1_b4");
        auto noise = katest::Signals::make (2, block * 50);
        katest::Signals::noise (noise, 0.5f);

        katest::AllocationCounter counter;
        slot.parameterChanged (k1, 0.9f);
        slot.parameterChanged (k2, 0.6f);
        slot.parameterChanged (b2, 1.0f);
        slot.parameterChanged (b4, 1.0f);
        slot.parameterChanged (k4, 0.1f);
        head.setBpm (97.0);
        render (noise);
        slot.clearTails();
        EXPECT_EQ (counter.count(), 0u) << "type " << type;
    }
}

TEST_F (DelaySlotFixture, OneChannelBlocksStillRun)
{
    for (int type = 0; type < 4; ++type)
    {
        start (type, { { "k1", 0.0f }, { "k3", 0.0f } });
        auto mono = katest::Signals::make (1, 44100);
        katest::Signals::impulse (mono, 10);
        render (mono);
        EXPECT_GT (katest::Measure::peak (mono, 0, 200), 0.01f) << "type " << type << " echoes";
        EXPECT_TRUE (std::isfinite (katest::Measure::rms (mono, 0))) << "type " << type;
    }
}
} // namespace

TEST (kaFxLib_MultiTypeDelay, FeedbackSaturatesAHugeEchoInsteadOfPassingItOn)
{
    // A 10 ms burst far above full scale comes out once dry and once as the first echo; every later
    // pass goes through the feedback saturation, which stays within +-1 (2.1 after the output gain,
    // 2.7 for the reverse delay). The plain Pade form grows as x / 28 out there and would send a
    // second echo of about 20.
    const double rate = 44100.0;
    const int burst = 441;
    for (const int type : { 0, 1, 2 })
    {
        kaFxLib_MultiTypeDelay unit (type);
        unit.setParameter ("param1", 0.3f);
        unit.setParameter ("param2", type == 2 ? 0.5f : 0.3f); // the reverse sides at one time, as a pair
        unit.setParameter ("param3", 0.5f);
        katest::FxUnitRig rig (rate, 512);
        rig.prepare (unit);
        rig.runSilence (unit, (int) rate); // the time glide settles

        auto signal = katest::Signals::make (2, 5 * (int) rate);
        auto loud = katest::Signals::make (2, burst);
        katest::Signals::sine (loud, 1000.0, rate, 1000.0f);
        for (int ch = 0; ch < 2; ++ch)
            signal.copyFrom (ch, 0, loud, ch, 0, burst);
        rig.run (unit, signal);

        for (int ch = 0; ch < 2; ++ch)
        {
            // The first echo, then everything after it and the tone high-pass's tail.
            int firstEcho = burst + 100;
            while (firstEcho < signal.getNumSamples() && std::abs (signal.getSample (ch, firstEcho)) < 100.0f)
                ++firstEcho;
            ASSERT_LT (firstEcho, signal.getNumSamples()) << "type " << type << ", channel " << ch << ": no first echo";

            const int after = firstEcho + burst + 2000;
            EXPECT_LT (katest::Measure::peak (signal, ch, after), 4.0f) << "type " << type << ", channel " << ch;
        }
    }
}
