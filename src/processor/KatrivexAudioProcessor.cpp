#include "processor/KatrivexAudioProcessor.h"

#include "platform/KaVectorOps.h"

namespace
{
constexpr int numAnalysisChannels = 4;
constexpr float outputClip = 24.0f;

bool isHostWithDelayedTransport()
{
    const juce::PluginHostType host;
    return host.isLogic() || host.isCubase();
}
} // namespace

KatrivexAudioProcessor::KatrivexAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    engine = std::make_unique<KaTrivex_MainEngine>();
    engine->initialize();
    engine->buildSectionParamIdLists();

    if (isHostWithDelayedTransport())
        engine->delayedTransportStart = true;

    const juce::ValueTree emptyPoints ("parent");
    modUnitState[0] = emptyPoints;
    modUnitState[1] = emptyPoints;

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
}

KatrivexAudioProcessor::~KatrivexAudioProcessor()
{
    juce::MultiTimer::stopTimer (0);
    juce::MultiTimer::stopTimer (2);
    juce::MultiTimer::stopTimer (3);

    for (int i = 0; i < paramIds.size(); ++i)
        parameterState->removeParameterListener (paramIds[i], this);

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
    const juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    const int n = buffer.getNumSamples();

    for (int ch = numInputs; ch < numOutputs; ++ch)
        kavec::clear (buffer.getWritePointer (ch), n);

    if (! playHeadPassed)
    {
        playHeadPassed = true;
        engine->setPlayHead (getPlayHead());
    }

    if (n <= 0)
        return;

    // A mono input reaches the engine as a stereo pair; a buffer with a single channel is left as it is.
    if (numInputs == 1 && buffer.getNumChannels() > 1)
        juce::FloatVectorOperations::copy (buffer.getWritePointer (1), buffer.getReadPointer (0), n);

    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) buffer.getNumChannels(), 0, (size_t) n);

    takeOverEngineLatency();
    engine->process (juce::dsp::ProcessContextReplacing<float> (block), analysisBuffer);

    if (meterSnapshotRequested.load (std::memory_order_acquire))
    {
        const auto channels = juce::jmin (analysisBuffer.getNumChannels(), meterSnapshot.getNumChannels());
        const auto samples = juce::jmin (analysisBuffer.getNumSamples(), meterSnapshot.getNumSamples());
        for (size_t ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::copy (meterSnapshot.getChannelPointer (ch),
                                               analysisBuffer.getChannelPointer (ch),
                                               (int) samples);

        meterSnapshotSamples = n;
        meterSnapshotRequested.store (false, std::memory_order_release);
    }

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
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

void KatrivexAudioProcessor::timerCallback (int timerId)
{
    juce::ignoreUnused (timerId);
}

void KatrivexAudioProcessor::parameterChanged (const juce::String& paramId, float newValue)
{
    engine->parameterChanged (paramId, newValue);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KatrivexAudioProcessor();
}
