/*
 * Pulls any attempted value strictly within 0.001 of 0.5 exactly onto 0.5.
 */
#include "ModKnob.h"

double ModKnob::snapValue (double attemptedValue, DragMode)
{
    if (attemptedValue > 0.499 && attemptedValue < 0.501)
        return 0.5;

    return attemptedValue;
}
