/*
 * Reads a numeric CSV fixture from the test data folder into rows of floats. Each row keeps its
 * own cell count, so rows may differ in length.
 */
#include "support/CsvRows.h"

#include <fstream>
#include <sstream>

namespace katest
{
std::vector<std::vector<float>> readCsvRows (const std::string& pathUnderTests)
{
    // If the file cannot be opened, no lines are read, and the result is an empty vector with no
    // error.
    std::ifstream file (std::string (KATRIVEX_TEST_DATA_DIR) + "/" + pathUnderTests);
    std::vector<std::vector<float>> rows;
    std::string line;
    while (std::getline (file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<float> row;
        std::stringstream cells (line);
        std::string cell;
        while (std::getline (cells, cell, ','))
            row.push_back (std::stof (cell));
        rows.push_back (row);
    }
    return rows;
}
} // namespace katest
