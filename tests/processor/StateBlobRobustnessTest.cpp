#include "support/Signals.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
// What a host may hand back as our state after a crash, a full disk or a damaged project file:
// cut-off documents, random bytes and bit flips. A blob the processor rejects leaves it exactly
// as it was; one it accepts leaves every parameter in range and the sound finite.
class StateBlobRobustnessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::Random random (21);
        for (const auto& id : source.processor.paramIds)
            source.processor.parameterState->getParameter (id)->setValueNotifyingHost (random.nextFloat());
        source.processor.getStateInformation (good);

        auto& p = target.processor;
        p.parameterState->getParameter ("svf_cf")->setValueNotifyingHost (0.25f);
        p.parameterState->getParameter ("fx1_typ")->setValueNotifyingHost (0.5f);
        before = stateOf (p);
    }

    static juce::MemoryBlock stateOf (KatrivexAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    /** Hands the blob over and tells whether the processor's state stayed exactly as it was. */
    bool rejects (const juce::MemoryBlock& blob)
    {
        target.processor.setStateInformation (blob.getData(), (int) blob.getSize());
        return stateOf (target.processor) == before;
    }

    /** The binary form with its length field rewritten to match a cut-off text. */
    juce::MemoryBlock withTextCutTo (int textBytes) const
    {
        juce::MemoryBlock blob (good.getData(), 8 + (size_t) textBytes);
        static_cast<juce::uint32*> (blob.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) textBytes);
        return blob;
    }

    void expectRangesAndFiniteSound()
    {
        auto& p = target.processor;
        for (const auto& id : p.paramIds)
        {
            const float value = p.parameterState->getParameter (id)->getValue();
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << id;
        }

        p.prepareToPlay (48000.0, 512);
        auto buffer = katest::Signals::make (2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < 20; ++b)
        {
            katest::Signals::noise (buffer, 0.5f, b);
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        }
    }

    katest::TestProcessor source, target;
    juce::MemoryBlock good, before;
};

TEST_F (StateBlobRobustnessTest, TruncatedStatesChangeNothing)
{
    // The text ends in the root's closing tag and a line end; cutting only the latter leaves a complete document.
    const auto* text = static_cast<const char*> (good.getData()) + 8;
    int textBytes = (int) good.getSize() - 8;
    while (textBytes > 0 && text[textBytes - 1] != '>')
        --textBytes;
    ASSERT_GT (textBytes, 1000);

    // Every cut in the last stretch (where a document loses only its closing), and a spread over the rest.
    std::vector<int> cuts;
    for (int cut = 0; cut < 96; ++cut)
        cuts.push_back (textBytes - 1 - cut);
    for (int cut = 0; cut < textBytes - 96; cut += juce::jmax (1, textBytes / 150))
        cuts.push_back (cut);

    for (const int cut : cuts)
    {
        EXPECT_TRUE (rejects (juce::MemoryBlock (good.getData(), 8 + (size_t) cut))) << "blob cut to " << cut;
        EXPECT_TRUE (rejects (withTextCutTo (cut))) << "text cut to " << cut;
    }
}

TEST_F (StateBlobRobustnessTest, RandomBlobsChangeNothing)
{
    juce::Random random (33);
    for (int k = 0; k < 400; ++k)
    {
        juce::MemoryBlock blob ((size_t) random.nextInt (3000));
        random.fillBitsRandomly (blob.getData(), blob.getSize());

        // Half of them carry our header, so the reader gets past it into the text.
        if (k % 2 == 1 && blob.getSize() >= 8)
        {
            blob.copyFrom ("VC2!", 0, 4);
            static_cast<juce::uint32*> (blob.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) blob.getSize() - 8);
        }
        EXPECT_TRUE (rejects (blob)) << "blob " << k;
    }
}

TEST_F (StateBlobRobustnessTest, DamagedStatesAreRejectedOrApplyInRange)
{
    juce::Random random (34);
    int accepted = 0;
    for (int k = 0; k < 150; ++k)
    {
        auto blob = good;
        auto* bytes = static_cast<juce::uint8*> (blob.getData());
        for (int flips = 1 + random.nextInt (4); --flips >= 0;)
            bytes[8 + random.nextInt ((int) blob.getSize() - 8)] ^= (juce::uint8) (1 + random.nextInt (255));

        if (! rejects (blob))
        {
            ++accepted;
            expectRangesAndFiniteSound();
            before = stateOf (target.processor); // the next blob is judged against what this one left
        }
    }

    // Flips inside a number still make a document that parses, and those must be applied in range.
    EXPECT_GT (accepted, 0);
    expectRangesAndFiniteSound();
}
} // namespace
