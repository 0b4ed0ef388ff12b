/// \file
/// The constants of WGS 84 and of its UTM and UPS grids, once for the whole
/// library, and the one choice every projection of it offers. Sources:
/// NIMA TR8350.2 (WGS 84), NGA.SIG.0012 (UTM and UPS).
#pragma once

namespace kestrin {

///@{
/// The WGS 84 ellipsoid: equatorial radius a, metres, and flattening f.
inline constexpr double wgs84_semi_major_axis = 6378137.0;
inline constexpr double wgs84_flattening = 1.0 / 298.257223563;
///@}

///@{
/// False origins of the grids, metres.
inline constexpr double utm_false_easting = 500000.0;
inline constexpr double utm_south_false_northing = 10000000.0;
inline constexpr double ups_false_origin = 2000000.0;
///@}

///@{
/// Scales: on a UTM central meridian, and at the pole in UPS.
inline constexpr double utm_central_scale = 0.9996;
inline constexpr double ups_central_scale = 0.994;
///@}

/// Whether a call computes the convergence and the scale (about a quarter
/// of its time); without them they are NaN.
enum class Extras : bool { none, convergence_and_scale };

}  // namespace kestrin
