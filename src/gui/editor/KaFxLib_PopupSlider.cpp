/*
 * Turns a knob value into popup text for the current display mode. It either indexes a fixed text
 * table or maps a curved value to milliseconds.
 */
#include "KaFxLib_PopupSlider.h"

#include "engine/kautils.h"

#include <cmath>
#include <sstream>

namespace
{
const char* const noteValues[]{ "1/128", "1/64T", "1/128D", "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2T", "1/4D", "1/2", "1/1T", "1/2D", "1/1" };
const char* const vowels[]{ "i i i", "e e e", "a a a", "o o o", "u u u" };
const char* const crusherModes[]{ "Mode1", "Mode2", "Mode3", "Mode4" };

// Scales the value and truncates it to an index clamped into the table: with scale 21.99, value
// 0.5 gives 10 ("1/8T") and 1.0 gives 21 ("1/1").
template <size_t N>
juce::String pick (const char* const (&texts)[N], double value, double scale)
{
    return texts[juce::jlimit (0, (int) N - 1, (int) (value * scale))];
}

juce::String delayText (double value, double shortest)
{
    const auto curved = (double) kautils::expCurve ((float) value);
    // Maps the curved value linearly from `shortest` up to one second, floors to whole ms and
    // clamps to 3..1500: with shortest 0.1, a curved 0 gives 100 ms and a curved 1 gives 1000 ms.
    const auto ms = juce::jlimit (3.0, 1500.0, std::floor (((1.0 - shortest) * curved + shortest) * 1000.0));

    std::ostringstream stream;
    stream << ms;
    return juce::String (stream.str()) + " ms";
}
} // namespace

juce::String KaFxLib_PopupSlider::getTextFromValue (double value)
{
    switch (displayMode)
    {
        case simpleDelay:
        case pingPongDelay:
        case reverseDelay:
        case multiTapDelay:
        {
            if (syncOn)
                return pick (noteValues, value, 21.99);

            constexpr double shortest[]{ 0.03, 0.03, 0.1, 0.08 };
            // Only modes 0..3 reach here, so the index stays inside the four-entry table.
            return delayText (value, shortest[displayMode]);
        }

        case vowel:
            return pick (vowels, value, 4.99);

        case crusherMode:
            return pick (crusherModes, value, 3.99);

        default:
            return {};
    }
}
