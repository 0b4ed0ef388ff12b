// UPS references of kestrin-conv: the polar caps on the grid of standard
// UPS (false easting and northing 2000000 m), both ways, over the pure
// polar stereographic projection of projection/polar_stereographic.hpp.
//
// The printed form names the cap by the MGRS band letter of the easting's
// side: Y (west of the meridians 0 and 180, easting below 2000000 m) and Z
// (east, 2000000 m included) in the north, A and B in the south; then the
// easting and the northing, in metres:
//   Z 2000000 2000000    (the north pole)
//   B 2000000 2000000    (the south pole)
// A hemisphere (n, s, nord, sud, north, south, either case) may stand
// instead of the band letter.
#pragma once

#include "conv/read_line.hpp"

#include <optional>

namespace conv {

/// The false easting and northing of UPS, metres.
inline constexpr double ups_false_origin = 2000000.0;

/// A position on a cap's grid.
struct UpsPoint {
    bool north;          ///< the northern cap
    char band;           ///< 'A', 'B' (south), 'Y', 'Z' (north): the side of the easting
    double easting;      ///< metres, false easting included
    double northing;     ///< metres, false northing included
    double convergence;  ///< degrees, clockwise from true north to grid north
    double scale;        ///< point scale factor
};

/// The UPS grid position of `p` (latitude in [-90, 90], any finite
/// longitude) on the cap of its hemisphere: the northern one for a positive
/// latitude. Within 0.01 micrometre of GeographicLib's UPS over the caps.
/// NaN fields for the other pole or a value that is not finite.
UpsPoint ups_forward(const Position& p);

/// The band letter of a cap and an easting: A or Y below 2000000 m, B or Z
/// from it on.
char ups_band(bool north, double easting);

/// The position at (easting, northing) on the northern (`north`) or
/// southern cap's grid, with longitude 0 at the pole; nothing for a value
/// that is not finite.
std::optional<Position> ups_reverse(bool north, double easting, double northing);

/// The grid range of a cap's UPS references, metres, easting and northing
/// alike (that of its MGRS squares): 1300000 to 2700000 in the north,
/// 800000 to 3200000 in the south.
double ups_low(bool north);
double ups_high(bool north);

}  // namespace conv
