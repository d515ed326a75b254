#include "processor/KatrivexAudioProcessor.h"

#include "gui/editor/KatrivexAudioProcessorEditor.h"

#include "filters/KaTrivex_FilterModeFactory.h"
#include "platform/KaVectorOps.h"

#if JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>
#endif

namespace
{
constexpr int numAnalysisChannels = 4;
constexpr float outputClip = 24.0f;
constexpr int undoTransactionMs = 60;
constexpr int presetNameMs = 300;
constexpr int offThreadPollMs = 10;

bool isHostWithDelayedTransport()
{
    const juce::PluginHostType host;
    return host.isLogic() || host.isCubase();
}

/** Beyond +100 dBFS a sample is not audio: finite values up to the largest float would leave the
    recursive filters, delay lines and reverb memories ringing at the output clip for many seconds. */
constexpr float inputBound = 1.0e5f;

inline float finiteInput (float x) noexcept
{
    // x - x is 0 exactly for finite x and NaN otherwise; written without branches so it vectorises.
    const float bounded = std::min (std::max (x, -inputBound), inputBound);
    return x - x == 0.0f ? bounded : 0.0f;
}

void replaceNonFinite (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = finiteInput (samples[i]);
}

/** replaceNonFinite on a stereo pair in one loop. */
void replaceNonFinite (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = finiteInput (left[i]);
        right[i] = finiteInput (right[i]);
    }
}

/** The output clip, both channels of a pair in one loop (the same min, then max, as JUCE's clip). */
void clipPair (float* left, float* right, int numSamples) noexcept
{
    int i = 0;
#if JUCE_USE_SSE_INTRINSICS
    const __m128 high = _mm_set1_ps (outputClip), low = _mm_set1_ps (-outputClip);
    for (; i + 4 <= numSamples; i += 4)
    {
        _mm_storeu_ps (left + i, _mm_max_ps (_mm_min_ps (_mm_loadu_ps (left + i), high), low));
        _mm_storeu_ps (right + i, _mm_max_ps (_mm_min_ps (_mm_loadu_ps (right + i), high), low));
    }
#endif
    for (; i < numSamples; ++i)
    {
        left[i] = juce::jmax (juce::jmin (left[i], outputClip), -outputClip);
        right[i] = juce::jmax (juce::jmin (right[i], outputClip), -outputClip);
    }
}
} // namespace

KatrivexAudioProcessor::KatrivexAudioProcessor (Locations settingsLocations)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , DozeruVettingState (std::move (settingsLocations))
{
    engine = std::make_unique<KaTrivex_MainEngine>();
    engine->initialize();
    engine->buildSectionParamIdLists();

    if (isHostWithDelayedTransport())
        engine->delayedTransportStart = true;

    const juce::ValueTree emptyPoints ("parent");
    modUnitState[0] = emptyPoints;
    modUnitState[1] = emptyPoints;

    loadSettings();

    initialised = false;
    paramDefTable = std::make_unique<ParamDefTable>();
    const auto& table = *paramDefTable;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < ParamDefTable::numParams; ++i)
    {
        using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;
        const auto attributes = Attributes().withAutomatable (table.isAutomatable (i)).withMeta (table.isMeta (i));

        layout.add (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
            juce::ParameterID{ table.paramIds[i], 1 },
            table.displayNames[i],
            table.ranges[i],
            table.defaultValues[i],
            attributes));
    }

    // The parameter state starts its flush timer before it has taken its parameters, and its tree
    // and listener lists belong to the message thread: it is made and listened to there. A host
    // building the processor on a thread of its own waits for that; with no answer from the
    // message thread it is done here.
    const auto createParameterState = [&]
    {
        parameterState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undoManager, "KA-Trivex", std::move (layout));

        paramIds.clearQuick();
        for (int i = 0; i < ParamDefTable::numParams; ++i)
        {
            const auto& paramId = table.paramIds[i];
            parameterState->addParameterListener (paramId, this);
            paramIds.add (paramId);
            parameterChanged (paramId, table.defaultValues[i]);
        }

        // Gestures tell the user's edits from host automation when undo transactions are grouped.
        for (auto* param : getParameters())
            param->addListener (&gestureWatch);
    };
    if (!runOnMessageThread (createParameterState))
        createParameterState();

    allParamIds = paramIds;
    paramIndexById.addPositions (paramIds);
    engine->addIgnoredParamIds (paramIds);

    // Every row is held, the others as -1, so a change of any parameter is found by address.
    ownIdIndex.clear();
    ownIdIndex.addPositions ({ xoverIds.data(), (int) xoverIds.size() });
    ownIdIndex.addPositions ({ "rndopt_m", "rndopt_f", "rndrg_f", "rndrg_a", "rndrg_m1", "rndrg_m2", "rndrg_f1", "rndrg_f2", "in_lock", "out_lock" }, rndoptM);
    ownIdIndex.addList (paramIds, -1);

    for (int i = 0; i < ParamDefTable::numParams; ++i)
        rangeEnds[i] = table.ranges[i].end;

    undoClock = []
    { return juce::Time::getMillisecondCounterHiRes(); };

    // A processor made on a host thread learns the message thread from the message thread's first poll.
    if (juce::MessageManager::existsAndIsCurrentThread())
        knownMessageThread = juce::Thread::getCurrentThreadId();

    initialised = true;
    juce::MultiTimer::startTimer (clearUndoHistoryTimer, 100);
    juce::MultiTimer::startTimer (offThreadChangeTimer, offThreadPollMs);
}

KatrivexAudioProcessor::~KatrivexAudioProcessor()
{
    // Timer callbacks, posted work and the parameter state's own timer run on the message thread;
    // letting go of the state there means none of them can run on it while it goes.
    if (!runOnMessageThread ([this]
                             { releaseState(); }))
        releaseState();
}

void KatrivexAudioProcessor::releaseState()
{
    alive->store (false);

    for (int id : { undoTransactionTimer, offThreadChangeTimer, presetNameTimer, clearUndoHistoryTimer })
        juce::MultiTimer::stopTimer (id);

    // The modulation sources' display timers write their `juce::Value`s on the message thread.
    for (int slot = 0; slot < 2; ++slot)
        for (int type = 0; type < 5; ++type)
            if (auto* source = engine->getModManager()->getEngine (slot, type))
                source->stopTimer();

    saveSettings();
    appProperties.reset(); // the settings file saves on a timer of its own

    for (auto* param : getParameters())
        param->removeListener (&gestureWatch);
    for (int i = 0; i < paramIds.size(); ++i)
        parameterState->removeParameterListener (paramIds[i], this);

    meterSnapshotStorage.free();
    analysisStorage.free();
    setModUnitState (1, {});
    setModUnitState (0, {});
    engine.reset();

    // The parameter state (its timer, tree and listeners) and the undo history go here too; a change
    // message still queued for them then finds nothing to deliver.
    releaseParameterState();
    undoManager.clearUndoHistory();
    undoManager.dispatchPendingMessages();

    // Values whose listeners are gone may still have a change notice queued: their sources go here,
    // the members keep fresh ones that never had a listener.
    for (auto* value : { &presetName, &baseColour, &presetLocation, &mpenvRandomRequest })
        value->referTo (juce::Value (value->getValue()));
}

//==============================================================================
void KatrivexAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (!(sampleRate > 0.0) || maximumExpectedSamplesPerBlock <= 0)
        return;

    const auto requested = (juce::uint32) maximumExpectedSamplesPerBlock;
    if (maxPreparedBlockSize < requested)
    {
        maxPreparedBlockSize = requested;
        analysisStorage.free();
        analysisBuffer = juce::dsp::AudioBlock<float> (analysisStorage, numAnalysisChannels, requested);
        meterSnapshotStorage.free();
        meterSnapshot = juce::dsp::AudioBlock<float> (meterSnapshotStorage, numAnalysisChannels, requested);
    }

    engine->prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
    takeOverEngineLatency();
}

void KatrivexAudioProcessor::takeOverEngineLatency()
{
    if (engine->getLatencySamples() != getLatencySamples())
        setLatencySamples (engine->getLatencySamples());
}

void KatrivexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, false);
}

void KatrivexAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, true);
}

void KatrivexAudioProcessor::processHostBlock (juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    const int n = buffer.getNumSamples();

    for (int ch = numInputs; ch < numOutputs; ++ch)
        kavec::clear (buffer.getWritePointer (ch), n);

    // Hosts may hand a different play head to every callback (JUCE's Standalone player does, and
    // clears it afterwards), so the engine gets the current one each time.
    engine->setPlayHead (getPlayHead());

    if (n <= 0 || buffer.getNumChannels() == 0)
        return;

    // A mono input reaches the engine as a stereo pair; a buffer with a single channel is left as it is.
    if (numInputs == 1 && buffer.getNumChannels() > 1)
        juce::FloatVectorOperations::copy (buffer.getWritePointer (1), buffer.getReadPointer (0), n);

    // A NaN or infinity from the host would stay in every recursive filter, delay and reverb
    // memory for good; it becomes silence before anything keeps it, and huge values are bounded.
    const int firstSingle = buffer.getNumChannels() >= 2 ? 2 : 0;
    if (firstSingle == 2)
        replaceNonFinite (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
    for (int ch = firstSingle; ch < buffer.getNumChannels(); ++ch)
        replaceNonFinite (buffer.getWritePointer (ch), n);

    takeOverEngineLatency();

    // The analysis copies feed the meters' snapshot alone, so only a block that fills one takes them.
    const bool snapshotWanted = meterSnapshotRequested.load (std::memory_order_acquire);

    // The engine works on a stereo pair; a host buffer narrower than the layout only gets clipped.
    if (buffer.getNumChannels() >= 2)
    {
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, 0, (size_t) n);
        juce::dsp::AudioBlock<float> noAnalysis;
        engine->setHostBypassed (hostBypassed);
        engine->process (juce::dsp::ProcessContextReplacing<float> (block), snapshotWanted ? analysisBuffer : noAnalysis);
    }

    if (snapshotWanted)
    {
        const auto channels = juce::jmin (analysisBuffer.getNumChannels(), meterSnapshot.getNumChannels());
        const auto samples = juce::jmin (analysisBuffer.getNumSamples(), meterSnapshot.getNumSamples());
        for (size_t ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::copy (meterSnapshot.getChannelPointer (ch),
                                               analysisBuffer.getChannelPointer (ch),
                                               (int) samples);

        meterSnapshotSamples = (int) juce::jmin ((size_t) n, meterSnapshot.getNumSamples());
        meterSnapshotRequested.store (false, std::memory_order_release);
    }

    int ch = 0;
    if (buffer.getNumChannels() >= 2)
    {
        clipPair (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
        ch = 2;
    }
    for (; ch < buffer.getNumChannels(); ++ch)
        kavec::clip (buffer.getReadPointer (ch), -outputClip, outputClip, buffer.getWritePointer (ch), n);
}

bool KatrivexAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty() || layouts.getMainOutputChannels() != 2)
        return false;

    return layouts.getMainInputChannels() <= 2;
}

//==============================================================================
juce::AudioProcessorEditor* KatrivexAudioProcessor::createEditor()
{
    return new KatrivexAudioProcessorEditor (*this);
}

void KatrivexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root (stateRootTag);
    if (!runOnMessageThread ([&]
                             { writeStateXml (root); }))
        writeStateXml (root); // the message thread is silent: nothing changes the state meanwhile
    copyXmlToBinary (root, destData);
}

void KatrivexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // JUCE's binary form: "VC2!", a 32-bit text length, the text, a zero byte. Short blobs, a
    // missing magic or a stored length of 0 give no document.
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return;

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (storedLength <= 0)
        return;

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, storedLength));
    if (const auto document = parseCompleteDocument (text))
        readStateXml (document.get());
}

void KatrivexAudioProcessor::writeStateXml (juce::XmlElement& root)
{
    const juce::ScopedLock lock (documentLock);

    root.setAttribute ("pluginVersion", (double) juce::String ("1.1.2").getFloatValue());
    root.setAttribute ("presetName", presetName.toString());
    root.setAttribute ("lastPresetFolder", lastPresetFolder);
    root.setAttribute ("moddepexp", modDepExp.load() ? 1 : 0);

    for (int i = 0; i < paramIds.size(); ++i)
        if (const auto* param = parameterState->getParameter (paramIds[i]))
            root.setAttribute (paramIds[i], (double) param->getValue());

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto tree = getModUnitState (slot);
        if (tree.isValid())
            if (auto xml = tree.createXml())
                root.addChildElement (xml.release());
    }

    root.setAttribute ("mpenv_table1", KaTrivex_ModManager::getEnvelopeTableText (engine->getModManager(), 0));
    root.setAttribute ("mpenv_table2", KaTrivex_ModManager::getEnvelopeTableText (engine->getModManager(), 1));
}

void KatrivexAudioProcessor::applyDepthCurve (bool on)
{
    for (int mode = 0; mode < KaTrivex_FilterModeFactory::numModes; ++mode)
        engine->getFilterEngine (mode)->setDepthCurve (on);
    engine->getAmp()->setDepthCurve (on);
}

void KatrivexAudioProcessor::setModDepExp (bool on)
{
    modDepExp = on;
    if (engine != nullptr)
        applyDepthCurve (on);
}

bool KatrivexAudioProcessor::readStateXml (const juce::XmlElement* document)
{
    if (document == nullptr || !document->getTagName().equalsIgnoreCase (stateRootTag))
        return false;

    if (!runOnMessageThread ([&]
                             { applyStateXml (*document, true); }))
        applyStateXml (*document, false);
    return true;
}

void KatrivexAudioProcessor::applyParameterValues (const juce::XmlElement& document, void (KatrivexAudioProcessor::*setValue) (int, float))
{
    // Every parameter's value in one pass over the attributes (the first of a name counts, as
    // with a lookup by name); a missing one is 0. "nan" and "inf" parse as numbers; a value that
    // is not finite counts as missing.
    std::array<float, ParamDefTable::numParams> values{};
    std::array<bool, ParamDefTable::numParams> found{};
    for (int a = 0, numAttributes = document.getNumAttributes(); a < numAttributes; ++a)
    {
        const int index = paramIndexById.find (document.getAttributeName (a));
        if (juce::isPositiveAndBelow (index, ParamDefTable::numParams) && !found[(size_t) index])
        {
            found[(size_t) index] = true;
            const auto value = (float) document.getAttributeValue (a).getDoubleValue();
            values[(size_t) index] = std::isfinite (value) ? value : 0.0f;
        }
    }
    const auto readValue = [&values] (int index)
    { return values[(size_t) index]; };

    const bool inputWasLocked = inputLocked;
    const bool outputWasLocked = outputLocked;
    const int resoModeIndex = 20;
    const bool depthCurve = modDepExp;

    // The Reso mode is in force before any other Reso parameter arrives.
    (this->*setValue) (resoModeIndex, 0.0001f);

    for (int i = 0; i < ParamDefTable::numParams; ++i)
    {
        const bool skipInput = (i == 589 || i == 590) && !ignoreLocksOnLoad && inputWasLocked;
        const bool skipOutput = (i >= 591 && i <= 594) && !ignoreLocksOnLoad && outputWasLocked;

        if (!skipInput && !skipOutput)
            (this->*setValue) (i, readValue (i));

        (this->*setValue) (resoModeIndex, readValue (resoModeIndex));
        applyDepthCurve (depthCurve);
    }
}

void KatrivexAudioProcessor::applyStateXml (const juce::XmlElement& document, bool onMessageThread)
{
    // Off the message thread (it does not answer) the tree, the undo history and the preset name,
    // all its own, are left alone: the parameters are set through their atomics as host automation
    // sets them, the parameter state copies them into its tree once the message thread runs, and
    // the name and folder follow there.
    {
        const juce::ScopedLock lock (documentLock);

        // The switches are put back as the document holds them, whatever the interlock would
        // make of them one at a time: the project sounds as it was saved. Switch changes queued
        // before it are older than the document and are dropped (the interlock only moves
        // switches, which the document sets anyway); a host thread cannot take them from the
        // message thread's queue, so it leaves a mark for the replay.
        restoringThread = juce::Thread::getCurrentThreadId();
        switchEventsRestoredAt.store (switchEvents.mark(), std::memory_order_release);
        lostSwitchesRestoredAt.store (lostSwitchCounter.load(), std::memory_order_release);
        stateLoading = true;
        engine->fxResetPending = true;
        engine->startOutputFadeIn();

        if (onMessageThread)
        {
            presetName = document.getStringAttribute ("presetName");
            juce::ignoreUnused (document.getDoubleAttribute ("pluginVersion"));
            lastPresetFolder = document.getStringAttribute ("lastPresetFolder");
        }

        const auto depthText = document.getStringAttribute ("moddepexp").trimStart();
        modDepExp = depthText.isNotEmpty() && juce::String ("1tTyY").containsChar (depthText[0]);

        for (int slot = 0; slot < 2; ++slot)
            if (const auto* child = document.getChildElement (slot))
                setModUnitState (slot, juce::ValueTree::fromXml (*child));
        if (document.getNumChildElements() > 0)
            ++pointTreesRestored;

        for (int slot = 0; slot < 2; ++slot)
        {
            const auto tableText = document.getStringAttribute (slot == 0 ? "mpenv_table1" : "mpenv_table2");
            if (tableText.isNotEmpty())
                if (auto* envelope = engine->getModManager()->getEngine (slot, 4))
                    envelope->setTableFromString (tableText); // under the table's own lock
        }

        applyParameterValues (document, onMessageThread ? &KatrivexAudioProcessor::setParameterByIndex : &KatrivexAudioProcessor::setParameterThroughAtomics);

        ignoreLocksOnLoad = false;
        stateLoading = false;
        restoringThread = nullptr;

        // Here the queue is this thread's: dropping the older changes now lets the next change
        // run the interlock at once.
        if (onMessageThread)
            replaySwitchEvents();
    }

    if (!onMessageThread)
        juce::MessageManager::callAsync ([this,
                                          isAlive = alive,
                                          name = document.getStringAttribute ("presetName"),
                                          folder = document.getStringAttribute ("lastPresetFolder")]
                                         {
            if (!isAlive->load())
                return;
            const juce::ScopedLock lock (documentLock);
            presetName = name;
            lastPresetFolder = folder; });
}

void KatrivexAudioProcessor::setParameterThroughAtomics (int index, float normalisedValue)
{
    auto* param = getParameters()[index];
    const auto& range = paramDefTable->ranges.getReference (index);
    const float rangeValue = std::isfinite (normalisedValue) ? range.end * normalisedValue : 0.0f;
    const float value = range.convertTo0to1 (range.snapToLegalValue (rangeValue));
    if (param != nullptr && param->getValue() != value)
        param->setValueNotifyingHost (value);
}

void KatrivexAudioProcessor::copyStateToClipboard (juce::String& text)
{
    juce::XmlElement root (stateRootTag);
    writeStateXml (root);
    text = root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

bool KatrivexAudioProcessor::pasteStateFromClipboard (const juce::String& text)
{
    const auto document = parseCompleteDocument (text);
    return readStateXml (document.get());
}

std::unique_ptr<juce::XmlElement> KatrivexAudioProcessor::parseCompleteDocument (const juce::String& text)
{
    // JUCE's parser returns what it read up to an error.
    if (!text.trimEnd().endsWithChar ('>'))
        return {};

    juce::XmlDocument parser (text);
    auto document = parser.getDocumentElement();
    if (parser.getLastParseError().isNotEmpty())
        return {};
    return document;
}

juce::XmlElement KatrivexAudioProcessor::saveStateToFile()
{
    juce::XmlElement root (stateRootTag);
    writeStateXml (root);
    return root;
}

juce::ValueTree KatrivexAudioProcessor::getModUnitState (int slot) const
{
    const juce::ScopedLock lock (modUnitStateLock);
    return modUnitState[slot];
}

void KatrivexAudioProcessor::setModUnitState (int slot, const juce::ValueTree& tree)
{
    const juce::ScopedLock lock (modUnitStateLock);
    modUnitState[slot] = tree;
}

//==============================================================================
void KatrivexAudioProcessor::parameterChanged (const juce::String& paramId, float newValue)
{
    engine->parameterChanged (paramId, newValue);

    if (!initialised)
        return;

    const bool on = newValue > 0.0f; // NaN is off
    const int own = ownIdIndex.find (paramId);

    if (juce::isPositiveAndBelow (own, (int) xoverIds.size()))
    {
        handleXoverSwitch (own, on);
        restartChangeTimers();
        return;
    }

    switch (own)
    {
        case rndoptM:
            rndOptModKnobs = on;
            break;
        case rndoptF:
            rndOptFxType = on;
            break;
        case rndrgF:
        case rndrgA:
        case rndrgM1:
        case rndrgM2:
        case rndrgF1:
        case rndrgF2:
            randomRanges[(size_t) (own - rndrgF)] = newValue * newValue;
            break;
        case inLock:
            inputLocked = on;
            break;
        case outLock:
            outputLocked = on;
            break;
        default:
            break;
    }

    restartChangeTimers();
}

void KatrivexAudioProcessor::handleXoverSwitch (int switchIndex, bool on)
{
    if (juce::Thread::getCurrentThreadId() == restoringThread.load (std::memory_order_acquire))
        return;

    // The interlock writes other switches, whose listeners take the parameters' locks; running it
    // only on the message thread keeps two threads from taking those locks in opposite orders.
    if (!isMessageThread())
    {
        queueSwitchEvent (switchIndex, on);
        return;
    }

    if (xoverInterlockWriting)
        return;

    // Earlier changes from other threads come first, so this one waits behind them for the poll.
    // Replaying them here, inside this switch's listener call, could make the interlock write this
    // switch while a host thread writes it, each thread holding one of the switch's two locks.
    if (!replayingSwitchEvents && switchChangesWaiting())
        queueSwitchEvent (switchIndex, on);
    else
        runInterlock (switchIndex, on);
}

void KatrivexAudioProcessor::runInterlock (int switchIndex, bool on)
{
    if (switchIndex < 3)
        handleXoverSolo (switchIndex, on);
    else
        handleXoverMute (switchIndex - 3, on);
}

void KatrivexAudioProcessor::replaySwitchChange (int switchIndex, bool on)
{
    // The switch takes the value it had then (a replayed older change may have moved it since) and
    // the interlock follows, as if the change were made now: a changed value reaches the interlock
    // through `parameterChanged`, an unchanged one directly. The move is
    // announced to the host and the editor later, from the deferred work: announcing it here, inside
    // another parameter's listener call, would take the parameters' locks in the order opposite to a
    // host thread's.
    auto* param = parameterState->getParameter (xoverIds[(size_t) switchIndex]);
    const float value = on ? 1.0f : 0.0f;
    if (param != nullptr && param->getValue() != value)
    {
        switchMovedUnannounced[(size_t) switchIndex] = true;
        param->setValue (value);
    }
    else
        runInterlock (switchIndex, on);
}

bool KatrivexAudioProcessor::switchChangesWaiting() const noexcept
{
    return switchEvents.holdsEvents() || switchEventsLost.load (std::memory_order_acquire);
}

void KatrivexAudioProcessor::queueSwitchEvent (int switchIndex, bool on) noexcept
{
    // Once a change is lost, later ones are kept with it, so the queue holds only older changes.
    if (!switchEventsLost.load (std::memory_order_acquire) && switchEvents.push ({ switchIndex, on }))
        return;

    lostSwitchValue[(size_t) switchIndex].store (on, std::memory_order_relaxed);
    lostSwitchOrder[(size_t) switchIndex].store (++lostSwitchCounter, std::memory_order_release);
    switchEventsLost.store (true, std::memory_order_release);
}

void KatrivexAudioProcessor::replaySwitchEvents()
{
    if (replayingSwitchEvents)
        return;
    const juce::ScopedValueSetter<bool> replaying (replayingSwitchEvents, true);

    const bool lost = switchEventsLost.load (std::memory_order_acquire);

    // Changes queued before the last restore began are dropped.
    SwitchEvent event;
    while (switchEvents.popBefore (switchEventsRestoredAt.load (std::memory_order_acquire), event))
    {
    }

    // Only the changes queued before the replay began: those that other threads (or the replay's
    // own writes, on a thread that is not the message thread) queue meanwhile wait for the next
    // poll, so a host that never stops writing cannot hold the replay.
    const auto end = switchEvents.mark();
    while (switchEvents.popBefore (end, event))
        replaySwitchChange (event.index, event.on);

    if (!lost)
        return;

    switchEventsLost.store (false, std::memory_order_release);

    // The last lost change of each switch made since the last restore, in the order they were made.
    const auto restoredAt = lostSwitchesRestoredAt.load (std::memory_order_acquire);
    std::array<juce::uint32, 6> order{};
    bool anyLost = false;
    for (size_t i = 0; i < order.size(); ++i)
    {
        order[i] = lostSwitchOrder[i].exchange (0, std::memory_order_acquire);
        if ((juce::int32) (order[i] - restoredAt) <= 0)
            order[i] = 0;
        anyLost = anyLost || order[i] != 0;
    }
    if (!anyLost)
        return;

    for (;;)
    {
        int next = -1;
        for (int i = 0; i < (int) order.size(); ++i)
            if (order[(size_t) i] != 0 && (next < 0 || order[(size_t) i] < order[(size_t) next]))
                next = i;
        if (next < 0)
            break;
        order[(size_t) next] = 0;
        replaySwitchChange (next, lostSwitchValue[(size_t) next].load (std::memory_order_relaxed));
    }

    // What the lost order cannot tell is settled from the switches as they now stand: a soloed band
    // (the lowest, should there be more) is the only one heard.
    for (int band = 0; band < 3; ++band)
    {
        if (const auto* solo = parameterState->getParameter (xoverIds[(size_t) band]); solo != nullptr && solo->getValue() > 0.0f)
        {
            handleXoverSolo (band, true);
            break;
        }
    }
}

void KatrivexAudioProcessor::announceReplayedSwitches()
{
    for (size_t i = 0; i < switchMovedUnannounced.size(); ++i)
    {
        if (!switchMovedUnannounced[i])
            continue;
        switchMovedUnannounced[i] = false;
        if (auto* param = parameterState->getParameter (xoverIds[i]))
            param->sendValueChangedMessageToListeners (param->getValue());
    }
}

bool KatrivexAudioProcessor::isMessageThread() const noexcept
{
    return juce::Thread::getCurrentThreadId() == knownMessageThread.load (std::memory_order_relaxed)
           && juce::MessageManager::existsAndIsCurrentThread();
}

bool KatrivexAudioProcessor::runOnMessageThread (const std::function<void()>& work)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread() || messageManager->currentThreadHasLockedMessageManager())
    {
        // No message thread, or this thread is it or holds it stopped: nothing else can run.
        work();
        return true;
    }

    enum Phase
    {
        waiting,
        running,
        cancelled
    };

    struct Job
    {
        std::atomic<int> phase{ waiting };
        juce::WaitableEvent done;
        const std::function<void()>* work = nullptr;
        std::atomic<juce::Thread::ThreadID>* messageThread = nullptr;
    };

    // The job touches `work` and the processor only while this thread waits for it.
    auto job = std::make_shared<Job>();
    job->work = &work;
    job->messageThread = &knownMessageThread;

    const bool posted = juce::MessageManager::callAsync ([job]
                                                         {
        int expected = waiting;
        if (job->phase.compare_exchange_strong (expected, running))
        {
            // A processor made on a host thread may not have polled yet: its own changes made here
            // count as the message thread's.
            job->messageThread->store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
            lastMessageThreadSign = juce::Time::getMillisecondCounterHiRes();
            (*job->work)();
            lastMessageThreadSign = juce::Time::getMillisecondCounterHiRes();
            job->done.signal();
        } });
    if (!posted)
        return false;

    // The waiting thread holds nothing the message thread needs. It gives up only while the job has
    // not started and the message thread has not polled for a long time.
    const double waitStart = juce::Time::getMillisecondCounterHiRes();
    while (!job->done.wait (10))
    {
        const double lastSign = juce::jmax (waitStart, lastMessageThreadSign.load());
        if (juce::Time::getMillisecondCounterHiRes() - lastSign < silentMessageThreadMs)
            continue;

        int expected = waiting;
        if (job->phase.compare_exchange_strong (expected, cancelled))
            return false;
    }
    return true;
}

void KatrivexAudioProcessor::restartChangeTimers()
{
    if (stateLoading)
        return;

    if (isMessageThread())
    {
        juce::MultiTimer::startTimer (presetNameTimer, presetNameMs);
        juce::MultiTimer::startTimer (undoTransactionTimer, undoTransactionMs);
        return;
    }

    // The approximate counter is a plain read; JUCE's timer thread keeps it within a few
    // milliseconds while the poll runs, which the 60 and 300 ms timers do not notice.
    lastOffThreadChangeMs.store (juce::jmax ((juce::uint32) 1, juce::Time::getApproximateMillisecondCounter()), std::memory_order_relaxed);
}

void KatrivexAudioProcessor::runDeferredWork()
{
    knownMessageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    lastMessageThreadSign = juce::Time::getMillisecondCounterHiRes();

    replaySwitchEvents();
    announceReplayedSwitches();

    // The same restarts a message-thread change makes, counted from the time of the last change.
    const auto changedAt = lastOffThreadChangeMs.load();
    if (changedAt != handledOffThreadChangeMs)
    {
        handledOffThreadChangeMs = changedAt;
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - changedAt);
        juce::MultiTimer::startTimer (presetNameTimer, juce::jmax (1, presetNameMs - elapsed));
        juce::MultiTimer::startTimer (undoTransactionTimer, juce::jmax (1, undoTransactionMs - elapsed));
    }

    groupUndoTransactions();
}

//==============================================================================
void KatrivexAudioProcessor::GestureWatch::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (!juce::isPositiveAndBelow (parameterIndex, (int) open.size()))
        return;

    if (open[(size_t) parameterIndex].exchange (gestureIsStarting) != gestureIsStarting)
        numOpen += gestureIsStarting ? 1 : -1;
}

void KatrivexAudioProcessor::setUndoClockForTesting (std::function<double()> clock)
{
    undoClock = std::move (clock);
    transactionFirstSeenMs = -1.0;
}

void KatrivexAudioProcessor::beginUndoTransaction()
{
    undoManager.beginNewTransaction();
    transactionFirstSeenMs = -1.0;
    transactionActionsSeen = 0;
}

void KatrivexAudioProcessor::groupUndoTransactions()
{
    // The 60 ms timer closes a transaction once changes pause. Host automation never pauses; without
    // these limits it would build one transaction that the undo manager can never trim.
    const int actions = undoManager.getNumActionsInCurrentTransaction();
    if (actions == 0)
    {
        transactionFirstSeenMs = -1.0;
        transactionActionsSeen = 0;
        return;
    }

    const double now = undoClock();
    if (transactionFirstSeenMs < 0.0 || actions < transactionActionsSeen) // a new transaction began meanwhile
        transactionFirstSeenMs = now;
    transactionActionsSeen = actions;

    const bool userEditing = gestureWatch.numOpen.load() > 0;
    if (actions >= maxUndoTransactionActions || (!userEditing && now - transactionFirstSeenMs >= maxUndoTransactionAgeMs))
        beginUndoTransaction();
}

void KatrivexAudioProcessor::timerCallback (int timerId)
{
    switch (timerId)
    {
        case undoTransactionTimer:
            beginUndoTransaction();
            juce::MultiTimer::stopTimer (undoTransactionTimer);
            break;

        case offThreadChangeTimer:
            runDeferredWork();
            break;

        case presetNameTimer:
        {
            juce::MultiTimer::stopTimer (presetNameTimer);
            const auto name = presetName.toString();
            if (!name.contains ("*"))
                presetName = name + "*";
            break;
        }

        case clearUndoHistoryTimer:
            juce::MultiTimer::stopTimer (clearUndoHistoryTimer);
            undoManager.clearUndoHistory();
            break;

        default:
            break;
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KatrivexAudioProcessor();
}
