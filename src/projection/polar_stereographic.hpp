// The universal polar stereographic projection (UPS) of WGS 84, both ways:
// the projection of the polar caps, north of 84 degrees north and south of
// 80 degrees south.
//
// Units: degrees at the interface, radians only inside; metres out.
// Argument order: the cap (north or south), then the latitude, then the
// longitude.
//
// Coordinates are relative to the pole, with no false easting or northing:
// the caller adds 2000000 m to each. The x axis runs along the meridian 90
// east in both caps; the y axis along the meridian 0, which has y < 0 in
// the north (grid north points from the meridian 0 towards the pole and on
// to 180) and y > 0 in the south (grid north points from the pole towards
// the meridian 0).
//
// Accuracy, against GeographicLib's PolarStereographic::UPS() on the 800
// points of tests/data/ups.tsv (83.5 to 90 north, 79.5 to 90 south: both
// caps, both sides of their seams, the poles, the meridians 0, 90, 180 and
// their opposites); largest errors found: x and y forward 0.47 nm, the
// reverse position on the ground 1.6 nm, forward of reverse 1.8 nm;
// convergence equal forward, within 2.9e-14 degrees reverse; scale within
// 7e-16. Promised, and checked by the tests, over the caps and their seams:
// positions within 0.01 micrometre, convergence within 1e-12 degrees, scale
// within 1e-14.
//
// The poles and the axes are exact: a pole projects to x = y = 0 with
// scale ups_central_scale, the meridians 0 and 180 to x = 0, the meridians
// 90 east and west to y = 0 (the longitude's quarter turns are taken
// exactly, whatever its multiple of 360).
#pragma once

#include "kestrin/constants.hpp"

namespace kestrin::projection {

/// Scale of UPS at the pole (the API's constant).
using kestrin::ups_central_scale;

/// A projected position on a polar grid.
struct PsPoint {
    double x;            ///< metres from the pole along the meridian 90 east
    double y;            ///< metres from the pole, as the header comment describes
    double convergence;  ///< meridian convergence, degrees in [-180, 180]: the bearing of grid north,
                         ///< clockwise from true north (the longitude in the north, its opposite in the south)
    double scale;        ///< point scale k, ups_central_scale at the pole
};

/// Forward projection on the northern (`north`) or southern cap of the
/// position at `latitude` and `longitude` degrees. Every latitude in
/// [-90, 90] short of the opposite pole and every finite longitude gives a
/// result, accurate as the header says on the caps. A latitude that is not
/// a number or lies beyond 90 degrees, the opposite pole (at infinity), or a
/// longitude that is not finite gives NaN in every field.
PsPoint ps_forward(bool north, double latitude, double longitude);

/// A geographic position with the convergence and the point scale there.
struct PsPosition {
    double latitude;     ///< degrees
    double longitude;    ///< degrees, in [-180, 180]; 0 at the pole
    double convergence;  ///< degrees, as in PsPoint
    double scale;        ///< point scale k, as in PsPoint
};

/// Reverse projection of the grid position (x, y), metres from the pole,
/// on the northern (`north`) or southern cap: x = y = 0 is the pole, with
/// longitude 0. Positions beyond the cap's seam run on towards the opposite
/// pole. A coordinate that is not finite, or a distance from the pole too
/// large for its square to be finite (beyond about 1e154 m), gives NaN in
/// every field.
PsPosition ps_reverse(bool north, double x, double y);

}  // namespace kestrin::projection
