/*
 * Runs the plugin's whole signal chain and routes its parameters. buildSectionParamIdLists gives
 * every ID a section number (the five filter-mode engines, EQ, amp, main switches, two FX slots,
 * FX routing, modulation), and parameterChanged forwards each change by that number or stores it
 * in atomics that the audio thread reads. process reads those targets and the transport once per
 * host block, then splits the block into pieces no longer than the prepared size. Each piece runs
 * modulation, input level, a latency-matched dry/wet mix around the current filter engine, EQ, amp
 * and pan, fixed gain, both FX slots in routing order, output level, limiter, fade-in and bypass
 * crossfade. initialize must come first (buildSectionParamIdLists picks up the modulation IDs only
 * once the mod manager exists), and process does nothing until prepare has run.
 */
#include "engine/KaTrivex_MainEngine.h"

#include "filters/KaTrivex_FilterModeFactory.h"
#include "fx/kaFx_FxUnitBase.h"
#include "platform/KaVectorOps.h"

namespace
{
// Length of the dry delay ring; the dry delay is clamped to one less than this, so a filter
// latency above 1023 samples is not fully matched.
constexpr int dryRingLength = 1024;
// With delayedTransportStart set, playback is reported only once this many samples have been
// counted since the host started playing.
constexpr int transportStartDelaySamples = 7899;
// Applied after amp and pan, before the FX slots: about +1.58 dB.
constexpr float fixedGain = 1.2f;
// Tempo used when the host gives a position without a tempo.
constexpr float fallbackBpm = 120.0f;

using LinearRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** The bypass, dry/wet and fade ramps were timed in steps of 512 samples: floor(seconds x rate) of
    them. They move per sample and last that long at every block size. */
int rampSamples (double secondsPerStep, double sampleRate) noexcept
{
    // Worked numbers: 0.0004 s at 48000 Hz gives (int) 19.2 = 19 steps, so 9728 samples; at 44100
    // Hz, 17 steps, so 8704. At initialize's provisional 1000 Hz the same 0.0004 s gives 0 steps,
    // so the ramp jumps at once.
    return (int) (secondsPerStep * sampleRate) * 512;
}

/** The ramp's next `n` values. */
void fillRamp (LinearRamp& ramp, float* gains, int n) noexcept
{
    // Each call advances the ramp by n samples, so the piece consumes as much of the glide as
    // per-sample getNextValue calls would.
    for (int i = 0; i < n; ++i)
        gains[i] = ramp.getNextValue();
}

/** block.multiplyBy (gain), a stereo pair in one loop. */
void scaleBlock (const juce::dsp::AudioBlock<float>& block, float gain) noexcept
{
    const auto n = block.getNumSamples();
    // Any other channel count falls back to JUCE's own multiply.
    if (block.getNumChannels() != 2)
    {
        block.multiplyBy (gain);
        return;
    }

    float* left = block.getChannelPointer (0);
    float* right = block.getChannelPointer (1);
    for (size_t i = 0; i < n; ++i)
    {
        left[i] *= gain;
        right[i] *= gain;
    }
}

// Hands the parameter thread's latest target to the ramp, which glides there from wherever it
// currently is.
void setTargetFromAtomic (LinearRamp& ramp, const std::atomic<float>& target) noexcept
{
    const float value = target.load (std::memory_order_relaxed);
    if (value != ramp.getTargetValue())
        ramp.setTargetValue (value);
}
} // namespace

// A null factory falls back to the mode factory; initialize calls it once per mode index.
KaTrivex_MainEngine::KaTrivex_MainEngine (FilterFactory filterFactory)
    : makeFilterEngine (filterFactory ? std::move (filterFactory) : FilterFactory (KaTrivex_FilterModeFactory::create))
{
}

// The owned objects are deleted in this order; removeLast deletes each FX slot and filter engine
// from the end of its array.
KaTrivex_MainEngine::~KaTrivex_MainEngine()
{
    amp.reset();
    eq.reset();
    while (!fxSlots.isEmpty())
        fxSlots.removeLast();
    modManager.reset();
    while (!filterEngines.isEmpty())
        filterEngines.removeLast();
}

//==============================================================================
void KaTrivex_MainEngine::initialize()
{
    // Provisional spec until prepare. Any real host rate differs from it, so the first prepare
    // does the full setup.
    spec = { 1000.0, 10, 2 };

    dryDelay.setSize (dryRingLength, 2, 16);

    inputGain.setRampDurationSeconds (0.1);
    outputGain.setRampDurationSeconds (0.1);
    // Both gains start at 0 linear, so the first stream rises from silence over the 0.1 s ramp.
    inputGain.setGainLinear (0.0f);
    outputGain.setGainLinear (0.0f);

    fxSlots.clear();
    // Slot 0 answers "fx1…" and slot 1 "fx2…": parameterChanged indexes them by section minus 8.
    fxSlots.add (new KaFxLib_FxSlotUnit (0));
    fxSlots.add (new KaFxLib_FxSlotUnit (1));
    // Null makes process hand the slots the host's play head on the first block in which it is not
    // null.
    slotsPlayHead = nullptr;

    eq = std::make_unique<KaTrivex_Eq>();

    amp = std::make_unique<KaTrivex_Amp>();
    amp->reset();

    filterEngines.clear();
    // One engine per mode, stored at the index equal to its mode. Sections 0 to 4 of
    // parameterChanged also index this array, so the first five ID lists must keep the factory's
    // mode order.
    for (int mode = 0; mode < KaTrivex_FilterModeFactory::numModes; ++mode)
    {
        auto engine = makeFilterEngine (mode);
        engine->initialize();
        filterEngines.add (engine.release());
    }

    modManager = std::make_unique<KaTrivex_ModManager>();

    // Provisional sizes until the first preparation.
    bypass.reset (rampSamples (0.0004, spec.sampleRate));
    hostBypass.reset (rampSamples (0.0004, spec.sampleRate));
    outputFade.reset (rampSamples (0.0015, spec.sampleRate));
    bypassDryBuffer.setSize (2, 512);
    inputHistory.setSize (2, 2048);
    rampGains.setSize (numRamps, 512);
    filterDryStorage.free();
    filterDryBlock = juce::dsp::AudioBlock<float> (filterDryStorage, 2, 512);
    // 22 steps of 512 samples until prepare sizes it with rampSamples.
    dryWet.reset (22 * 512);
    modBuffer.setSize (2, (int) spec.maximumBlockSize + 1);
    modTargetBuffer.setSize (10, (int) spec.maximumBlockSize);
    // Every engine writes the same ten rows of modulation targets, which is why process calls
    // forgetClearTargets after a mode switch.
    for (auto* engine : filterEngines)
        engine->setModTargetBuffers (modTargetBuffer.getArrayOfWritePointers(), modTargetBuffer.getNumSamples(), 10);

    // Needs the EQ, amp and mod manager created above.
    reset();
}

void KaTrivex_MainEngine::buildSectionParamIdLists()
{
    // Everything is cleared first, so calling this again rebuilds the lists rather than appending
    // to them.
    for (auto* list : { &svfIds, &resoIds, &xoverIds, &dualIds, &vowelIds, &eqIds, &ampIds, &mainIds, &fx1Ids, &fx2Ids })
        list->clear();

    svfIds.addArray ({ "svf_mode", "svf_drive", "svf_cf", "svf_reso", "svf_offset", "svf_drive_prepost", "svf_cf_smth", "svf_offset_range", "svf_ftype" });
    // Depth IDs are the target plus the slot, e.g. "svf_cf_mod1".
    for (const char* slot : { "_mod1", "_mod2" })
        for (const char* target : { "svf_mode", "svf_drive", "svf_cf", "svf_reso", "svf_offset" })
            svfIds.add (juce::String (target) + slot);

    resoIds.addArray ({ "reso_mode", "reso_bp1", "reso_bp2", "reso_bp3", "reso_cfsmooth", "reso_reso", "reso_sprd", "reso_lfo_dep", "reso_envf_dep", "reso_drive_onoff", "reso_drive_drive", "reso_lfo_wave", "reso_lfo_rate", "reso_lfo_syncrate", "reso_lfo_sync", "reso_lfo_phase", "reso_envf_atk", "reso_envf_rel", "reso_envf_gain" });
    for (const char* slot : { "_mod1", "_mod2" })
        for (const char* target : { "reso_reso", "reso_sprd", "reso_lfodep", "reso_envfdep" })
            resoIds.add (juce::String (target) + slot);

    xoverIds.addArray ({ "xover_xfreq_lowmid", "xover_xfreq_midhigh" });
    // 3 bands × 17 suffixes = 51 IDs, e.g. "xover_low_drive_mod1".
    for (const char* band : { "low", "mid", "high" })
        for (const char* suffix : { "_drive", "_drive_mod1", "_drive_mod2", "_mix", "_mix_mod1", "_mix_mod2", "_level", "_level_mod1", "_level_mod2", "_width", "_width_mod1", "_width_mod2", "_pan", "_pan_mod1", "_pan_mod2", "_mute", "_byp" })
            xoverIds.add (juce::String ("xover_") + band + suffix);

    dualIds.addArray ({ "dual_route", "dual_offset_range", "dual_route_mixbal" });
    // 2 units × 18 suffixes = 36 IDs, e.g. "dual_f1_cf_mod2".
    for (int unit = 1; unit <= 2; ++unit)
        for (const char* suffix : { "_onoff", "_slope", "_type", "_reso", "_drive", "_smth", "_cf", "_cf_mod1", "_cf_mod2", "_offset", "_offset_mod1", "_offset_mod2", "_pan", "_pan_mod1", "_pan_mod2", "_level", "_level_mod1", "_level_mod2" })
            dualIds.add ("dual_f" + juce::String (unit) + suffix);

    // 3 units × 13 suffixes = 39 IDs, e.g. "vowel_v2_lev_mod1".
    for (int unit = 1; unit <= 3; ++unit)
        for (const char* suffix : { "_onoff", "_reso", "_char", "_smth", "_vowel", "_vowel_mod1", "_vowel_mod2", "_pan", "_pan_mod1", "_pan_mod2", "_lev", "_lev_mod1", "_lev_mod2" })
            vowelIds.add ("vowel_v" + juce::String (unit) + suffix);

    eqIds.addArray ({ "eq_low_g", "eq_low_f", "eq_mid_g", "eq_mid_f", "eq_hi_g", "eq_hi_f" });
    ampIds.addArray ({ "filt_amp", "filt_pan", "filt_amp_m1", "filt_amp_m2", "filt_pan_m1", "filt_pan_m2" });
    // This order gives mainIndex its positions 0 to 6, which are the case numbers in
    // parameterChanged's switch; the two must change together.
    mainIds.addArray ({ "filt_mode", "filt_dw", "eq_on", "in_lev", "out_lev", "out_lim", "out_byp" });

    // Eleven IDs per slot, none ending in a depth suffix, so all of them stay in sections 8 and 9.
    for (auto [list, prefix] : { std::pair{ &fx1Ids, "fx1" }, std::pair{ &fx2Ids, "fx2" } })
        for (const char* suffix : { "_on", "_typ", "_mix", "_k1", "_k2", "_k3", "_k4", "_b1", "_b2", "_b3", "_b4" })
            list->add (juce::String (prefix) + suffix);

    // In the order parameterChanged consults the lists, then "fx_rout" and the modulation section.
    // Modulation depths ("…_mod1", "…_m2") get numbers of their own, so a change finds both its
    // section and its depth with the one lookup.
    sectionIndex.clear();
    depthIds.clear();
    depthOwners.clear();
    // Counts svf 0, reso 1, xover 2, dual 3, vowel 4, eq 5, amp 6, main 7, fx1 8, fx2 9, following
    // the list order in the loop.
    int section = 0;
    for (auto* list : { &svfIds, &resoIds, &xoverIds, &dualIds, &vowelIds, &eqIds, &ampIds, &mainIds, &fx1Ids, &fx2Ids })
    {
        juce::StringArray others;
        for (const auto& id : *list)
        {
            // "_mod1" or "_m1" gives slot 0, "_mod2" or "_m2" gives slot 1, anything else -1. So
            // "filt_amp_m1" gives 0 and "svf_cf_mod2" gives 1.
            const int slot = id.endsWith ("_mod1") || id.endsWith ("_m1") ? 0 : id.endsWith ("_mod2") || id.endsWith ("_m2") ? 1
                                                                                                                             : -1;
            // Depth-suffixed IDs of sections after ampSection stay in their section's own list.
            if (slot >= 0 && section <= ampSection)
            {
                depthIds.add (id);
                // depthOwners[k] belongs to depthIds[k], so a lookup that returns
                // firstDepthSection + k finds its owner and slot at index k.
                depthOwners.push_back ({ section, slot });
            }
            else
            {
                others.add (id);
            }
        }
        // The section's own ID set excludes its depths, so the lookup reports those by their depth
        // number instead.
        sectionIndex.addList (others, section++);
    }
    // noteDepth ignores any depth at or beyond maxDepths.
    jassert (depthIds.size() <= maxDepths);
    sectionIndex.addPositions (depthIds, firstDepthSection);
    sectionIndex.add ("fx_rout", fxRouteSection);
    if (modManager != nullptr)
        sectionIndex.addList (modManager->getParamIds(), modSection);

    mainIndex.clear();
    // Positions 0 to 6, in mainIds order.
    mainIndex.addPositions (mainIds);
}

// Counts every ID in the ten lists, depths included; "fx_rout" and the modulation IDs are not
// counted.
int KaTrivex_MainEngine::getNumSectionIds() const
{
    int total = 0;
    for (auto* list : { &svfIds, &resoIds, &xoverIds, &dualIds, &vowelIds, &eqIds, &ampIds, &mainIds, &fx1Ids, &fx2Ids })
        total += list->size();
    return total;
}

//==============================================================================
void KaTrivex_MainEngine::prepare (double sampleRate, int maximumBlockSize, int numOutputChannels)
{
    const bool rateChanged = !(spec.sampleRate == sampleRate); // a NaN stored rate counts as changed
    // The prepared size only grows. After 512 and then 256, the spec stays at 512, and with the
    // same rate and channels the second call returns early.
    const bool blockGrew = spec.maximumBlockSize < (juce::uint32) maximumBlockSize;
    const bool channelsChanged = spec.numChannels != (juce::uint32) numOutputChannels;

    // An identical re-preparation keeps all buffers, state and ramps, so the stream continues
    // without a fade.
    if (!(rateChanged || blockGrew || channelsChanged))
        return;

    spec.numChannels = (juce::uint32) numOutputChannels;
    spec.sampleRate = sampleRate;
    spec.maximumBlockSize = juce::jmax (spec.maximumBlockSize, (juce::uint32) maximumBlockSize);

    const int channels = (int) spec.numChannels;
    const int maxBlock = (int) spec.maximumBlockSize;

    // Prepared before inputHistory, whose size below reads the limiter's look-ahead.
    limiter.prepare (spec);

    for (auto* engine : filterEngines)
        engine->prepare (spec);

    for (auto* slot : fxSlots)
        slot->prepare (spec.sampleRate, maxBlock);

    eq->prepare (spec.sampleRate);

    dryDelay.setSize (dryRingLength, juce::jmax (1, channels), 16);
    // The freshly sized ring is empty, and the dry path counts as not having run.
    dryRingClear = true;
    dryPathIdle = true;

    modBuffer.setSize (2, maxBlock + 1);

    bypass.reset (rampSamples (0.0004, spec.sampleRate));
    // The bypass jumps to its target instead of gliding into the new stream.
    bypass.setCurrentAndTargetValue (bypassTarget.load());
    hostBypass.reset (rampSamples (0.0004, spec.sampleRate));
    // The next takeOverParameterTargets sets the host bypass directly, with no ramp.
    hostBypassTaken = false;

    bypassDryBuffer.setSize (juce::jmax (1, channels), maxBlock);
    // Room for the largest latency the engine reports (the dry path's longest delay and the
    // look-ahead) behind a whole block.
    inputHistory.setSize (juce::jmax (1, channels), juce::nextPowerOfTwo (dryRingLength + limiter.getLookAhead() + maxBlock));
    rampGains.setSize (numRamps, maxBlock);

    // A new stream rises from silence as the first one did, not from the gains of the old rate's stream.
    inputGain.setGainLinear (0.0f);
    outputGain.setGainLinear (0.0f);
    inputGain.prepare (spec);
    outputGain.prepare (spec);
    // NaN differs from every level, so applyLevel sets both gains on the first piece.
    inputGainDb = outputGainDb = std::numeric_limits<float>::quiet_NaN();

    filterDryStorage.free();
    // This constructor allocates the storage again for the new channel count and block size.
    filterDryBlock = juce::dsp::AudioBlock<float> (filterDryStorage, (size_t) juce::jmax (1, channels), (size_t) maxBlock);

    dryWet.reset (rampSamples (0.0005, spec.sampleRate));
    dryWet.setCurrentAndTargetValue (dryWetTarget.load());

    modTargetBuffer.setSize (10, maxBlock);
    // Each engine is told the rows' new length.
    for (auto* engine : filterEngines)
        engine->setModTargetBuffers (modTargetBuffer.getArrayOfWritePointers(), maxBlock, 10);

    modManager->prepare (spec);

    amp->prepare (spec);
    amp->reset();

    // Every full preparation starts a fresh fade-in and drops any pending fade request.
    outputFade.reset (rampSamples (0.0015, spec.sampleRate));
    fadeInRequested = false;
    restartOutputFade();

    reset();
    // Set last; until then process returns without touching the block.
    prepared = true;
}

// Clears signal state and meters; the prepared sizes, the spec and parameter targets stay.
void KaTrivex_MainEngine::reset()
{
    for (auto* engine : filterEngines)
        engine->reset();

    for (auto* slot : fxSlots)
        slot->reset();

    eq->reset();
    amp->reset();
    modManager->reset();

    for (auto& value : inputLevelValues)
        value = 0.0;
    for (auto& value : outputLevelValues)
        value = 0.0;

    modTargetBuffer.clear();
    modBuffer.clear();
    bypassDryBuffer.clear();
    inputHistory.clear();
    // The write position restarts with the history it indexes, which is cleared above.
    historyWrite = 0;
    filterDryBlock.clear();
    dryDelay.clear();
    // Keeps the ring flag consistent with the dryDelay.clear() just above.
    dryRingClear = true;

    inputGain.reset();
    outputGain.reset();

    limiter.reset();
}

// Callable from any thread: only the flag is set, and the audio thread consumes it in
// takeOverParameterTargets.
void KaTrivex_MainEngine::startOutputFadeIn()
{
    // The ramp belongs to the audio thread; it restarts the fade at its next block.
    fadeInRequested = true;
}

void KaTrivex_MainEngine::restartOutputFade() noexcept
{
    outputFade.setCurrentAndTargetValue (0.0f);
    // At rates where 0.0015 s comes to less than one step (below about 667 Hz) the fade is skipped
    // and the output starts at full level.
    if (rampSamples (0.0015, spec.sampleRate) > 0)
        outputFade.setTargetValue (1.0f);
    else
        outputFade.setCurrentAndTargetValue (1.0f);
}

//==============================================================================
void KaTrivex_MainEngine::parameterChanged (const juce::String& paramId, float value)
{
    // The first of the ten lists that holds the ID, found at once (host automation may write every
    // parameter on every block).
    int section = sectionIndex.find (paramId);

    // A depth ID first updates its slot's off-centre count and is then handled by its owning
    // section, e.g. "svf_cf_mod1" goes on to the svf engine.
    if (section >= firstDepthSection)
    {
        const auto depth = (size_t) (section - firstDepthSection);
        noteDepth (depth, value);
        section = depthOwners[depth].section;
    }

    // Sections 0 to 4 are the mode engines. An engine that is not the current mode still receives
    // its parameters, so it is up to date when selected.
    if (section >= 0 && section < 5)
    {
        filterEngines[section]->parameterChanged (paramId, value);
        return;
    }

    if (section == 5)
    {
        eq->parameterChanged (paramId, value);
        return;
    }

    if (section == 6)
    {
        amp->parameterChanged (paramId, value);
        return;
    }

    if (section == 7)
    {
        switch (mainIndex.find (paramId))
        {
            case 0: // "filt_mode"
                filterModeChanged = true;
                // Truncates and clamps, e.g. 2.7 selects mode 2.
                filterMode = juce::jlimit (0, KaTrivex_FilterModeFactory::numModes - 1, (int) value);
                break;
            case 1: // "filt_dw"
                // The dry/wet ramp picks this up at the next block.
                dryWetTarget = value;
                break;
            case 2: // "eq_on"
                eqOnChanged = true;
                eqOn = value > 0.0f;
                break;
            case 3: // "in_lev"
                // 0..1 maps to -12..+12 dB: 0.5 is 0 dB and 1 is +12 dB.
                inputLevelDb = 24.0f * value - 12.0f;
                break;
            case 4: // "out_lev"
                outputLevelDb = 24.0f * value - 12.0f;
                break;
            case 5: // "out_lim"
                limiterOnChanged = true;
                limiterOn = value > 0.0f;
                break;
            case 6: // "out_byp"
                bypassTarget = value;
                break;
            default:
                break;
        }
        return;
    }

    if (section == fxRouteSection)
    {
        // Any positive value puts slot 1 ahead of slot 0.
        fxRoute = value > 0.0f ? 1 : 0;
        return;
    }

    if (section == 8 || section == 9)
    {
        fxSlots[section - 8]->parameterChanged (paramId, value);
        return;
    }

    // Any section value not matched above is ignored.
    if (section == modSection)
        modManager->parameterChanged (paramId, value);
}

void KaTrivex_MainEngine::noteDepth (size_t depth, float value) noexcept
{
    // Only depths numbered below maxDepths have a flag.
    if (depth >= (size_t) maxDepths)
        return;

    // The consumers' own test: a depth of 2v - 1 that is not 0 (or not a number) modulates.
    const bool offCentre = 2.0f * value - 1.0f != 0.0f;
    if (depthOffCentre[depth].load (std::memory_order_relaxed) == offCentre)
        return; // the common case under automation, without a locked exchange
    // The exchange changes the slot's count only when this call actually flipped the flag, so
    // racing writers count a flip once. Each slot's count is the number of its depths currently
    // off centre.
    if (depthOffCentre[depth].exchange (offCentre, std::memory_order_relaxed) != offCentre)
        offCentreDepths[(size_t) depthOwners[depth].slot].fetch_add (offCentre ? 1 : -1, std::memory_order_relaxed);
}

// A slot is listened to while at least one of its depths is off centre; each piece passes this on
// to the mod manager.
bool KaTrivex_MainEngine::isModSlotListened (int slot) const noexcept
{
    return offCentreDepths[(size_t) slot].load (std::memory_order_relaxed) > 0;
}

//==============================================================================
void KaTrivex_MainEngine::takeOverParameterTargets() noexcept
{
    // Taken once per host block, before any piece runs.
    setTargetFromAtomic (bypass, bypassTarget);
    setTargetFromAtomic (dryWet, dryWetTarget);
    // Nothing has played since the preparation, so there is nothing to crossfade from: a stream
    // that starts bypassed (a project opened so) is the delayed input from its first sample.
    if (const float host = hostBypassed ? 1.0f : 0.0f; !hostBypassTaken)
        hostBypass.setCurrentAndTargetValue (host);
    else if (host != hostBypass.getTargetValue())
        hostBypass.setTargetValue (host);
    // From now on host bypass changes glide.
    hostBypassTaken = true;

    // The exchange clears the request in the same step as reading it, so a request made in between
    // is not lost.
    if (fadeInRequested.exchange (false))
        restartOutputFade();
}

KaTrivex_MainEngine::Transport KaTrivex_MainEngine::readTransport (int numSamples)
{
    Transport transport;

    // A null play head (JUCE's Standalone player between callbacks) means no position: stopped,
    // tempo unchanged.
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* currentPlayHead = getPlayHead())
        position = currentPlayHead->getPosition();

    // Without a position the Transport keeps its default tempo; a position without a tempo gives
    // 120.
    if (position.hasValue())
        transport.bpm = (float) position->getBpm().orFallback ((double) fallbackBpm);

    const bool hostPlaying = position.hasValue() && position->getIsPlaying();
    if (!hostPlaying)
    {
        // Stopping re-arms the start delay and lets process detect the next start.
        transportStopped = true;
        transportStartCounter = 0;
        return transport;
    }

    // Negative positions, such as a pre-roll, are clamped to 0.
    transport.ppq = juce::jmax (0.0f, (float) position->getPpqPosition().orFallback (0.0));

    if (!delayedTransportStart)
    {
        transport.playing = true;
    }
    else if (transportStartCounter < transportStartDelaySamples)
    {
        // Worked numbers: counter 7680 with 512 samples gives 8192 > 7899, so this block plays,
        // and later blocks take the branch below. Counter 7387 gives exactly 7899, which is not
        // greater, so play starts on the next block.
        transport.playing = transportStartCounter + numSamples > transportStartDelaySamples;
        transportStartCounter += numSamples;
    }
    else
    {
        transport.playing = true;
    }

    return transport;
}

void KaTrivex_MainEngine::updateLatency (int filterLatency, bool limiterOnNow)
{
    // Filter latency plus the limiter's look-ahead when it is on; the host is told only when the
    // total changes.
    const int latency = filterLatency + (limiterOnNow ? limiter.getLookAhead() : 0);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void KaTrivex_MainEngine::process (const juce::dsp::ProcessContextReplacing<float>& context, juce::dsp::AudioBlock<float>& analysis)
{
    if (!prepared)
        return;

    const auto& hostBlock = context.getOutputBlock();
    const int numSamples = (int) hostBlock.getNumSamples();
    // Empty or channel-less blocks are left untouched.
    if (numSamples <= 0 || hostBlock.getNumChannels() == 0)
        return;

    // The host's play head may change from block to block; the slots get it when it does.
    if (auto* current = getPlayHead(); current != slotsPlayHead)
    {
        for (auto* slot : fxSlots)
            slot->setPlayHead (current);
        slotsPlayHead = current;
    }

    takeOverParameterTargets();

    // Read once per host block, so every piece uses the same engine.
    const int mode = filterMode.load();
    auto* engine = filterEngines.getUnchecked (mode);
    if (mode != lastProcessedMode)
    {
        // Another engine wrote the target buffer the engines share since this one last ran.
        engine->forgetClearTargets();
        lastProcessedMode = mode;
    }
    const int filterLatency = engine->getLatencySamples();
    // The dry delay follows the engine's latency, clamped to the ring: a latency of 2000 gives
    // 1023.
    if (const int dryLatency = juce::jlimit (0, dryRingLength - 1, filterLatency); dryLatency != dryDelay.getDelay())
        dryDelay.setDelay (dryLatency);

    const bool limiterOnNow = limiterOn.load();
    const bool eqOnNow = eqOn.load();

    auto transport = readTransport (numSamples);

    // A tempo of 0 or below is ignored. Every engine gets a new tempo, not only the current one.
    if (transport.bpm > 0.0f && transport.bpm != lastBpm)
    {
        lastBpm = transport.bpm;
        for (auto* filterEngine : filterEngines)
            filterEngine->setBpm (lastBpm);
        modManager->setBpm (lastBpm);
    }

    // Fires on the first block reported as playing after a stop (after the start delay, if any):
    // step sources restart and FX tails are cleared.
    if (transport.playing && transportStopped)
    {
        transportStopped = false;
        modManager->restartStepSources();
        for (auto* slot : fxSlots)
            slot->clearTails();
    }

    // Done before the pieces, so the bypass reads the input history at this block's latency.
    updateLatency (filterLatency, limiterOnNow);

    // The newly selected engine starts from cleared state; the exchange clears the flag.
    if (filterModeChanged.exchange (false))
        engine->reset();

    // A block longer than the prepared size would overrun the engine's buffers: run it in pieces.
    const int maxPiece = (int) spec.maximumBlockSize;
    if (numSamples <= maxPiece)
    {
        processPiece (hostBlock, analysis, 0, mode, eqOnNow, limiterOnNow, transport);
        return;
    }

    // Worked numbers: 120 bpm at 48000 Hz gives 4.1667e-5 ppq per sample, so a piece starting at
    // sample 512 is 0.02133 ppq later.
    const double ppqPerSample = (double) lastBpm / 60.0 / spec.sampleRate;
    for (int start = 0; start < numSamples; start += maxPiece)
    {
        // Example: 1300 samples at a prepared 512 run as 512, 512 and 276.
        const int length = juce::jmin (maxPiece, numSamples - start);
        auto piece = transport;
        if (transport.playing && start > 0)
            piece.ppq = transport.ppq + (float) (start * ppqPerSample);

        // The offset places each piece's analysis copy at its own position.
        processPiece (hostBlock.getSubBlock ((size_t) start, (size_t) length), analysis, (size_t) start, mode, eqOnNow, limiterOnNow, piece);
    }
}

void KaTrivex_MainEngine::processPiece (juce::dsp::AudioBlock<float> block, juce::dsp::AudioBlock<float>& analysis, size_t analysisOffset, int mode, bool eqOnNow, bool limiterOnNow, const Transport& transport) noexcept
{
    const int n = (int) block.getNumSamples();
    // Limited to the channels the bypass buffer was prepared for.
    const int channels = (int) juce::jmin (block.getNumChannels(), (size_t) bypassDryBuffer.getNumChannels());
    juce::dsp::ProcessContextReplacing<float> context (block);

    // Bypass ("out_byp" and the host's): the input delayed by the reported latency, so that the
    // bypassed output sits where the host expects the processed one; the chain keeps running, so
    // leaving the bypass plays what it would have played had it never been bypassed.
    pushInputHistory (block, n);
    float* bypassGains = rampGains.getWritePointer (bypassRamp);
    // Combined bypass is 1 - (1 - a)(1 - b), so either at 1 gives 1. Example: a = b = 0.5 gives
    // 0.75.
    const bool bypassMoving = bypass.isSmoothing() || hostBypass.isSmoothing();
    if (bypassMoving)
        for (int i = 0; i < n; ++i)
            bypassGains[i] = 1.0f - (1.0f - bypass.getNextValue()) * (1.0f - hostBypass.getNextValue());
    // After the loop above, the current values are those at the end of the piece.
    const float bypassRest = 1.0f - (1.0f - bypass.getCurrentValue()) * (1.0f - hostBypass.getCurrentValue());
    const bool bypassRuns = bypassMoving || bypassRest > 0.0f;
    // Fills bypassDryBuffer with this piece's input from the reported latency ago.
    if (bypassRuns)
        readDelayedInput (getLatencySamples(), n);

    for (int slot = 0; slot < KaTrivex_ModManager::numSlots; ++slot)
        modManager->setSlotListened (slot, isModSlotListened (slot));
    modManager->process (modBuffer, context, transport.playing, transport.ppq, n);

    // Applied before the analysis copy, so analysis channels 0 and 1 see the levelled input.
    applyLevel (inputGain, inputLevelDb.load(), inputGainDb, context);

    // Analysis input, as far as the analysis block reaches.
    const auto analysisLength = analysis.getNumSamples() > analysisOffset
                                    ? juce::jmin ((size_t) n, analysis.getNumSamples() - analysisOffset)
                                    : (size_t) 0;
    const auto copyToAnalysis = [&] (size_t firstChannel)
    {
        // Needs channels firstChannel and firstChannel + 1. A mono block is copied into both.
        if (analysisLength == 0 || analysis.getNumChannels() < firstChannel + 2)
            return;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const size_t source = juce::jmin (ch, block.getNumChannels() - 1);
            juce::FloatVectorOperations::copy (analysis.getChannelPointer (firstChannel + ch) + analysisOffset,
                                               block.getChannelPointer (source),
                                               (int) analysisLength);
        }
    };
    copyToAnalysis (0);

    // Dry side of the filter's dry/wet mix, delayed by the filter engine's latency.
    float* wetGains = rampGains.getWritePointer (wetRamp);
    const bool wetMoving = dryWet.isSmoothing();
    if (wetMoving)
        fillRamp (dryWet, wetGains, n);
    const float wet = dryWet.getCurrentValue(); // while it rests
    // The dry path is skipped only when the mix rests fully wet.
    const bool dryPathRuns = wetMoving || wet != 1.0f;

    // Fully dry, the engine's output would be multiplied by 0: it rests, and starts from a reset
    // when the mix leaves 0, as after a mode selection, not from a state minutes old.
    const bool filterRuns = wetMoving || wet != 0.0f;
    auto* filter = filterEngines.getUnchecked (mode);
    if (filterRuns && filterResting)
        filter->reset();
    // Records this piece, so the reset above happens once, when the mix leaves 0.
    filterResting = !filterRuns;

    if (dryPathRuns)
    {
        // What the ring held when the dry path last ran is minutes old: start it from silence.
        if (dryPathIdle && !dryRingClear)
        {
            dryDelay.clear();
            dryRingClear = true;
        }
        // Marks the ring as in use for this piece.
        dryPathIdle = false;

        // The dry share is applied after the delay, so that it meets the wet share of the same
        // sample while the mix moves.
        const int dryChannels = (int) juce::jmin (block.getNumChannels(), filterDryBlock.getNumChannels());
        // Limited to the channels filterDryBlock was prepared for.
        for (int ch = 0; ch < dryChannels; ++ch)
        {
            float* dry = filterDryBlock.getChannelPointer ((size_t) ch);
            const float* in = block.getChannelPointer ((size_t) ch);

            if (dryDelay.getDelay() > 0)
            {
                dryDelay.processBlock (ch, in, dry, n);
                // The delayed input is written into dry and then scaled there in place.
                dryRingClear = false;
                in = dry;
            }

            // Fully dry at rest, neither branch runs: dry keeps the unscaled delayed input for the
            // copy below.
            if (wetMoving)
                for (int i = 0; i < n; ++i)
                    dry[i] = in[i] * (1.0f - wetGains[i]);
            else if (filterRuns)
                kavec::multiplyByScalar (in, 1.0f - wet, dry, n);
        }

        // With no delay the ring is unused; cleared once, so stale samples cannot sound when a
        // delay returns.
        if (dryDelay.getDelay() <= 0 && !dryRingClear)
        {
            dryDelay.clear();
            dryRingClear = true;
        }
    }
    else
    {
        // The next piece that runs the dry path clears the ring first.
        dryPathIdle = true;
    }

    if (filterRuns)
    {
        // The engine's output is the wet signal before the mix.
        filter->process (context, modBuffer, transport.ppq, transport.playing, n);

        if (dryPathRuns)
        {
            const int dryChannels = (int) juce::jmin (block.getNumChannels(), filterDryBlock.getNumChannels());
            for (int ch = 0; ch < dryChannels; ++ch)
            {
                float* out = block.getChannelPointer ((size_t) ch);
                const float* dry = filterDryBlock.getChannelPointer ((size_t) ch);
                if (wetMoving)
                    for (int i = 0; i < n; ++i)
                        out[i] = out[i] * wetGains[i] + dry[i];
                else
                    kavec::multiplyByScalarAdd (out, wet, dry, out, n);
            }
        }
    }
    else if (dryDelay.getDelay() > 0)
    {
        // Fully dry: the delayed input alone; without latency the block already is it.
        const int dryChannels = (int) juce::jmin (block.getNumChannels(), filterDryBlock.getNumChannels());
        // The block becomes the delayed input.
        for (int ch = 0; ch < dryChannels; ++ch)
            juce::FloatVectorOperations::copy (block.getChannelPointer ((size_t) ch), filterDryBlock.getChannelPointer ((size_t) ch), n);
    }

    if (eqOnNow)
    {
        // While a band glides, its coefficients advance one step per piece, not per host block.
        eq->updateCoefficients();
        eq->process (context);
    }
    else if (eqOnChanged.exchange (false))
    {
        // The first piece with the EQ off clears its state, so switching it back on starts from
        // rest.
        eq->reset();
    }

    processAmpPan (context, modBuffer, n);

    // Applied after amp and pan, before the FX slots.
    scaleBlock (block, fixedGain);

    if (fxResetPending.exchange (false))
    {
        // A pending request clears both slots and the limiter here, on the audio thread.
        fxSlots[0]->reset();
        fxSlots[1]->reset();
        limiter.reset();
    }

    // Route 0 runs slot 0 then slot 1; route 1 runs slot 1 then slot 0.
    const int first = fxRoute.load() == 0 ? 0 : 1;
    for (auto* slot : { fxSlots.getUnchecked (first), fxSlots.getUnchecked (1 - first) })
        if (!slot->isResting()) // without the call
            slot->process (context, n);

    // Output level comes after the FX and before the limiter.
    applyLevel (outputGain, outputLevelDb.load(), outputGainDb, context);

    // Any on/off change clears the limiter's state once, at the first piece after it.
    if (limiterOnChanged.exchange (false))
        limiter.reset();

    if (limiterOnNow)
        limiter.process (context);

    // The fade-in after a load or a preparation is the processed signal's: the bypassed share
    // stays the delayed input throughout.
    if (outputFade.isSmoothing())
    {
        // The fade applies only to the processed signal, before the bypass mix.
        float* fadeGains = rampGains.getWritePointer (fadeRamp);
        fillRamp (outputFade, fadeGains, n);
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), fadeGains, n);
    }

    if (bypassRuns)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            float* out = block.getChannelPointer ((size_t) ch);
            const float* dry = bypassDryBuffer.getReadPointer (ch);
            if (bypassMoving)
                for (int i = 0; i < n; ++i)
                    out[i] = out[i] * (1.0f - bypassGains[i]) + dry[i] * bypassGains[i];
            else if (bypassRest == 1.0f)
                juce::FloatVectorOperations::copy (out, dry, n);
            else
                for (int i = 0; i < n; ++i)
                    out[i] = out[i] * (1.0f - bypassRest) + dry[i] * bypassRest;
        }
    }

    // Analysis channels 2 and 3 receive the final output, bypass included.
    copyToAnalysis (2);
}

void KaTrivex_MainEngine::pushInputHistory (const juce::dsp::AudioBlock<float>& block, int n) noexcept
{
    const int size = inputHistory.getNumSamples();
    // The write is split where the ring wraps. Example: size 2048, write position 1900, n = 512:
    // 148 samples go at the end, 364 at the start, and the position becomes (1900 + 512) & 2047 =
    // 364.
    const int first = juce::jmin (n, size - historyWrite);
    for (int ch = 0; ch < inputHistory.getNumChannels(); ++ch)
    {
        // History channels beyond the block's repeat its last channel.
        const float* in = block.getChannelPointer ((size_t) juce::jmin (ch, (int) block.getNumChannels() - 1));
        float* history = inputHistory.getWritePointer (ch);
        juce::FloatVectorOperations::copy (history + historyWrite, in, first);
        juce::FloatVectorOperations::copy (history, in + first, n - first);
    }
    historyWrite = (historyWrite + n) & (size - 1);
}

void KaTrivex_MainEngine::readDelayedInput (int delay, int n) noexcept
{
    const int size = inputHistory.getNumSamples();
    // The delay is clamped to 0..size - n. Example: write position 364, n = 512, delay 100: (364 -
    // 612) & 2047 = 1800, so 248 samples come from the end and 264 from the start, ending 100
    // samples behind the write position.
    const int start = (historyWrite - n - juce::jlimit (0, size - n, delay)) & (size - 1);
    const int first = juce::jmin (n, size - start);
    for (int ch = 0; ch < bypassDryBuffer.getNumChannels(); ++ch)
    {
        // Bypass channels beyond the history's reuse its last channel.
        const float* history = inputHistory.getReadPointer (juce::jmin (ch, inputHistory.getNumChannels() - 1));
        float* out = bypassDryBuffer.getWritePointer (ch);
        juce::FloatVectorOperations::copy (out, history + start, first);
        juce::FloatVectorOperations::copy (out + first, history, n - first);
    }
}

void KaTrivex_MainEngine::applyLevel (juce::dsp::Gain<float>& gain, float decibels, float& lastDecibels, const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    // The gain is set only when the level changes; the NaN stored by prepare forces the first
    // setting.
    if (decibels != lastDecibels)
    {
        lastDecibels = decibels;
        gain.setGainDecibels (decibels);
    }

    kaFx_applyGain (gain, context);
}

void KaTrivex_MainEngine::processAmpPan (const juce::dsp::ProcessContextReplacing<float>& context, const juce::AudioBuffer<float>& modulation, int numSamples) noexcept
{
    // Modulation rows reach the amp and pan along with the block.
    amp->process (context, modulation, numSamples);
}
