#pragma once

#include "fx/kaFxLib_LineRead.h"
#include "fx/kaFx_FxUnitBase.h"

/** One tap of the multi-tap delay: its own fractional read per channel and a gliding gain per side. */
struct kaFxLib_DelayTap
{
    kaFxLib_LineRead reads[2];
    kaFx_Ramp gainLeft, gainRight;
};
