#include "processor/KatrivexAudioProcessor.h"

#include "platform/KaVectorOps.h"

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

bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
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
            juce::ParameterID { table.paramIds[i], 1 },
            table.displayNames[i],
            table.ranges[i],
            table.defaultValues[i],
            attributes));
    }

    parameterState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undoManager, "KA-Trivex", std::move (layout));

    paramIds.clearQuick();
    for (int i = 0; i < ParamDefTable::numParams; ++i)
    {
        const auto& paramId = table.paramIds[i];
        parameterState->addParameterListener (paramId, this);
        paramIds.add (paramId);
        parameterChanged (paramId, table.defaultValues[i]);
    }

    allParamIds = paramIds;

    for (int i = 0; i < ParamDefTable::numParams; ++i)
        rangeEnds[i] = table.ranges[i].end;

    initialised = true;
    juce::MultiTimer::startTimer (clearUndoHistoryTimer, 100);
    juce::MultiTimer::startTimer (offThreadChangeTimer, offThreadPollMs);
}

KatrivexAudioProcessor::~KatrivexAudioProcessor()
{
    for (int id : { undoTransactionTimer, offThreadChangeTimer, presetNameTimer, clearUndoHistoryTimer })
        juce::MultiTimer::stopTimer (id);

    saveSettings();

    for (int i = 0; i < paramIds.size(); ++i)
        parameterState->removeParameterListener (paramIds[i], this);

    meterSnapshotStorage.free();
    analysisStorage.free();
    modUnitState[1] = {};
    modUnitState[0] = {};
    engine.reset();
}

//==============================================================================
void KatrivexAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (! (sampleRate > 0.0) || maximumExpectedSamplesPerBlock <= 0)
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

    // Room for the largest latency the engine can report (dry-path delay up to 1023 samples plus the
    // limiter's look-ahead) and one block.
    const int historyNeeded = 1024 + (int) (0.003 * sampleRate) + 1 + maximumExpectedSamplesPerBlock;
    const int historySize = juce::nextPowerOfTwo (historyNeeded);
    if (bypassHistory.getNumSamples() < historySize)
    {
        bypassHistory.setSize (2, historySize);
        bypassHistory.clear();
        bypassWritePosition = 0;
    }

    engine->prepare (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
    takeOverEngineLatency();
}

void KatrivexAudioProcessor::takeOverEngineLatency()
{
    if (engine->getLatencySamples() != getLatencySamples())
        setLatencySamples (engine->getLatencySamples());
}

void KatrivexAudioProcessor::pushBypassHistory (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int size = bypassHistory.getNumSamples();
    if (size == 0)
        return;

    const int mask = size - 1;
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* in = buffer.getReadPointer (juce::jmin (ch, buffer.getNumChannels() - 1));
        float* history = bypassHistory.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            history[(bypassWritePosition + i) & mask] = in[i];
    }
    bypassWritePosition = (bypassWritePosition + numSamples) & mask;
}

void KatrivexAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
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

    pushBypassHistory (buffer, juce::jmin (n, bypassHistory.getNumSamples()));

    takeOverEngineLatency();

    // The engine works on a stereo pair; a host buffer narrower than the layout only gets clipped.
    if (buffer.getNumChannels() >= 2)
    {
        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), 2, 0, (size_t) n);
        engine->process (juce::dsp::ProcessContextReplacing<float> (block), analysisBuffer);
    }

    if (meterSnapshotRequested.load (std::memory_order_acquire))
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

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        kavec::clip (buffer.getReadPointer (ch), -outputClip, outputClip, buffer.getWritePointer (ch), n);
}

void KatrivexAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();
    const int numChannels = buffer.getNumChannels();
    const int n = buffer.getNumSamples();
    const int size = bypassHistory.getNumSamples();

    for (int ch = numInputs; ch < juce::jmin (getTotalNumOutputChannels(), numChannels); ++ch)
        kavec::clear (buffer.getWritePointer (ch), n);

    if (n <= 0 || numChannels == 0)
        return;

    if (numInputs == 1 && numChannels > 1)
        juce::FloatVectorOperations::copy (buffer.getWritePointer (1), buffer.getReadPointer (0), n);

    if (size == 0)
        return; // not prepared: nothing to align with

    const int latency = juce::jlimit (0, size - 1, getLatencySamples());
    const int mask = size - 1;
    const int chunk = juce::jmax (1, size - latency);

    for (int start = 0; start < n; start += chunk)
    {
        const int count = juce::jmin (chunk, n - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), numChannels, start, count);
        pushBypassHistory (view, count);

        const int readStart = bypassWritePosition - count - latency;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float* history = bypassHistory.getReadPointer (juce::jmin (ch, 1));
            float* out = view.getWritePointer (ch);
            for (int i = 0; i < count; ++i)
                out[i] = history[(readStart + i) & mask];
        }
    }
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
    return new juce::GenericAudioProcessorEditor (*this);
}

void KatrivexAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ignoreUnused (destData);
}

void KatrivexAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    juce::ignoreUnused (data, sizeInBytes);
}

//==============================================================================
void KatrivexAudioProcessor::parameterChanged (const juce::String& paramId, float newValue)
{
    engine->parameterChanged (paramId, newValue);

    if (! initialised)
        return;

    const bool on = newValue > 0.0f; // NaN is off

    for (int i = 0; i < (int) xoverIds.size(); ++i)
    {
        if (paramId == xoverIds[(size_t) i])
        {
            handleXoverSwitch (i, on);
            restartChangeTimers();
            return;
        }
    }

    if (paramId == "rndopt_m")
        rndOptModKnobs = on;
    else if (paramId == "rndopt_f")
        rndOptFxType = on;
    else if (paramId == "rndrg_f")
        randomRanges[0] = newValue * newValue;
    else if (paramId == "rndrg_a")
        randomRanges[1] = newValue * newValue;
    else if (paramId == "rndrg_m1")
        randomRanges[2] = newValue * newValue;
    else if (paramId == "rndrg_m2")
        randomRanges[3] = newValue * newValue;
    else if (paramId == "rndrg_f1")
        randomRanges[4] = newValue * newValue;
    else if (paramId == "rndrg_f2")
        randomRanges[5] = newValue * newValue;
    else if (paramId == "in_lock")
        inputLocked = on;
    else if (paramId == "out_lock")
        outputLocked = on;

    restartChangeTimers();
}

void KatrivexAudioProcessor::handleXoverSwitch (int switchIndex, bool on)
{
    // The interlock writes other switches, whose listeners take the parameters' locks; running it
    // only on the message thread keeps two threads from taking those locks in opposite orders.
    if (! isMessageThread())
    {
        xoverSwitchPending[(size_t) switchIndex] = true;
        return;
    }

    if (switchIndex < 3)
        handleXoverSolo (switchIndex, on);
    else
        handleXoverMute (switchIndex - 3, on);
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

    lastOffThreadChangeMs = juce::jmax ((juce::uint32) 1, juce::Time::getMillisecondCounter());
}

void KatrivexAudioProcessor::runDeferredWork()
{
    for (int i = 0; i < (int) xoverSwitchPending.size(); ++i)
    {
        if (xoverSwitchPending[(size_t) i].exchange (false))
        {
            const auto* param = parameterState->getParameter (xoverIds[(size_t) i]);
            handleXoverSwitch (i, param != nullptr && param->getValue() > 0.0f);
        }
    }

    // The same restarts a message-thread change makes, counted from the time of the last change.
    const auto changedAt = lastOffThreadChangeMs.load();
    if (changedAt != handledOffThreadChangeMs)
    {
        handledOffThreadChangeMs = changedAt;
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - changedAt);
        juce::MultiTimer::startTimer (presetNameTimer, juce::jmax (1, presetNameMs - elapsed));
        juce::MultiTimer::startTimer (undoTransactionTimer, juce::jmax (1, undoTransactionMs - elapsed));
    }
}

void KatrivexAudioProcessor::timerCallback (int timerId)
{
    switch (timerId)
    {
        case undoTransactionTimer:
            undoManager.beginNewTransaction();
            juce::MultiTimer::stopTimer (undoTransactionTimer);
            break;

        case offThreadChangeTimer:
            runDeferredWork();
            break;

        case presetNameTimer:
        {
            juce::MultiTimer::stopTimer (presetNameTimer);
            const auto name = presetName.toString();
            if (! name.contains ("*"))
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
