// The committed fixtures under tests/data: tab-separated rows, with blank
// lines and # comments left out. A fixture that is missing, cut short or
// has a row that does not read makes the test that reads it fail, with the
// file named: a test never passes on no data.
#pragma once

#include <charconv>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace testing_support {

/// The rows of tests/data/`name`, each split at its tabs. Throws
/// std::runtime_error naming the file (which fails the calling test) when
/// the file cannot be opened, holds fewer than `min_rows` rows, or has a
/// row of fewer than `min_fields` fields.
inline std::vector<std::vector<std::string>> read_table(const char* name, std::size_t min_rows = 1,
                                                        std::size_t min_fields = 1) {
    const std::string path = std::string(KESTRIN_TEST_DATA "/") + name;
    std::ifstream file(path);
    if (!file) throw std::runtime_error("tests/data/" + std::string(name) + " cannot be read (" + path + ")");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        if (fields.size() < min_fields) {
            throw std::runtime_error("tests/data/" + std::string(name) + ", line " + std::to_string(number) + ": " +
                                     std::to_string(fields.size()) + " fields, not " + std::to_string(min_fields));
        }
        rows.push_back(fields);
    }
    if (file.bad()) throw std::runtime_error("tests/data/" + std::string(name) + ": a read failed");
    if (rows.size() < min_rows) {
        throw std::runtime_error("tests/data/" + std::string(name) + " holds " + std::to_string(rows.size()) +
                                 " rows, fewer than " + std::to_string(min_rows));
    }
    return rows;
}

/// A fixture field as a number, the whole field: throws std::runtime_error
/// naming the field otherwise.
inline double to_number(std::string_view field) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
        throw std::runtime_error("a fixture field is not a number: '" + std::string(field) + "'");
    }
    return value;
}

}  // namespace testing_support
