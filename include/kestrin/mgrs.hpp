/// \file
/// Military Grid Reference System references on WGS 84, both ways, and
/// their text.
///
/// \verbatim
///   32TLR3420077664   32T LR 34200 77664   (UTM zone 32, band T, square LR)
///   ZAH0000000000     Z AH 00000 00000     (the north pole, UPS)
///   32T               Z                    (the grid zone alone)
///   32TLR3420012345677664123456           (1 um, 11 digits a coordinate)
/// \endverbatim
///
/// Source: DMA TM 8358.1 (the 100 km squares, their letters in UTM and on
/// the caps) and NGA.SIG.0012. A reference names the cell that holds the
/// point: coordinates are truncated to the cell, never rounded. The letters
/// are those of standard MGRS for WGS 84 (the AA lettering: column sets by
/// zone, the 2000 km row cycle, even zones shifted by five rows; on the
/// caps, bands A, B south and Y, Z north with their own column and row sets).
///
/// Precision: the grid zone alone (mgrs_grid_zone_only), the 100 km square
/// (0), then 1 to 11 digits a coordinate, 10 km down to 1 um. The digits of
/// a coordinate are those of one exact value, the coordinate in
/// micrometres truncated: the digits at a precision are the leading digits
/// of those at every finer one, whatever the coordinate.
///
/// Accuracy: that of utmups.hpp; a reference is exact where the grid
/// position is (a position a nanometre below a cell line is in the cell
/// below it, as GeographicLib's MGRS puts it). Back on the grid, a cell of
/// 1 m or more has its corner and centre exact in double; a finer cell's
/// are the doubles nearest them (within 2^-29 m, 2 nm), the corner rounded
/// up into its cell.
#pragma once

#include "kestrin/error.hpp"
#include "kestrin/export.hpp"
#include "kestrin/utmups.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrin {

/// An MGRS reference. Letters upper case.
struct Mgrs {
    int zone;            ///< 1..60 for UTM, zone_ups (0) for UPS
    char band;           ///< C..X in UTM; A, B, Y, Z in UPS
    char column;         ///< 100 km column letter; 0 for the grid zone alone
    char row;            ///< 100 km row letter; 0 for the grid zone alone
    int precision;       ///< digits per coordinate: mgrs_grid_zone_only, 0 (the 100 km square) .. mgrs_max_precision
    std::int64_t east;   ///< the cell in the square, units of 10^(5 - precision) m, 0 .. 10^precision - 1
                         ///< (0 for the grid zone alone)
    std::int64_t north;  ///< likewise
};

/// The precision of a reference that is its grid zone alone ("32T", "Z"):
/// zone and band, no square, no digits.
inline constexpr int mgrs_grid_zone_only = -1;
/// The precision of whole metres, 5 digits per coordinate.
inline constexpr int mgrs_metre_precision = 5;
/// The finest precision: 11 digits per coordinate, 1 um.
inline constexpr int mgrs_max_precision = 11;
/// A precision as the MGRS functions take it, always just after the zone
/// choice where there is one: digits a coordinate, mgrs_grid_zone_only or
/// 0 .. mgrs_max_precision (others are Error::precision). Made explicitly,
/// so that no other number (a zone, a stride) passes for one.
struct Precision {
    int digits;  ///< mgrs_grid_zone_only, or 0 .. mgrs_max_precision

    /// The precision of `n` digits a coordinate.
    constexpr explicit Precision(int n) noexcept : digits(n) {}
    /// The grid zone alone.
    static constexpr Precision grid_zone_only() noexcept { return Precision{mgrs_grid_zone_only}; }
    /// Whole metres.
    static constexpr Precision metre() noexcept { return Precision{mgrs_metre_precision}; }
};

/// The longest text write_mgrs writes ("32T LR 34200123456 77664123456").
inline constexpr std::size_t mgrs_max_length = 30;

/// Forward from a grid position: the cell of `precision` digits holding
/// `point`, its coordinates kept exactly as they are (a reference given in
/// the zone that is written keeps them): truncated to the cell, so a
/// coordinate on a cell line is in the cell north or east of it.
/// - `latitude` (degrees) decides the UTM band, from its whole degree (84
///   and above give X, below -80 C); within 2^-46 degree of the equator the
///   hemisphere decides instead. `point.band` is not read. UPS uses the
///   latitude only for its being a number.
/// - Ranges: UTM easting [100 km, 900 km), northing [0, 9500 km) north and
///   [1000 km, 10000 km] south (a northing in the other hemisphere's range
///   is carried into it; the upper end of a range, and a southern 10000 km,
///   belong to the cell below); UPS [2000 km -+ 700 km) north, -+ 1200 km
///   south, easting and northing alike. Error::mgrs_range beyond.
/// - Digits: the coordinate's exact value truncated to the cell (to the
///   micrometre with no rounding at 6 digits and more), so that every
///   precision's digits lead those of the finer ones. The grid zone alone
///   (mgrs_grid_zone_only) is that of the square the point is in, ranges
///   and errors included; its column, row, east and north are 0.
/// - Error::precision outside mgrs_grid_zone_only..mgrs_max_precision,
///   Error::not_finite for a NaN or infinite coordinate or a NaN latitude,
///   Error::zone outside 0..60, Error::band for a latitude whose band has
///   no 100 km square at that northing (the latitude is not the point's).
/// On an error `out` is unspecified.
[[nodiscard]] KESTRIN_API Error mgrs_forward(const GridPoint& point, double latitude, Precision precision,
                                             Mgrs& out) noexcept;

/// mgrs_forward, and the reference's text as write_mgrs writes it unspaced
/// into `text` (room for `size` bytes, no NUL; `length` the bytes written),
/// in one call: a reference mgrs_forward made needs no second check, so
/// writers of references by the million take this. Error::precision too
/// when the text is longer than `size`; on an error no text is written and
/// `length` is 0.
[[nodiscard]] KESTRIN_API Error mgrs_forward(const GridPoint& point, double latitude, Precision precision, Mgrs& out,
                                             char* text, std::size_t size, std::size_t& length) noexcept;

/// Forward from a position, in the zone chosen by `zone` (utmups_forward's):
/// mgrs_forward of its grid position, with its errors and utmups_forward's.
[[nodiscard]] KESTRIN_API Error to_mgrs(double latitude, double longitude, Zone zone, Precision precision,
                                        Mgrs& out) noexcept;

/// to_mgrs, with the reference's text written as mgrs_forward's text form
/// writes it (`size` bytes at most, `length` those written; none on an
/// error).
[[nodiscard]] KESTRIN_API Error to_mgrs(double latitude, double longitude, Zone zone, Precision precision, Mgrs& out,
                                        char* text, std::size_t size, std::size_t& length) noexcept;

/// to_mgrs, the reference returned.
inline Result<Mgrs> to_mgrs(double latitude, double longitude, Zone zone, Precision precision) noexcept {
    Result<Mgrs> r;
    r.error = to_mgrs(latitude, longitude, zone, precision, r.value);
    return r;
}

/// Writes `ref` into `out`, which has room for `size` bytes (no NUL is
/// written; mgrs_max_length always suffices): "32TLR3420077664", or with
/// `spaced` "32T LR 34200 77664"; the zone in two digits, none for UPS; the
/// grid zone alone as "32T" or "Z". `length` is the number of bytes.
/// The reference is checked as mgrs_cell checks it, with its errors
/// (Error::precision, zone, mgrs_band, mgrs_column, mgrs_row, mgrs_digits,
/// mgrs_square), so that what is written reads back; Error::precision too
/// when the text is longer than `size`. On an error nothing is written and
/// `length` is 0.
[[nodiscard]] KESTRIN_API Error write_mgrs(const Mgrs& ref, bool spaced, char* out, std::size_t size,
                                           std::size_t& length) noexcept;

/// Parses a reference: an optional zone of 1 or 2 digits (absent for UPS),
/// the band letter, then either nothing more (the grid zone alone,
/// precision mgrs_grid_zone_only) or the two square letters and 0 to
/// mgrs_max_precision digits of easting and as many of northing (an odd
/// count of digits, or more than 2 * mgrs_max_precision, is
/// Error::mgrs_syntax). Letters in either case.
/// Blanks (space, tab) may stand before and after the whole, after the
/// band, after the square letters and between the two runs of digits. The
/// letters are checked against their sets; the square against the band by
/// mgrs_cell. Errors: Error::mgrs_syntax for the form, Error::zone,
/// mgrs_band, mgrs_column, mgrs_row for the letters and zone.
[[nodiscard]] KESTRIN_API Error parse_mgrs(std::string_view text, Mgrs& out) noexcept;

/// parse_mgrs, the reference returned.
inline Result<Mgrs> parse_mgrs(std::string_view text) noexcept {
    Result<Mgrs> r;
    r.error = parse_mgrs(text, r.value);
    return r;
}

/// The cell of a reference on the grid: its south-west corner and its side
/// in metres, 10^(5 - precision). UTM references come back in the
/// hemisphere of their band, with its false northing; the band is the
/// reference's. As standard MGRS, a 100 km square of a band is accepted in
/// every zone and column, the zones the Svalbard exception leaves out (32X,
/// 34X, 36X) included.
/// - Precision 0..5: whole metres, corner and side exact.
/// - Precision 6..11: the side is the double nearest 10^(5 - precision);
///   the corner is the least double not below the exact corner, so that it
///   lies in its cell (within 2^-29 m of it, below 10^-8 m).
/// - The grid zone alone has no square: `south_west` is the point that
///   stands for the zone, and `size` 0. That point is on the zone's
///   central meridian (at 400 km in 31V, whose central meridian is its
///   east edge), on the 100 km line nearest the latitude 4 degrees north of
///   the band's south edge, a degree taken as 10000 km / 90; on the caps,
///   400 km from the pole on the meridian 90 degrees east (B, Z) or west
///   (A, Y). GeographicLib's MGRS::Reverse gives the same.
/// Errors: those of parse_mgrs for the letters, Error::precision,
/// Error::mgrs_digits for digits outside 0 .. 10^precision - 1,
/// Error::mgrs_square for a row the band cannot hold.
[[nodiscard]] KESTRIN_API Error mgrs_cell(const Mgrs& ref, GridPoint& south_west, double& size) noexcept;

/// Which point of a cell a reference stands for.
enum class CellPoint : bool { corner, centre };

/// The grid position of a cell's south-west corner or centre: mgrs_cell's
/// corner, or the centre, exact for cells of 1 m or more, else the double
/// nearest it (within 2^-30 m). For the grid zone alone, corner and centre
/// are both the point that stands for the zone. mgrs_cell's errors.
[[nodiscard]] KESTRIN_API Error mgrs_grid_point(const Mgrs& ref, CellPoint where, GridPoint& out) noexcept;

/// Reverse: the position of mgrs_grid_point, by the projection of
/// utmups.hpp (no domain checked beyond the cell's: a centre may lie a
/// little outside its band); longitude in [-180, 180) (UPS [-180, 180]).
/// mgrs_cell's errors.
[[nodiscard]] KESTRIN_API Error mgrs_reverse(const Mgrs& ref, CellPoint where, LatLon& out) noexcept;

/// mgrs_reverse, the position returned.
inline Result<LatLon> mgrs_reverse(const Mgrs& ref, CellPoint where) noexcept {
    Result<LatLon> r;
    r.error = mgrs_reverse(ref, where, r.value);
    return r;
}

}  // namespace kestrin
