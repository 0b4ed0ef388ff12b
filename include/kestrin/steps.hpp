/// \file
/// How finely kestrin-conv prints, and how finely a line's own digits say
/// where its point is.
///
/// A step is a power of ten of metres, 10^k m, k from -6 (1 um) to 3
/// (1 km) on the command line (--pas). Each printed quantity follows it as
/// GeoConvert's -p does (k = -prec): UTM and UPS easting and northing to
/// 10^k m (k at most 3); MGRS with 5 - k digits a coordinate (from the 100
/// km square at k = 5 to the grid zone alone at k = 6 and beyond, 11 digits
/// at most); decimal degrees with 5 - k decimals (0 to 11); DMS with 1 - k
/// decimals of seconds, and coarser: minutes with one decimal (k = 2),
/// whole minutes (k = 3), degrees with one decimal (k = 4), whole degrees.
///
/// The resolution of a line (--pas=entree, --resolution) is the unit of the
/// last digit of its first reference turned into metres on the ground:
/// along the meridian for the latitude, along the parallel for the
/// longitude, the larger of the two; the larger unit of easting and
/// northing for UTM and UPS; the cell's side for MGRS (1000 km for the grid
/// zone alone). A resolution R gives the step 10^k m nearest on a log
/// scale: k = round(log10 R), halves up (R in [10^(k - 1/2), 10^(k + 1/2))).
#pragma once

#include "kestrin/export.hpp"
#include "kestrin/line_reader.hpp"

#include <optional>
#include <string_view>

namespace kestrin::coords {

/// The steps --pas names, as exponents of ten of metres: the finest (1 um)...
inline constexpr int finest_step = -6;
/// ... and the coarsest (1 km).
inline constexpr int coarsest_step = 3;

/// A step written as a length: 1, 10 or 100 (a 1 and zeros) then km, m,
/// dm, cm, mm, um or µm, with the micro sign (U+00B5) or the Greek mu
/// (U+03BC) (1km, 100m, 1dm, 10cm, 1mm, 1um); its exponent of
/// ten of metres when it lies from finest_step to coarsest_step.
/// \param text  the length as written, without blanks
/// \return the exponent, finest_step..coarsest_step; nothing for any other text
KESTRIN_API std::optional<int> step_named(std::string_view text);

/// What a line prints at the step 10^k m: each quantity's digits.
struct Printing {
    int metre_exponent;   ///< UTM/UPS metres to 10^metre_exponent m: -6..3
    int mgrs_digits;      ///< per coordinate: kestrin::mgrs_grid_zone_only .. kestrin::mgrs_max_precision
    int degree_decimals;  ///< 0..11
    /// DMS: 0..7 decimals of seconds; -1, -2 minutes with 1 or 0
    /// decimals; -3, -4 degrees with 1 or 0 decimals.
    int second_decimals;
};
/// The digits of each quantity at the step 10^k m.
/// \param k  any exponent: beyond -6..3 each quantity's digits are held to
///           their range
/// \return the digits, as Printing says
KESTRIN_API Printing printing_at(int k);

/// The unit of a number's last digit in the number's own unit (degrees,
/// or metres): 10^decimal, divided by 60 for each sexagesimal place.
/// \param unit  as read_line gives it
/// \return the unit, positive
KESTRIN_API double digit_unit(DigitUnit unit);

/// The resolution, in metres, of a position's digits at `latitude`
/// (degrees): the larger of the latitude's unit along the meridian and
/// the longitude's along the parallel (WGS 84); 20000 km at most, as for
/// grid_resolution.
/// \param latitude  degrees, -90..90
/// \param units     the latitude's and the longitude's, in that order
/// \return metres, positive
KESTRIN_API double position_resolution(double latitude, const DigitUnit units[2]);
/// Of a UTM or UPS reference's digits: the larger unit, in metres.
/// \param units  the easting's and the northing's
/// \return metres, positive
KESTRIN_API double grid_resolution(const DigitUnit units[2]);
/// Of an MGRS reference of `precision` digits: its cell's side.
/// \param precision  kestrin::mgrs_grid_zone_only .. kestrin::mgrs_max_precision
/// \return metres
KESTRIN_API double mgrs_resolution(int precision);

/// The step nearest a resolution (metres, positive), as above: the
/// exponent k with 10^(k - 1/2) <= metres < 10^(k + 1/2), held within
/// -30..30.
/// \param metres  a resolution, positive
/// \return k, -30..30
KESTRIN_API int nearest_step(double metres);

}  // namespace kestrin::coords
