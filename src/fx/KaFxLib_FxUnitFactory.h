#pragma once

#include "fx/kaFx_FxUnitBase.h"

#include <memory>

/** Creates the unit of each effect type; a type whose unit is not built runs a pass-through unit. */
struct KaFxLib_FxUnitFactory
{
    static constexpr int numTypes = 18;

    /** A new unit for type 0..17 (a pass-through unit for any other number). Allocates. */
    [[nodiscard]] static std::unique_ptr<kaFx_FxUnitBase> createUnit (int type);
};
