/// The common line read without tokens: two plain decimal numbers (sign,
/// digits, a decimal point and digits, 15 digits at most) separated by
/// blanks, or by one comma or semicolon with blanks around it. For every
/// line it takes, the Reading is the one read_line_general gives
/// (tests/conv_fast_path_test.cpp and fuzz/read_line_fuzz.cpp check it);
/// anything else is left to that one.
#pragma once

#include "coords/angle.hpp"
#include "coords/chars.hpp"
#include "kestrin/line_reader.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

namespace kestrin::coords {

// Numbers go through exact_decimal, the division the tokens' decimal
// route makes, so the two readers cannot round differently.
namespace fast {

// [sign] digits [. digits] at `at`: at least one whole digit, and digits
// after a point; at most exact_division_digits digits, the longer ones are
// left to the tokens. One pass: the digits go into one integer as they are
// scanned (it may wrap beyond 19 digits; such a number is refused anyway).
inline bool fast_number(std::string_view line, std::size_t& at, double& value, DigitUnit& unit) {
    const char* const text = line.data();
    const std::size_t n = line.size();
    std::size_t i = at;  // in a register, not through the reference
    const bool negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    std::uint64_t digits = 0;
    const std::size_t whole_start = i;
    while (i < n && is_digit(text[i])) digits = digits * 10 + static_cast<std::uint64_t>(text[i++] - '0');
    const std::size_t whole = i - whole_start;
    std::size_t decimals = 0;
    if (i < n && text[i] == '.') {
        const std::size_t fraction_start = ++i;
        while (i < n && is_digit(text[i])) digits = digits * 10 + static_cast<std::uint64_t>(text[i++] - '0');
        decimals = i - fraction_start;
        if (decimals == 0) return false;
    }
    at = i;
    if (whole == 0 || whole + decimals > exact_division_digits) return false;
    const double magnitude = exact_decimal(digits, decimals);
    value = negative ? -magnitude : magnitude;
    unit = DigitUnit{static_cast<std::int16_t>(-static_cast<int>(decimals)), 0};
    return true;
}

inline bool fast_pair(std::string_view line, Position& p, DigitUnit* units) {
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n && is_blank(line[i])) ++i;
    if (!fast_number(line, i, p.latitude, units[0])) return false;
    const std::size_t gap = i;
    while (i < n && is_blank(line[i])) ++i;
    if (i < n && (line[i] == ',' || line[i] == ';')) {
        ++i;
        while (i < n && is_blank(line[i])) ++i;
    }
    if (i == gap) return false;
    if (!fast_number(line, i, p.longitude, units[1])) return false;
    while (i < n && is_blank(line[i])) ++i;
    return i == n;
}

}  // namespace fast

/// True, with `reading` (a default Reading) filled, when the line is the
/// common line; `reading` is as it was otherwise. Inline: it is most of
/// read_line's work on most lines.
inline bool read_fast(std::string_view line, Reading& reading) {
    if (!fast::fast_pair(line, reading.position, reading.position_units)) {
        reading.position = {};  // as it was, for the general reader
        reading.position_units[0] = reading.position_units[1] = DigitUnit{};
        return false;
    }
    reading.kind = LineKind::references;
    reading.has_position = true;
    return true;
}

/// Whether two Readings are the same to the bit (a NaN northing equals
/// itself, -0 is not 0): what the fast path promises of every line it takes.
inline bool identical(const Reading& a, const Reading& b) {
    const auto same_unit = [](DigitUnit x, DigitUnit y) {
        return x.decimal == y.decimal && x.sexagesimal == y.sexagesimal;
    };
    // memcpy, not std::bit_cast: the WebAssembly toolchain's library has none.
    const auto same = [](double x, double y) {
        std::uint64_t bx = 0;
        std::uint64_t by = 0;
        std::memcpy(&bx, &x, sizeof bx);
        std::memcpy(&by, &y, sizeof by);
        return bx == by;
    };
    return a.kind == b.kind && a.reason == b.reason && a.first == b.first && a.has_position == b.has_position &&
           a.has_utm == b.has_utm && a.has_mgrs == b.has_mgrs && a.lettered == b.lettered &&
           same(a.position.latitude, b.position.latitude) && same(a.position.longitude, b.position.longitude) &&
           a.utm.zone == b.utm.zone && a.utm.band == b.utm.band && a.utm.north == b.utm.north &&
           same(a.utm.easting, b.utm.easting) && same(a.utm.northing, b.utm.northing) && a.mgrs.zone == b.mgrs.zone &&
           a.mgrs.band == b.mgrs.band && a.mgrs.column == b.mgrs.column && a.mgrs.row == b.mgrs.row &&
           a.mgrs.precision == b.mgrs.precision && a.mgrs.east == b.mgrs.east && a.mgrs.north == b.mgrs.north &&
           std::equal(std::begin(a.position_units), std::end(a.position_units), std::begin(b.position_units),
                      same_unit) &&
           std::equal(std::begin(a.utm.units), std::end(a.utm.units), std::begin(b.utm.units), same_unit);
}

}  // namespace kestrin::coords
