/*
 * Fills the shared table with x^2.1 sampled at 256 points over 0..1.
 */
#include "filters/ModDepExpData.h"

#include <cmath>

ModDepExpData::ModDepExpData()
{
    table.initialise ([] (float x)
                      { return std::pow (x, 2.1f); },
                      0.0f,
                      1.0f,
                      numPoints);
}
