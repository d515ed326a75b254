#pragma once

#include <array>
#include <atomic>
#include <cstddef>

/** The last control values of each effect type, for the editor to restore its controls: 18 rows
    (type order) of knob 1..4, button 1..4, mix. Written on the parameter thread, read by the editor. */
class KaFxLib_FxParamValStorage
{
public:
    static constexpr int numTypes = 18;
    static constexpr int numValues = 9;
    static constexpr int mixIndex = 8;

    KaFxLib_FxParamValStorage();
    virtual ~KaFxLib_FxParamValStorage() = default;

    std::array<std::array<std::atomic<float>, numValues>, numTypes> paramValues;
};
