/*
 * Turns a type number into a newly allocated effect unit. Types 0..3 share one delay class that
 * gets the type number itself as its variant. Types 4..6 share one modulation class that gets a
 * variant 0..2. Types 7..17 each get their own class. Any other number, negative or too large,
 * gets a pass-through unit, so the result is never null.
 */
#include "fx/KaFxLib_FxUnitFactory.h"

#include "fx/KaFxLib_Comp.h"
#include "fx/KaFxLib_EnvShaper.h"
#include "fx/KaFxLib_FormantFilter.h"
#include "fx/KaFxLib_Gate.h"
#include "fx/KaFxLib_Phaser.h"
#include "fx/kaFxLib_BitCrusher.h"
#include "fx/kaFxLib_Clipper.h"
#include "fx/kaFxLib_DattoroReverb_Main.h"
#include "fx/kaFxLib_FreqShifter.h"
#include "fx/kaFxLib_ModFx.h"
#include "fx/kaFxLib_MultiTypeDelay.h"
#include "fx/kaFxLib_Overdrive.h"
#include "fx/kaFxLib_TremoloPanner.h"
#include "fx/kaFx_PassThroughUnit.h"

std::unique_ptr<kaFx_FxUnitBase> KaFxLib_FxUnitFactory::createUnit (int type)
{
    switch (type)
    {
        case 0:
        case 1:
        case 2:
        case 3:
            // The delay class is told its variant by the unchanged type number, 0..3.
            return std::make_unique<kaFxLib_MultiTypeDelay> (type);
        case 4:
        case 5:
        case 6:
            // Subtracting 4 renumbers the modulation types from zero: type 4 becomes variant 0, 5
            // becomes 1 and 6 becomes 2.
            return std::make_unique<kaFxLib_ModFx> (type - 4);
        case 7:
            return std::make_unique<KaFxLib_Phaser>();
        case 8:
            return std::make_unique<KaFxLib_FormantFilter>();
        case 9:
            return std::make_unique<kaFxLib_TremoloPanner>();
        case 10:
            return std::make_unique<kaFxLib_FreqShifter>();
        case 11:
            return std::make_unique<kaFxLib_DattoroReverb_Main>();
        case 12:
            return std::make_unique<KaFxLib_Comp>();
        case 13:
            return std::make_unique<KaFxLib_Gate>();
        case 14:
            return std::make_unique<KaFxLib_EnvShaper>();
        case 15:
            return std::make_unique<kaFxLib_Overdrive>();
        case 16:
            return std::make_unique<kaFxLib_BitCrusher>();
        case 17:
            return std::make_unique<kaFxLib_Clipper>();
        default:
            return std::make_unique<kaFx_PassThroughUnit>();
    }
}
