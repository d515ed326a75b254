/*
 * Builds the single shared table of type names and control captions by copying one constant row
 * per effect type into flat string arrays when the instance is constructed. Names and mix captions
 * are indexed by type; the knob and button captions of all types sit in arrays of four per type,
 * indexed type times four plus the control. After construction nothing writes to the arrays.
 */
#include "fx/KaFxLib_FxTypeInfo.h"

namespace
{
struct TypeRow
{
    const char* name;
    const char* knobs[4];
    const char* buttons[4];
    const char* mix;
};

// Row n describes type n, the same numbering the unit factory and the slot use. The array is sized
// by numTypes, so a new type needs both a row here and a larger count.
const TypeRow typeRows[KaFxLib_FxTypeInfo::numTypes] = {
    { "Simple Delay", { "Time", "L-R Offset", "FB", "Cutoff" }, { "sync", "---", "---", "lphp" }, "Mix" },
    { "PingPong Delay", { "Ping", "Pong", "FB", "BP CF" }, { "sync", "sync", "---", "offon" }, "Mix" },
    { "Reverse Delay", { "Time", "L-R Offset", "FB", "Cutoff" }, { "sync", "---", "---", "lphp" }, "Mix" },
    { "M-Tap Delay", { "Time", "TapMode", "FB", "Cutoff" }, { "sync", "sprd", "---", "lphp" }, "Mix" },
    { "Chorus", { "Rate", "Depth", "LowGain", "HiGain" }, { "---", "width", "---", "---" }, "D/W" },
    { "Flanger", { "Rate", "Depth", "FB", "Cutoff" }, { "---", "width", "+-", "lphp" }, "D/W" },
    { "Comb", { "Rate", "Depth", "Delay", "FB" }, { "---", "width", "---", "---" }, "D/W" },
    { "Phaser", { "Rate", "Depth", "FB", "Gain" }, { "---", "width", "---", "---" }, "D/W" },
    { "Formant", { "Vowel", "Reso", "Char", "Gain" }, { "---", "---", "---", "---" }, "D/W" },
    { "Tremolo/Pan", { "Wave", "Rate", "Width", "Gain" }, { "---", "---", "---", "---" }, "D/W" },
    { "Freq Shifter", { "Shift", "FB", "Gain", "---" }, { "---", "---", "---", "---" }, "D/W" },
    { "Reverb", { "Pre", "Decay", "HiDamp", "Gain" }, { "---", "---", "---", "---" }, "D/W" },
    { "Compressor", { "Thresh", "Attack", "Release", "Gain" }, { "---", "---", "---", "---" }, "D/w" },
    { "Gate", { "Thresh", "Attack", "Release", "Gain" }, { "---", "---", "---", "---" }, "D/W" },
    { "EnvShaper", { "Attack", "Sustain", "Gain", "----" }, { "+-", "+-", "---", "---" }, "D/W" },
    { "Overdrive", { "Drive", "HP", "LP", "Level" }, { "---", "---", "---", "---" }, "D/W" },
    { "Bit Crusher", { "Mode", "Bit Depth", "Drive", "Cutoff" }, { "---", "---", "---", "lphp" }, "D/W" },
    { "Clipper", { "Clip", "HP", "LP", "Level" }, { "---", "---", "---", "---" }, "D/W" },
};
} // namespace

KaFxLib_FxTypeInfo::KaFxLib_FxTypeInfo()
{
    for (int type = 0; type < numTypes; ++type)
    {
        const auto& row = typeRows[type];
        typeNames[type] = row.name;
        mixLabels[type] = row.mix;

        for (int k = 0; k < 4; ++k)
        {
            // Example: type 2, knob 3 lands at 2 * 4 + 3 = 11, the last knob caption of the third
            // row.
            knobLabels[type * 4 + k] = row.knobs[k];
            buttonLabels[type * 4 + k] = row.buttons[k];
        }
    }
}
