/*
 * Builds the parameter lists and test signals that the benchmarks share. Each Settings builder
 * returns id/value pairs in range units, starting with the mode or type selector and then adding
 * that case's busy values; callers apply them in order. NoiseLoop computes a deterministic stereo
 * noise loop once and then hands out consecutive blocks from it. fillModulation writes the two
 * slow sines that the engines read as modulation slots 1 and 2.
 */
#include "BenchRigs.h"

#include <cmath>

namespace benchrig
{
Settings filterMode (int mode, int variant)
{
    // The selector comes first. An unknown mode falls through to default and returns only this
    // pair.
    Settings s{ { "filt_mode", (float) mode } };

    switch (mode)
    {
        case 0:
            s.insert (s.end(), { { "svf_ftype", (float) variant }, { "svf_cf", 0.6f }, { "svf_reso", 0.5f }, { "svf_mode", 0.2f }, { "svf_drive", 0.3f } });
            for (const char* id : { "svf_cf_mod1", "svf_mode_mod2", "svf_reso_mod1" })
                s.emplace_back (id, 0.7f);
            break;

        case 1:
            s.insert (s.end(), { { "reso_mode", 1.0f }, { "reso_bp1", 0.3f }, { "reso_bp2", 0.5f }, { "reso_bp3", 0.7f }, { "reso_cfsmooth", 0.5f }, { "reso_reso", 0.6f }, { "reso_sprd", 0.5f }, { "reso_lfo_dep", 0.4f }, { "reso_envf_dep", 0.8f }, { "reso_drive_onoff", 1.0f }, { "reso_drive_drive", 0.3f }, { "reso_lfo_wave", 0.0f }, { "reso_lfo_rate", 0.6f }, { "reso_envf_atk", 0.5f }, { "reso_envf_rel", 0.5f }, { "reso_envf_gain", 0.0f }, { "reso_reso_mod1", 0.7f }, { "reso_sprd_mod2", 0.7f }, { "reso_lfodep_mod1", 0.6f }, { "reso_envfdep_mod2", 0.6f } });
            break;

        case 2:
            s.insert (s.end(), { { "xover_xfreq_lowmid", 0.4f }, { "xover_xfreq_midhigh", 0.6f } });
            for (const char* band : { "low", "mid", "high" })
            {
                const juce::String prefix = juce::String ("xover_") + band;
                s.insert (s.end(), { { prefix + "_drive", 0.3f }, { prefix + "_mix", 0.8f }, { prefix + "_level", 0.5f }, { prefix + "_width", 0.4f }, { prefix + "_pan", 0.5f } });
                for (const char* target : { "_drive", "_mix", "_level", "_width", "_pan" })
                    s.emplace_back (prefix + target + "_mod1", variant != 0 ? 0.7f : 0.5f);
            }
            break;

        case 3:
            s.insert (s.end(), { { "dual_route", 0.0f }, { "dual_f1_onoff", 1.0f }, { "dual_f2_onoff", 1.0f } });
            for (const char* unit : { "dual_f1", "dual_f2" })
            {
                const juce::String prefix (unit);
                s.insert (s.end(), { { prefix + "_slope", 1.0f }, { prefix + "_cf", 0.6f }, { prefix + "_reso", 0.6f }, { prefix + "_drive", 0.4f } });
                for (const char* id : { "_cf_mod1", "_pan_mod2", "_level_mod1", "_offset_mod2" })
                    s.emplace_back (prefix + id, 0.7f);
            }
            break;

        case 4:
            // Only variant 0 turns formants 2 and 3 off, leaving just the first one running.
            s.insert (s.end(), { { "vowel_v2_onoff", variant != 0 ? 1.0f : 0.0f }, { "vowel_v3_onoff", variant != 0 ? 1.0f : 0.0f } });
            for (int k = 1; k <= 3; ++k)
            {
                const juce::String prefix = "vowel_v" + juce::String (k);
                // For k = 1, 2, 3 this writes vowels 3, 6, 9 and characters 0, 1, 2.
                s.insert (s.end(), { { prefix + "_vowel", (float) (3 * k) }, { prefix + "_char", (float) (k - 1) }, { prefix + "_reso", 0.7f }, { prefix + "_vowel_mod1", 0.8f }, { prefix + "_pan_mod2", 0.7f }, { prefix + "_lev_mod1", 0.6f } });
            }
            break;

        default:
            break;
    }

    return s;
}

Settings fxType (int type, int slot, float knob1)
{
    // Slots are zero-based here but one-based in the ids: slot 0 gives "fx1_" and slot 1 gives
    // "fx2_".
    const juce::String p = "fx" + juce::String (slot + 1) + "_";
    Settings s{ { p + "typ", (float) type }, { p + "mix", 1.0f } };

    // Every branch below sets all four knobs, so none is read uninitialised.
    float knobs[4];
    if (type <= 3) // delays: feedback up, both syncs and the filter on
    {
        knobs[0] = 0.6f, knobs[1] = 0.9f, knobs[2] = 0.7f, knobs[3] = 0.5f;
        s.insert (s.end(), { { p + "b1", 1.0f }, { p + "b2", 1.0f }, { p + "b4", 1.0f } });
    }
    else if (type <= 11) // modulation, formant, shifter, reverb: stereo width on
    {
        knobs[0] = 0.6f, knobs[1] = 0.7f, knobs[2] = 0.7f, knobs[3] = 0.6f;
        s.insert (s.end(), { { p + "b2", 1.0f }, { p + "b4", 1.0f } });
    }
    else if (type <= 14) // dynamics: working above threshold on the swells
    {
        // Only type 14 gets the higher first knob of 0.8; types 12 and 13 use 0.4.
        knobs[0] = type == 14 ? 0.8f : 0.4f, knobs[1] = 0.3f, knobs[2] = 0.3f, knobs[3] = 0.5f;
    }
    else // distortion
    {
        knobs[0] = 0.5f, knobs[1] = 0.3f, knobs[2] = 0.8f, knobs[3] = 0.7f;
    }

    // Any negative knob1, including the default -1, keeps the branch's value. A value of 0 counts
    // as a real setting.
    if (knob1 >= 0.0f)
        knobs[0] = knob1;

    for (int k = 0; k < 4; ++k)
        s.emplace_back (p + "k" + juce::String (k + 1), knobs[k]);

    // The on switch is appended last, after the type, mix and knobs.
    s.emplace_back (p + "on", 1.0f);
    return s;
}

Settings modSource (int type, int slot, int variant)
{
    const juce::String p = "m" + juce::String (slot + 1) + "_";
    Settings s{ { p + "typ", (float) type } };

    const auto addSteps = [&] (const char* family)
    {
        for (int j = 1; j <= 16; ++j)
            s.emplace_back (p + family + juce::String (j), (float) j / 16.0f);
    };

    switch (type)
    {
        case 0:
            s.insert (s.end(), { { p + "lfo_wave", (float) variant }, { p + "lfo_rate", 0.8f } });
            break;
        case 1: // sixteenth steps with the Sin wave
            s.insert (s.end(), { { p + "slfo_spd", 3.0f }, { p + "slfo_swg", (float) variant } });
            addSteps ("slfo_vl");
            break;
        case 2: // 1/32 steps; direction 4 reseeds at every step
            s.insert (s.end(), { { p + "sseq_dir", (float) variant }, { p + "sseq_spd", 0.0f } });
            addSteps ("sseq_vl");
            break;
        case 3:
            s.insert (s.end(), { { p + "envf_hp", 0.0f }, { p + "envf_lp", 1.0f }, { p + "envf_atk", 0.5f }, { p + "envf_rel", 0.5f }, { p + "envf_gn", 0.5f }, { p + "envf_lev", 1.0f } });
            break;
        case 4:
            s.emplace_back (p + "mpenv_frate", 0.8f);
            break;
        default:
            break;
    }

    return s;
}

juce::Array<float> envelopeTable()
{
    juce::Array<float> table;
    // Dividing by 1023 rather than 1024 makes the first point exactly 0 and the last exactly 1.
    for (int i = 0; i < 1024; ++i)
        table.add ((float) i / 1023.0f);
    return table;
}

NoiseLoop::NoiseLoop (int blockSizeToUse)
    : source (2, blockSizeToUse * 64)
    , blockSize (blockSizeToUse)
{
    // A fixed seed gives the same noise on every run.
    juce::Random random (1);
    for (int i = 0; i < source.getNumSamples(); ++i)
    {
        // Amplitude alternates every 2048 samples: samples 0..2047 peak at 0.5 and samples
        // 2048..4095 at 0.25, a factor of two.
        const float swell = (i / 2048) % 2 == 0 ? 0.5f : 0.25f;
        for (int ch = 0; ch < 2; ++ch)
            source.setSample (ch, i, swell * (random.nextFloat() * 2.0f - 1.0f));
    }
}

void NoiseLoop::next (juce::AudioBuffer<float>& destination) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::copy (destination.getWritePointer (ch), source.getReadPointer (ch, position), blockSize);
    // Because the loop length is a multiple of blockSize, the position wraps to exactly 0. With
    // blocks of 512 it runs 0, 512, ..., 32256 and then returns to 0.
    position = (position + blockSize) % source.getNumSamples();
}

void fillModulation (juce::AudioBuffer<float>& modBuffer, double sampleRate)
{
    for (int i = 0; i < modBuffer.getNumSamples(); ++i)
    {
        // Both sines start at 0 at sample 0, and every sample of the buffer is filled, including
        // any beyond one block.
        const double t = (double) i / sampleRate;
        modBuffer.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * 3.0 * t));
        modBuffer.setSample (1, i, (float) std::sin (juce::MathConstants<double>::twoPi * 0.7 * t));
    }
}
} // namespace benchrig
