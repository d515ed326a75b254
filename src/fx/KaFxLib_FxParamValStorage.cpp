#include "fx/KaFxLib_FxParamValStorage.h"

KaFxLib_FxParamValStorage::KaFxLib_FxParamValStorage()
{
    // knob 1..4, mix per type; the buttons all start off.
    static constexpr float initial[numTypes][5] = {
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, // simple delay
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, // ping-pong
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, // reverse
        { 0.5f, 0.0f, 0.5f, 0.5f, 0.5f }, // multi-tap
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, // chorus
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, // flanger
        { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, // comb
        { 0.5f, 0.5f, 0.5f, 0.0f, 0.5f }, // phaser
        { 0.0f, 0.5f, 0.0f, 0.0f, 1.0f }, // formant
        { 0.0f, 0.5f, 0.0f, 0.0f, 1.0f }, // tremolo/pan
        { 0.0f, 0.5f, 0.0f, 0.0f, 1.0f }, // frequency shifter
        { 0.0f, 0.5f, 0.5f, 0.0f, 0.5f }, // reverb
        { 0.5f, 0.5f, 0.5f, 0.0f, 1.0f }, // compressor
        { 0.5f, 0.5f, 0.5f, 0.0f, 1.0f }, // gate
        { 0.5f, 0.5f, 0.0f, 0.0f, 1.0f }, // envelope shaper
        { 0.0f, 0.0f, 1.0f, 1.0f, 1.0f }, // overdrive
        { 0.0f, 1.0f, 0.0f, 1.0f, 1.0f }, // bit crusher
        { 0.0f, 0.0f, 1.0f, 1.0f, 1.0f }, // clipper
    };

    for (int type = 0; type < numTypes; ++type)
    {
        for (int k = 0; k < 4; ++k)
        {
            paramValues[(std::size_t) type][(std::size_t) k].store (initial[type][k]);
            paramValues[(std::size_t) type][(std::size_t) (4 + k)].store (0.0f);
        }
        paramValues[(std::size_t) type][mixIndex].store (initial[type][4]);
    }
}
