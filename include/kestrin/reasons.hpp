/// \file
/// Why a line or a point gives no result, as every front end says it: one
/// catalogue of reasons, each with a stable code (the enum's value), a
/// stable English name for programs and logs, and kestrin's French text
/// (plain ASCII, lower case), which kestrin-conv prints after "ERREUR : ".
/// The library's Error values become reasons by the kind of call that gave
/// them (one Error may read differently in two places: a range is the
/// cap's in UPS), so that the same fault has the same words everywhere.
#pragma once

#include "kestrin/error.hpp"
#include "kestrin/export.hpp"
#include "kestrin/utmups.hpp"

#include <cstdint>
#include <string_view>

namespace kestrin {

/// One entry of the catalogue. The values are stable: new reasons go at
/// the end, before `count`.
enum class Reason : std::uint8_t {
    none = 0,
    // The reader's: a line that is no coordinate.
    nul,              ///< a NUL byte
    unknown_byte,     ///< a byte that makes no accepted character
    too_many,         ///< more values than any form takes
    long_number,      ///< a number too long to read
    out_of_doubles,   ///< a number beyond the doubles
    two_separators,   ///< two decimal separators in one number
    glued_numbers,    ///< two numbers with nothing between them
    not_finite,       ///< NaN or infinity written
    empty_field,      ///< an empty field between two separators
    lone_sign,        ///< a sign without a number
    bad_marks,        ///< degrees, minutes and seconds badly written
    sixty,            ///< minutes or seconds outside 0..60
    sign_and_letter,  ///< a sign and a hemisphere letter on one value
    two_latitudes,    ///< N or S twice
    two_longitudes,   ///< E, W or O twice
    not_understood,   ///< neither a position nor a UTM or MGRS reference
    ambiguous,        ///< a line read two ways
    comma,            ///< a comma that may be a separator or a decimal comma
    // A position's.
    latitude_range,      ///< a latitude outside -90..90
    north_of_dialogue,   ///< north of 84N with the dialogue's conventions
    south_of_dialogue,   ///< south of 80S with the dialogue's conventions
    dialogue_longitude,  ///< a longitude outside -180..180 with the dialogue's conventions
    longitude_range,     ///< a longitude outside [-540, 540)
    // A position put in a forced zone.
    forced_zone_on_cap,  ///< a UTM zone forced on a polar cap
    far_from_forced,     ///< more than 40 degrees from the forced zone's meridian
    negative_easting,    ///< an easting below 0: the forced zone lies too far east
    no_value,            ///< nothing that can be computed or printed
    // A UTM or UPS reference's.
    zone_range,         ///< a zone outside 1..60
    easting_range,      ///< a UTM easting outside 0..6000000 m
    ups_range,          ///< a UPS easting or northing off the cap's domain
    northing_unknown,   ///< the dialogue's asterisks for a northing
    northing_range,     ///< a northing outside its hemisphere's domain
    far_from_meridian,  ///< more than 40 degrees from the zone's central meridian
    outside_utm,        ///< beyond the UTM domain, 80S to 84N
    outside_cap,        ///< off the polar cap
    ups_band_side,      ///< not on the side of meridian 0 that the polar band says
    band_mismatch,      ///< not in the latitude band written
    // An MGRS reference's.
    mgrs_unreadable,  ///< not an MGRS reference
    mgrs_band,        ///< an unknown band letter
    mgrs_column,      ///< a column letter outside the zone
    mgrs_row,         ///< an unknown row letter
    mgrs_square,      ///< no such 100 km square in the band
    mgrs_digits,      ///< digits outside the square
    mgrs_range,       ///< a position outside the MGRS grid
    mgrs_latitude,    ///< a latitude band that does not hold the position
    unknown_error,    ///< an error the call does not give
    // A line's.
    disagree,          ///< the references of one line name different points
    band_s,            ///< band S written for a point off it (the south is written s)
    forced_ups,        ///< beyond the UPS domain of its cap, its MGRS squares, with UPS forced
    wrong_hemisphere,  ///< outside the hemisphere of the forced zone
    line_too_long,     ///< a line longer than the reader takes
    no_point,          ///< a blank line, a comment or a header: no position
    // A table row's.
    missing_column,    ///< the row lacks a coordinate column
    empty_coordinate,  ///< a coordinate field is empty
    extra_text,        ///< text beside a coordinate in its field
    no_columns,        ///< a header that names no coordinate column
    unnamed_column,    ///< a column named by the options is not in the header
    // A choice of the caller's.
    zone_choice,       ///< a zone asked for outside 0 (UPS) .. 60, or a hemisphere misspelt
    precision_choice,  ///< an MGRS precision asked for outside -1 .. 11
    long_header,       ///< a table's header needed and too long to read
    // The reader's, later ones.
    lone_point,           ///< a decimal point without digits
    lettered_after_pair,  ///< a hemisphere letter after a position written without letters
    count,                ///< one past the last
};

/// The stable English identifier of a reason ("none", "latitude_range",
/// ...), as in the enum; "" for a value outside it.
[[nodiscard]] KESTRIN_API std::string_view reason_name(Reason reason) noexcept;

/// The French text of a reason, plain ASCII ("" for none and for a value
/// outside the enum).
[[nodiscard]] KESTRIN_API std::string_view reason_text(Reason reason) noexcept;

/// Why a position was refused (normalize_position, dialogue_forward, or
/// a conversion's check of its input): `dialogue` for the dialogue's
/// conventions. The latitude tells a latitude's fault from a longitude's.
[[nodiscard]] KESTRIN_API Reason position_reason(Error error, const LatLon& position, bool dialogue) noexcept;

/// Why utmups_forward, in a forced zone, gave no grid position to print.
[[nodiscard]] KESTRIN_API Reason forward_reason(Error error) noexcept;

/// Why utmups_reverse refused the reference `point` (its zone tells UPS;
/// a NaN northing is the dialogue's asterisks).
[[nodiscard]] KESTRIN_API Reason reverse_reason(Error error, const GridPoint& point) noexcept;

/// Why parse_mgrs, mgrs_forward, mgrs_cell or mgrs_reverse failed; none
/// for Error::none.
[[nodiscard]] KESTRIN_API Reason mgrs_reason(Error error) noexcept;

/// The kinds of conversion of the library's array calls, for conversion_reason.
enum class Conversion : std::uint8_t {
    to_grid,    ///< a position to UTM/UPS, its scale or convergence
    to_mgrs,    ///< a position to MGRS
    from_grid,  ///< a UTM/UPS reference to a position
    from_mgrs,  ///< an MGRS reference to a position
};

/// The reason of an error of a conversion as kestrin-conv reads it for the
/// same kind of line: `position` is the position converted (to_grid,
/// to_mgrs), `point` the reference (from_grid). none for Error::none.
[[nodiscard]] KESTRIN_API Reason conversion_reason(Error error, Conversion conversion, const LatLon& position,
                                                   const GridPoint& point) noexcept;

}  // namespace kestrin
