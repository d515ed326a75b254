#pragma once

#include "fx/kaFx_FxUnitBase.h"

/** One tap of the multi-tap delay: its own fractional read per channel and a gliding gain per side. */
struct kaFxLib_DelayTap
{
    float readState[2] = { 0.0f, 0.0f };
    int delaySamples[2] = { 1, 1 };
    float lastTime[2] = { -1.0f, -1.0f };
    float coefficient[2] = { 1.0f, 1.0f };
    float exactDelay[2] = { 1.0f, 1.0f };
    float allpassShare[2] = { 1.0f, 1.0f };
    kaFx_Ramp gainLeft, gainRight;
};
