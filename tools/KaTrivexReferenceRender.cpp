// Renders every filter mode and every effect type with both modulation slots running (and the
// defaults, where nothing is modulated) through the whole processor, to check that a change meant
// to cost less changes no output beyond rounding.
//
//     KaTrivexReferenceRender write <folder>   writes one raw float file per case
//     KaTrivexReferenceRender check <folder>   renders again and prints, per case, the largest error
//                                              against the stored render relative to its peak, in dB
//                                              ("bit-exact" when identical); exits 1 when a case is
//                                              above -100 dB
#include "BenchRigs.h"
#include "processor/KatrivexAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 188; // two seconds

struct Case
{
    juce::String name;
    benchrig::Settings settings;
    std::vector<std::pair<int, benchrig::Settings>> changes = {}; // settings written before block N
    int hostBypassFrom = -1, hostBypassTo = -1;                     // blocks the host bypasses
};

std::vector<Case> cases()
{
    std::vector<Case> list;
    list.push_back ({ "defaults", {} });

    // Both slots running: an LFO in slot 1, a step LFO with swing in slot 2.
    auto modulated = benchrig::modSource (0, 0);
    const auto second = benchrig::modSource (1, 1, 1);
    modulated.insert (modulated.end(), second.begin(), second.end());

    for (int mode = 0; mode < 5; ++mode)
        for (int variant = 0; variant < 2; ++variant)
        {
            auto s = benchrig::filterMode (mode, variant);
            s.insert (s.end(), modulated.begin(), modulated.end());
            list.push_back ({ "mode" + juce::String (mode) + "-" + juce::String (variant), s });
        }

    for (int type = 0; type < 18; ++type)
    {
        // The busy SVF in front, so the modulated filter feeds the effect.
        auto s = benchrig::filterMode (0);
        const auto fx = benchrig::fxType (type, 0);
        s.insert (s.end(), fx.begin(), fx.end());
        s.emplace_back ("fx1_on", 1.0f);
        s.insert (s.end(), modulated.begin(), modulated.end());
        list.push_back ({ "fx" + juce::String (type), s });
    }

    // The other three sources: a step sequencer and an envelope follower, then the multi-point
    // envelope beside an LFO, each listened to by the busy SVF's depths.
    for (const auto& [name, firstType, secondType] : { std::tuple{ "mod-seq-envf", 2, 3 }, std::tuple{ "mod-mpenv-lfo", 4, 0 } })
    {
        auto s = benchrig::filterMode (0);
        const auto a = benchrig::modSource (firstType, 0, 0);
        const auto b = benchrig::modSource (secondType, 1, 0);
        s.insert (s.end(), a.begin(), a.end());
        s.insert (s.end(), b.begin(), b.end());
        list.push_back ({ name, s });
    }

    // Slots idle at first, a depth turned up mid-run.
    {
        auto s = benchrig::modSource (2, 0, 0);
        const auto b = benchrig::modSource (3, 1, 0);
        s.insert (s.end(), b.begin(), b.end());
        list.push_back ({ "mod-idle-then-heard", s, { { 60, { { "svf_cf_mod1", 0.8f }, { "svf_reso_mod2", 0.7f } } } } });
    }

    // The output limiter resting, working and letting go.
    list.push_back ({ "limiter", { { "in_lev", 0.5f } }, { { 60, { { "in_lev", 1.0f } } }, { 120, { { "in_lev", 0.5f } } } } });

    // Effect type changes while the delay memory is full.
    {
        auto s = benchrig::fxType (0, 0);
        s.emplace_back ("fx1_on", 1.0f);
        list.push_back ({ "fx-switch", s, { { 60, benchrig::fxType (2, 0) }, { 110, benchrig::fxType (4, 0) }, { 140, benchrig::fxType (0, 0) } } });
    }

    // The crusher's dead-zone mode draws no noise, so it can be compared.
    {
        auto s = benchrig::filterMode (0);
        const auto fx = benchrig::fxType (16, 0, 0.0f);
        s.insert (s.end(), fx.begin(), fx.end());
        s.emplace_back ("fx1_on", 1.0f);
        list.push_back ({ "fx16-deadzone", s });
    }

    // The simple and reverse delays with both sides at the same time (their right-side ratio at 1).
    for (int type : { 0, 2 })
    {
        auto s = benchrig::filterMode (0);
        const auto fx = benchrig::fxType (type, 0);
        s.insert (s.end(), fx.begin(), fx.end());
        s.emplace_back ("fx1_k2", 0.5f);
        s.emplace_back ("fx1_on", 1.0f);
        s.insert (s.end(), modulated.begin(), modulated.end());
        list.push_back ({ "fx" + juce::String (type) + "-even", s });
    }

    // The Reso mode (latent, oversampled) half wet, then fully dry and back: the engine rests while
    // fully dry and starts again from a reset, so the last part differs from a run that never rested.
    {
        auto s = benchrig::filterMode (1);
        s.insert (s.end(), modulated.begin(), modulated.end());
        s.emplace_back ("filt_dw", 0.5f);
        list.push_back ({ "mix-half", s });
        list.push_back ({ "mix-dry-and-back", s, { { 60, { { "filt_dw", 0.0f } } }, { 120, { { "filt_dw", 0.5f } } } } });
    }

    // The bypass switch, then the host's bypass, on and off again while the resonant SVF rings.
    {
        const benchrig::Settings resonant{ { "svf_cf", 0.4f }, { "svf_reso", 0.7f } };
        list.push_back ({ "bypass", resonant, { { 60, { { "out_byp", 1.0f } } }, { 120, { { "out_byp", 0.0f } } } } });
        list.push_back ({ "host-bypass", resonant, {}, 60, 120 });
    }

    // The EQ flat (every band at rest) and shaped (low up, mid down, high flat).
    list.push_back ({ "eq-flat", { { "eq_on", 1.0f } } });
    list.push_back ({ "eq-shaped", { { "eq_on", 1.0f }, { "eq_low_g", 0.8f }, { "eq_low_f", 0.3f }, { "eq_mid_g", 0.2f }, { "eq_mid_f", 0.7f } } });
    return list;
}

std::vector<float> render (const Case& c, const juce::File& scratch)
{
    KatrivexAudioProcessor processor (DozeruVettingState::Locations{ scratch.getChildFile ("config/KA-Trivex.ini"), scratch.getChildFile ("data") });
    const auto apply = [&] (const benchrig::Settings& settings)
    {
        for (const auto& [id, value] : settings)
            if (auto* parameter = processor.parameterState->getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            else
                std::fprintf (stderr, "%s: no parameter %s\n", c.name.toRawUTF8(), id.toRawUTF8());
    };
    apply (c.settings);
    for (int slot = 0; slot < 2; ++slot)
        processor.engine->getModManager()->getEngine (slot, 4)->setTable (benchrig::envelopeTable());

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    benchrig::NoiseLoop noise (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> out;
    out.reserve ((size_t) (2 * blockSize * numBlocks));
    for (int b = 0; b < numBlocks; ++b)
    {
        for (const auto& [at, settings] : c.changes)
            if (at == b)
                apply (settings);
        noise.next (buffer);
        if (b >= c.hostBypassFrom && b < c.hostBypassTo)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String command = argc > 1 ? argv[1] : "";
    if (argc != 3 || (command != "write" && command != "check"))
    {
        std::fprintf (stderr, "usage: KaTrivexReferenceRender write|check <folder>\n");
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    folder.createDirectory();
    const juce::TemporaryFile scratchName;
    const auto scratch = scratchName.getFile();

    bool good = true;
    for (const auto& c : cases())
    {
        const auto samples = render (c, scratch);
        const auto file = folder.getChildFile (c.name + ".f32");
        if (command == "write")
        {
            file.replaceWithData (samples.data(), samples.size() * sizeof (float));
            continue;
        }

        juce::MemoryBlock stored;
        if (!file.loadFileAsData (stored) || stored.getSize() != samples.size() * sizeof (float))
        {
            std::printf ("%-10s no reference\n", c.name.toRawUTF8());
            good = false;
            continue;
        }
        // The crusher's noise is seeded from the clock in every new instance.
        if (c.name == "fx16")
        {
            std::printf ("%-10s not compared: its noise is seeded per instance\n", c.name.toRawUTF8());
            continue;
        }
        const auto* reference = static_cast<const float*> (stored.getData());
        double peak = 0.0, error = 0.0;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            peak = std::max (peak, (double) std::abs (reference[i]));
            error = std::max (error, (double) std::abs (samples[i] - reference[i]));
        }
        if (error == 0.0)
        {
            std::printf ("%-10s bit-exact\n", c.name.toRawUTF8());
            continue;
        }
        const double db = 20.0 * std::log10 (error / std::max (peak, 1.0e-30));
        std::printf ("%-10s %.1f dB\n", c.name.toRawUTF8(), db);
        good = good && db <= -100.0;
    }
    scratch.deleteRecursively();
    return good ? 0 : 1;
}
