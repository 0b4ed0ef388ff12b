// Military Grid Reference System references of standard UTM and UPS grid
// positions, both ways, and their text.
//
//   32TLR3420077664   32T LR 34200 77664   (UTM zone 32, band T, square LR)
//   ZAH0000000000     Z AH 00000 00000     (the north pole, UPS)
//
// Pure and allocation-free: numbers in, numbers or bytes out. The letters
// and digits are those of standard MGRS for WGS 84: a reference names the
// cell that holds the point (coordinates truncated, never rounded), 100 km
// squares lettered by the zone's column sets and the 2000 km row cycle in
// UTM, by the caps' own letters in UPS (bands A, B south; Y, Z north).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grid {

/// A standard UTM or UPS position on the grid, in metres.
/// UTM (zone 1..60): false easting 500000; false northing 0 north of the
/// equator, 10000000 south of it. UPS (zone 0): false easting and northing
/// 2000000.
struct GridPoint {
    int zone;
    bool north;
    double easting;
    double northing;
};

/// An MGRS reference. `zone` is 1..60 for UTM and 0 for UPS; `band` the
/// band letter (C..X in UTM, A, B, Y, Z in UPS); `column` and `row` the
/// 100 km square letters; `precision` the digits per coordinate, 0 (the
/// 100 km square) to 5 (1 m); `east` and `north` the position of the cell in
/// the square, in units of 10^(5 - precision) m, 0 .. 10^precision - 1.
/// Letters are upper case.
struct Mgrs {
    int zone;
    char band;
    char column;
    char row;
    int precision;
    std::int32_t east;
    std::int32_t north;
};

/// The finest precision: 5 digits per coordinate, 1 m.
inline constexpr int mgrs_max_precision = 5;
/// The longest text write_mgrs writes ("32T LR 34200 77664").
inline constexpr std::size_t mgrs_max_length = 18;

enum class MgrsError {
    none,
    /// Not of the form of a reference (text), or a precision outside 0..5.
    syntax,
    /// A zone number outside 1..60 (0 stands for UPS in a Mgrs; in a text
    /// the zone of a UPS reference is absent).
    zone,
    /// A band letter that is no band of the zone's kind (UTM or UPS).
    band,
    /// A column letter outside the zone's (UTM) or the band's (UPS) set.
    column,
    /// A row letter outside the row set (A..V in UTM, the cap's set in UPS).
    row,
    /// A UTM row letter that names no 100 km square in the band.
    square,
    /// Digits outside 0 .. 10^precision - 1 (in a Mgrs).
    digits,
    /// A grid position outside the MGRS range of its zone and hemisphere,
    /// or not finite.
    range,
    /// A latitude inconsistent with the UTM position (the band it gives
    /// has no square with that northing), or not a number.
    latitude,
};

/// Forward: the reference of the cell of `precision` (0..5) digits that
/// holds `point`, as standard MGRS gives it.
/// - Coordinates are truncated to the cell (floor), never rounded: a point
///   a nanometre below a line is in the cell below it.
/// - `latitude` (degrees) decides the UTM band, from its whole degree (84
///   and above give X, below -80 gives C); within 2^-46 degree of the
///   equator the hemisphere decides instead. UPS uses only its being a
///   number: a NaN latitude is an error everywhere.
/// - UTM northings in the other hemisphere's range are folded into it (a
///   negative northing with north set is taken as southern); a coordinate
///   exactly on the upper end of the range, and a southern northing of
///   exactly 10000000, belong to the cell below.
/// - Ranges: UTM easting [100 km, 900 km), northing [0, 9500 km) north and
///   [1000 km, 10000 km] south; UPS [2000 km -+ 700 km) north and
///   [2000 km -+ 1200 km) south, easting and northing alike.
/// On an error `out` is unspecified.
MgrsError mgrs_forward(const GridPoint& point, double latitude, int precision, Mgrs& out);

/// Writes the text of `ref` into `out`, which must hold mgrs_max_length
/// bytes: "32TLR3420077664", or with `spaced` "32T LR 34200 77664"; the zone
/// in two digits (leading zero), none for UPS. Returns the number of bytes
/// written; no terminating NUL. `ref` must be valid (as mgrs_forward and
/// parse_mgrs give it).
std::size_t write_mgrs(const Mgrs& ref, bool spaced, char* out);

/// Parses a reference: an optional zone of 1 or 2 digits (1..60; absent
/// for UPS), the band letter, the two square letters, then 0 to 5 digits of
/// easting and as many of northing. Letters in either case. Blanks (space,
/// tab) may stand before and after the whole, after the band, after the
/// square letters and between the two runs of digits (which must then be
/// of equal length); nowhere else. The letters are checked against their
/// sets (band, column for the zone or band, row); whether the square lies
/// in the band is mgrs_reverse's to check.
MgrsError parse_mgrs(std::string_view text, Mgrs& out);

/// Reverse: the south-west corner of the cell on the grid and the cell's
/// side in metres, 10^(5 - precision); its centre is corner + size / 2
/// (exact in double). UTM references come back with the hemisphere of their
/// band and the southern false northing south of the equator. Refuses,
/// with an error and no point, what names no square: letters outside their
/// sets, a UTM row that cannot lie in the band, a zone outside 1..60 with a
/// UTM band, digits out of range. As standard MGRS, a 100 km square of a
/// band is accepted in every zone and column, including the zones that
/// the Svalbard exception leaves out (32X, 34X, 36X).
/// On an error the outputs are unspecified.
MgrsError mgrs_reverse(const Mgrs& ref, GridPoint& south_west, double& cell_size);

/// A short French reason for an error, plain ASCII, lower case, for
/// messages ("carre de 100 km inexistant dans la bande"); "" for none.
std::string_view describe(MgrsError error);

}  // namespace grid
