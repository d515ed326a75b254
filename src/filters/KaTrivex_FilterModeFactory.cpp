/*
 * Maps a mode number to a newly constructed filter engine: 0 SVF, 1 Reso, 2 Xover, 3 Dual, 4
 * Vowel. The caller must still call `initialize` on the result before using it.
 */
#include "filters/KaTrivex_FilterModeFactory.h"

#include "filters/KaTrivex_FilterModeEngine_Dual.h"
#include "filters/KaTrivex_FilterModeEngine_PassThrough.h"
#include "filters/KaTrivex_FilterModeEngine_Reso.h"
#include "filters/KaTrivex_FilterModeEngine_SVF.h"
#include "filters/KaTrivex_FilterModeEngine_Vowel.h"
#include "filters/KaTrivex_FilterModeEngine_Xover.h"

namespace KaTrivex_FilterModeFactory
{
std::unique_ptr<KaTrivex_FilterMode_Base> create (int mode)
{
    switch (mode)
    {
        case 0:
            return std::make_unique<KaTrivex_FilterModeEngine_SVF>();
        case 1:
            return std::make_unique<KaTrivex_FilterModeEngine_Reso>();
        case 2:
            return std::make_unique<KaTrivex_FilterModeEngine_Xover>();
        case 3:
            return std::make_unique<KaTrivex_FilterModeEngine_Dual>();
        case 4:
            return std::make_unique<KaTrivex_FilterModeEngine_Vowel>();
        // Any other number, including negative ones and numModes, gives the pass-through engine.
        default:
            return std::make_unique<KaTrivex_FilterModeEngine_PassThrough>();
    }
}
} // namespace KaTrivex_FilterModeFactory
