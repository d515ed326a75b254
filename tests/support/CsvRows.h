#pragma once

#include <string>
#include <vector>

namespace katest
{
/** The rows of a comma-separated numeric fixture under the tests folder (for example
    "fx/data/formant_fx_levels.csv"); empty lines and lines starting with '#' are skipped. */
std::vector<std::vector<float>> readCsvRows (const std::string& pathUnderTests);
} // namespace katest
