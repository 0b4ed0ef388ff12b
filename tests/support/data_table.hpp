// The committed fixtures under tests/data: tab-separated rows, with blank
// lines and # comments left out.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

/// The rows of tests/data/`name`, each split at its tabs.
inline std::vector<std::vector<std::string>> read_table(const char* name) {
    std::ifstream file(std::string(KESTRIN_TEST_DATA "/") + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

}  // namespace testing_support
