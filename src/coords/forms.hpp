/// The forms a line's tokens may take, each matched at a token index: a
/// geographic position (two values, decimal or sexagesimal, bare or both
/// with hemisphere letters), a UTM or UPS reference, an MGRS reference.
/// Each match returns one past the tokens it took, or nothing, with `error`
/// set when the form was recognised but is wrong (two latitudes, a sign
/// beside a hemisphere letter, a malformed MGRS reference).
#pragma once

#include "coords/tokens.hpp"
#include "kestrin/line_reader.hpp"
#include "kestrin/mgrs.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrin::coords {

struct PositionReading {
    Position position;
    bool lettered;       ///< with hemisphere letters
    std::size_t next;    ///< one past its last token
    DigitUnit units[2];  ///< of the latitude's and the longitude's last digits
};

/// Every reading of a position at a token: both values bare (latitude
/// first), or both lettered (letter before or after each, any order).
struct PositionReadings {
    std::array<PositionReading, 6> found{};  // bare, four lettered shapes, degrees and minutes
    int count = 0;
    Reason error = Reason::none;  ///< the last wrong form met, when there was one
};

PositionReadings match_position(const Tokens& tokens, std::size_t i);

/// The shapes of one value of a position, as match_position reads each:
/// a number alone, a hemisphere letter before it or after it, and the GPS
/// form (a letter, whole degrees, decimal minutes).
enum class ValueShape : std::uint8_t { bare, letter_first, letter_after, degrees_minutes };
/// The axis a value's hemisphere letter names; none for a bare value.
enum class ValueAxis : std::uint8_t { none, latitude, longitude };

struct ValueReading {
    double value;      ///< degrees, signed by its letter
    ValueAxis axis;    ///< its letter's
    std::size_t next;  ///< one past its last token
    DigitUnit unit;    ///< of its last digit
};

/// One value of a position at `i`, of the shape asked for; nothing, with
/// `error` set when the form was recognised but is wrong (a sign beside a
/// hemisphere letter, a number without a value).
std::optional<ValueReading> match_value(const Tokens& tokens, std::size_t i, ValueShape shape, Reason& error);

/// A UTM reference at `i` (zone, band or hemisphere, easting, northing or
/// the dialogue's asterisks) or a UPS one (polar band or hemisphere,
/// easting, northing).
std::optional<std::size_t> match_utm(const Tokens& tokens, std::size_t i, UtmReference& utm, Reason& error);

/// An MGRS reference at `i`: zone (none in UPS), band and square letters
/// (one word or two), then up to two runs of digits; its text, cut from
/// `line`, is read by kestrin::parse_mgrs.
std::optional<std::size_t> match_mgrs(std::string_view line, const Tokens& tokens, std::size_t i, kestrin::Mgrs& mgrs,
                                      Reason& error);

}  // namespace kestrin::coords
