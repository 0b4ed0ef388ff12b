// Numbers go through the one decimal route of angle.hpp, as the tokens'
// do, so the two readers cannot round differently.
#include "conv/fast_path.hpp"

#include "conv/angle.hpp"
#include "conv/chars.hpp"

#include <cstddef>

namespace conv {

namespace {

// [sign] digits [. digits] at `at`: at least one whole digit, and digits
// after a point. A number longer than the tokens take is left to them.
bool fast_number(std::string_view line, std::size_t& at, double& value) {
    const char* const text = line.data();
    const std::size_t n = line.size();
    std::size_t i = at;  // in a register, not through the reference
    const bool negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t whole_start = i;
    while (i < n && is_digit(text[i])) ++i;
    Digits digits{line.substr(whole_start, i - whole_start), {}};
    if (i < n && text[i] == '.') {
        const std::size_t fraction_start = ++i;
        while (i < n && is_digit(text[i])) ++i;
        digits.fraction = line.substr(fraction_start, i - fraction_start);
        if (digits.fraction.empty()) return false;
    }
    at = i;
    if (digits.whole.empty() || digits.whole.size() + digits.fraction.size() > exact_division_digits) return false;
    double magnitude = 0.0;
    if (decimal_value(digits, {}, magnitude) != DecimalStatus::ok) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

bool fast_pair(std::string_view line, Position& position) {
    Position p{};  // untouched unless the whole line is read
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n && is_blank(line[i])) ++i;
    if (!fast_number(line, i, p.latitude)) return false;
    const std::size_t gap = i;
    while (i < n && is_blank(line[i])) ++i;
    if (i < n && (line[i] == ',' || line[i] == ';')) {
        ++i;
        while (i < n && is_blank(line[i])) ++i;
    }
    if (i == gap) return false;
    if (!fast_number(line, i, p.longitude)) return false;
    while (i < n && is_blank(line[i])) ++i;
    if (i != n) return false;
    position = p;
    return true;
}

}  // namespace

bool read_fast(std::string_view line, Reading& reading) {
    Reading r;
    if (!fast_pair(line, r.position)) return false;
    r.kind = LineKind::references;
    r.has_position = true;
    reading = r;
    return true;
}

}  // namespace conv
