#pragma once

#include "filters/KaTrivex_FilterMode_Base.h"

#include <memory>

/** The filter engines by mode number 0..4 (SVF, Reso, Xover, Dual, Vowel), constructed but not yet
    initialised. */
namespace KaTrivex_FilterModeFactory
{
constexpr int numModes = 5;

[[nodiscard]] std::unique_ptr<KaTrivex_FilterMode_Base> create (int mode);
} // namespace KaTrivex_FilterModeFactory
