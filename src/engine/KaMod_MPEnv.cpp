/*
 * Plays a user-drawn 1024-point table as a looping shape, with linear interpolation on the audio
 * thread. Tables reach it from setTable or setTableFromString through storeTable, which fills
 * pendingTable and savedTable under tableLock and raises tableChanged. At a block start run copies
 * pendingTable into playTable only if the try-lock succeeds, otherwise it tries again next block.
 * Rate parameters set rateChanged, and run calls updateRate before moving the phase.
 * getTableAsString encodes savedTable as JUCE base-64 text, and setTableFromString validates that
 * text before decoding it.
 */
#include "engine/KaMod_MPEnv.h"

#include "engine/kamod.h"
#include "engine/kautils.h"

#include <cmath>
#include <cstring>

namespace
{
// The size of one table in bytes, 1024 floats times 4 bytes, which is 4096.
constexpr int tableBytes = KaMod_MPEnv::tableSize * (int) sizeof (float);

// JUCE's memory-block text: six bits per character from this alphabet.
constexpr const char* base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
// Six bits per character, rounded up: (4096 × 8 + 5) / 6 gives 5462 payload characters.
constexpr int payloadChars = (tableBytes * 8 + 5) / 6;
} // namespace

KaMod_MPEnv::KaMod_MPEnv (int slotIndex)
    : KaModEngine_UnitBase (slotIndex)
{
    // The phase table is built in the constructor, before initialize runs.
    phasor.makePhaseTable();
}

KaMod_MPEnv::~KaMod_MPEnv()
{
    // Stops the timer before the members are destroyed, so no callback can run on a half-destroyed
    // object.
    stopTimer();
}

void KaMod_MPEnv::initialize()
{
    KaModEngine_UnitBase::initialize();
    phasor.owner = this;
    playTable.fill (0.0f);
    // The scale is the last table index, so phase 1 maps to index 1023.
    playScale = 1023.0f;

    {
        // Both copies are reset under the lock that storeTable and getTableAsString also take.
        const juce::SpinLock::ScopedLockType lock (tableLock);
        pendingTable.fill (0.0f);
        savedTable = pendingTable;
    }

    updateRate();
}

void KaMod_MPEnv::setBpm (float bpm)
{
    // A zero or negative tempo falls back to 120 so that samples-per-beat stays finite.
    phasor.bpm = bpm > 0.0f ? bpm : 120.0f;
    if (phasor.synced.load (std::memory_order_relaxed))
        updateRate();
}

void KaMod_MPEnv::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    phasor.phaseBuffer.setSize (1, (int) spec.maximumBlockSize);
    phasor.phaseBuffer.clear();
    // The flag is cleared because the rate is derived right below.
    rateChanged = false;
    updateRate();
}

void KaMod_MPEnv::updateRate() noexcept
{
    const double rate = spec.sampleRate;
    float increment = phasor.increment;

    if (!phasor.synced.load (std::memory_order_relaxed))
    {
        const float hz = kautils::expRange (phasor.rateValue.load (std::memory_order_relaxed), 0.01f, 10.0f);
        // The rate in Hz divided by the sample rate is cycles per sample; for example, 1 Hz at
        // 48000 Hz gives about 2.08e-5.
        increment = (float) ((double) hz / rate);
    }
    else
    {
        const int index = syncIndex.load (std::memory_order_relaxed);
        // A division index out of range returns early and keeps the previous increment and
        // samples-per-beat.
        if (index < 0 || index >= numDivisions)
            return;

        phasor.samplesPerBeat = (float) rate * 60.0f / phasor.bpm;
        increment = divisionIncrement (index, phasor.bpm, rate);
    }

    // A non-finite result, for example from a zero sample rate before prepare, is replaced by a
    // tiny positive increment.
    phasor.increment = std::isfinite (increment) ? increment : 1.0e-7f;
}

void KaMod_MPEnv::parameterChanged (const juce::String& id, float value)
{
    switch (paramIndex.find (id))
    {
        case 0: // "_mpenv_frate"
            phasor.rateValue.store (value, std::memory_order_relaxed);
            break;
        case 1: // "_mpenv_srate"
            // The division index is not range-checked here; updateRate ignores indices outside
            // 0..27.
            syncIndex.store ((int) value, std::memory_order_relaxed);
            break;
        case 2: // "_mpenv_sync"
            phasor.synced.store (value > 0.0f, std::memory_order_relaxed);
            break;
        default:
            // Unknown IDs return here, so they do not trigger a rate update.
            return;
    }

    rateChanged.store (true, std::memory_order_release);
}

void KaMod_MPEnv::syncToPpq (float ppq)
{
    if (!phasor.synced.load (std::memory_order_relaxed))
        return;

    // Cycles per beat times beats gives total cycles, and the fractional part becomes the phase.
    const float x = phasor.increment * phasor.samplesPerBeat * ppq;
    phasor.phase = x - std::floor (x);
}

void KaMod_MPEnv::storeTable (const float* values) noexcept
{
    const juce::SpinLock::ScopedLockType lock (tableLock);
    // pendingTable is what the audio thread takes; savedTable is what getTableAsString reads.
    std::memcpy (pendingTable.data(), values, sizeof (float) * (size_t) tableSize);
    savedTable = pendingTable;
    // The release store publishes the table written under the lock to the acquire load in run.
    tableChanged.store (true, std::memory_order_release);
}

void KaMod_MPEnv::setTable (const juce::Array<float>& table)
{
    std::array<float, tableSize> values{};
    // At most 1024 values are copied; a shorter array leaves the rest at 0, and extra values are
    // dropped.
    std::copy_n (table.begin(), std::min (table.size(), tableSize), values.begin());
    storeTable (values.data());
}

juce::String KaMod_MPEnv::getTableAsString()
{
    std::array<float, tableSize> values;
    {
        const juce::SpinLock::ScopedLockType lock (tableLock);
        // The copy is taken under the lock, and the encoding runs after the lock is released.
        values = savedTable;
    }

    juce::MemoryBlock block ((size_t) tableBytes);
    auto* bytes = static_cast<juce::uint32*> (block.getData());
    for (int i = 0; i < tableSize; ++i)
    {
        const float v = std::isfinite (values[(size_t) i]) ? values[(size_t) i] : 0.0f;
        juce::uint32 bits;
        std::memcpy (&bits, &v, sizeof (bits));
        // Non-finite values are written as 0, and each float's bits are stored in little-endian
        // order whatever the host's byte order.
        bytes[i] = juce::ByteOrder::swapIfBigEndian (bits);
    }

    return block.toBase64Encoding();
}

void KaMod_MPEnv::setTableFromString (const juce::String& text)
{
    if (text.isEmpty())
        return;

    // JUCE's decoder skips characters it does not know and zero-fills what the text lacks, so a
    // damaged or short text would still "decode": check the payload before trusting it.
    const int dot = text.indexOfChar ('.');
    const auto payload = text.substring (dot + 1);
    // The text must have a size prefix before a dot, at least 5462 payload characters, and only
    // alphabet characters; anything else leaves the current table unchanged.
    if (dot <= 0 || payload.length() < payloadChars || !payload.containsOnly (base64Alphabet))
        return;

    juce::MemoryBlock block;
    // Even after the character check, the decoded block must hold a full 4096 bytes.
    if (!block.fromBase64Encoding (text) || block.getSize() < (size_t) tableBytes)
        return;

    std::array<float, tableSize> values;
    const auto* bytes = static_cast<const char*> (block.getData());
    for (int i = 0; i < tableSize; ++i)
    {
        juce::uint32 bits;
        std::memcpy (&bits, bytes + i * (int) sizeof (float), sizeof (bits));
        // The bytes are read back as little-endian and converted to host order, matching
        // getTableAsString.
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        float v;
        std::memcpy (&v, &bits, sizeof (v));
        // Values are clamped to 0..1, and NaN or infinity becomes 0.
        values[(size_t) i] = std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
    }

    storeTable (values.data());
}

void KaMod_MPEnv::process (float* out, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (context);
    run<true> (out, playing, ppq, numSamples);
}

void KaMod_MPEnv::advance (float* scratch, const Context& context, bool playing, float ppq, int numSamples) noexcept
{
    juce::ignoreUnused (context);
    run<false> (scratch, playing, ppq, numSamples);
}

template <bool renderSamples>
void KaMod_MPEnv::run (float* out, bool playing, float ppq, int numSamples) noexcept
{

    // Take a new table only when the message thread is not writing one; otherwise next block.
    if (tableChanged.load (std::memory_order_acquire) && tableLock.tryEnter())
    {
        // If the message thread holds the lock, tableChanged stays set and the copy is retried at
        // the next block start.
        kamod::copyWithWrapGuard (playTable.data(), pendingTable.data(), tableSize);
        tableChanged.store (false, std::memory_order_relaxed);
        tableLock.exit();
    }

    if (rateChanged.exchange (false, std::memory_order_acquire))
        updateRate();

    if (playing)
        syncToPpq (ppq);

    const float increment = phasor.increment;
    const float* table = playTable.data();
    float phase = phasor.phase;

    for (int i = 0; i < numSamples; ++i)
    {
        phase += increment;
        // The wrap happens only above 1, so a phase of exactly 1.0 reads the last table point.
        if (phase > 1.0f)
            phase -= 1.0f;

        if constexpr (renderSamples)
        {
            // For example, phase 0.5 gives a = 511.5 and j = 511, so the output is table[511] plus
            // half of the difference to table[512].
            const float a = juce::jlimit (0.0f, playScale, phase * playScale);
            const int j = std::min ((int) a, tableSize - 1);
            // j is at most 1023, so j + 1 stays inside the 1025-entry playTable.
            out[i] = table[j] + (a - (float) j) * (table[j + 1] - table[j]);
        }
        else
        {
            juce::ignoreUnused (out, table);
        }
    }

    // This loop removes any whole cycles left after the block, so the stored phase is at most 1.
    while (phase > 1.0f)
        phase -= 1.0f;
    phasor.phase = phase;

    // The exchange clears the request, so each request publishes one phase value.
    if (publishFlag.exchange (false, std::memory_order_relaxed))
        storeDisplayValue ((double) phase);
}
