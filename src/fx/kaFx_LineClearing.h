#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <initializer_list>
#include <utility>

/** Zeroes a unit's own lines of audio memory, all at once or a share at a time, and remembers how
    much of them may still hold audio: lines nothing has written since they were last zeroed are
    not zeroed again. The lines count as one run of samples, zeroed from its end backwards, so
    everything past the mark is zero at every step. */
template <size_t maxLines>
class kaFx_LineClearing
{
public:
    /** The lines, each as its first sample and length; they count as zero. Preparation only. */
    void setLines (std::initializer_list<std::pair<float*, int>> newLines) noexcept
    {
        jassert (newLines.size() <= maxLines);
        count = 0;
        total = left = 0;
        for (const auto& line : newLines)
            if (count < maxLines && line.first != nullptr && line.second > 0)
            {
                lines[count++] = line;
                total += line.second;
            }
    }

    /** Something may have been written anywhere in the lines. Audio thread. */
    void written() noexcept { left = total; }

    /** Samples that may still hold audio. */
    [[nodiscard]] int getLeft() const noexcept { return left; }

    /** Zeroes up to `budget` samples; returns how many. Audio thread, allocation-free. */
    int clearShare (int budget) noexcept
    {
        const int n = juce::jlimit (0, left, budget);
        const int from = left - n;
        int lineStart = 0;
        for (size_t i = 0; i < count && lineStart < left; ++i)
        {
            const auto [data, length] = lines[i];
            const int a = juce::jmax (from, lineStart), b = juce::jmin (left, lineStart + length);
            if (a < b)
                juce::FloatVectorOperations::clear (data + (a - lineStart), b - a);
            lineStart += length;
        }
        left = from;
        return n;
    }

    /** Zeroes whatever may still hold audio. Audio thread, allocation-free. */
    void clearAll() noexcept { clearShare (left); }

private:
    std::array<std::pair<float*, int>, maxLines> lines{};
    size_t count = 0;
    int total = 0, left = 0;
};
