// The transverse Mercator projection of WGS 84 with the UTM scale on the
// central meridian, both ways, by Krueger's series to the sixth power of
// the third flattening: the projection of the batch converter, for every
// zone width it uses (the Norway and Svalbard exceptions and a forced
// neighbouring zone included).
//
// Units: degrees at the interface, radians only inside; metres out.
// Argument order: the latitude first, then the longitude offset.
// Coordinates are relative to the central meridian and the equator: no
// false easting, no false northing; the caller adds them.
//
// Accuracy, against the exact transverse Mercator (GeographicLib's
// TransverseMercatorExact) on the 2749 points of tests/data/tm_exact.tsv,
// latitudes -80 to 84 and the poles; largest errors found, x and y and the
// reverse position on the ground in nanometres:
//
//   longitude offset      forward x, y   reverse   forward of reverse
//   within 3 degrees      0.3, 5.6       4.8       3.7
//   within 9 degrees      0.7, 6.5       5.6       3.7
//   within 40 degrees     6.5, 5.6       5.7       4.7
//
// (5.6 nm is three units in the last place of a northing near 1e7 m.)
// Convergence within 4e-13 degrees forward and 5.3e-13 reverse, scale
// within 9.3e-15 forward and 1.1e-15 reverse, both largest at 40 degrees
// from the central meridian.
//
// Promised, and checked by the tests, for every latitude and |offset| up to
// 40 degrees (the limit for a forced zone): x, y and the reverse position
// within 0.1 micrometre, forward of reverse within 0.01 micrometre,
// convergence within 1e-11 degrees, scale within 1e-13. Beyond 40 degrees
// the error grows, fastest near the equator: about 0.1 micrometre at 50
// degrees, 0.01 mm at 60, and the projection itself ends at 90 degrees on
// the equator (x infinite).
//
// Mirrored points give mirrored results to the last bit: the offset's sign
// changes only the signs of x and the convergence (longitude_offset in
// reverse), the latitude's only those of y and the convergence.
#pragma once

#include "kestrin/constants.hpp"

namespace kestrin::projection {

/// Scale of the UTM grid on its central meridian (the API's constant).
using kestrin::utm_central_scale;

/// A projected position on the transverse Mercator grid, scaled by
/// utm_central_scale.
struct TmPoint {
    double x;            ///< metres east of the central meridian (no false easting)
    double y;            ///< metres north of the equator (no false northing), negative south of it
    double convergence;  ///< meridian convergence, degrees: the bearing of grid north, clockwise from true north
    double scale;        ///< point scale k, utm_central_scale on the central meridian
};

/// What a call computes beside the position (the API's choice: the
/// convergence and the scale take about a quarter of its time; without
/// them they are NaN).
using kestrin::Extras;

/// Forward projection of the position at `latitude` degrees and
/// `longitude_offset` = longitude - central meridian degrees.
/// Every latitude in [-90, 90] and every finite offset gives a result (its
/// accuracy as the header says). At a pole x is 0, y is +-9997964.943 m,
/// the convergence is the offset and the scale utm_central_scale. A latitude
/// that is not a number or lies beyond 90 degrees, or an offset that is not
/// finite, gives NaN in every field.
TmPoint tm_forward(double latitude, double longitude_offset, Extras extras = Extras::convergence_and_scale);

/// A geographic position with the convergence and the point scale there.
struct TmPosition {
    double latitude;          ///< degrees, in [-90, 90]
    double longitude_offset;  ///< degrees from the central meridian, east positive, in [-180, 180]
    double convergence;       ///< degrees, as in TmPoint
    double scale;             ///< point scale k, as in TmPoint
};

/// Reverse projection of the grid position (x, y), metres from the central
/// meridian and the equator, scaled by utm_central_scale.
/// Accurate wherever tm_forward within 40 degrees of offset reaches (|x| up
/// to 4.9e6 m at the equator); at x = 0 and the pole's y it gives the pole
/// with offset 0; a |y| beyond the pole's gives the point over the pole
/// (|offset| above 90). Farther out the accuracy goes quickly; beyond about
/// 1e7 m the results mean nothing, and beyond about 1e8 m they are NaN. A
/// coordinate that is not finite gives NaN in every field.
TmPosition tm_reverse(double x, double y, Extras extras = Extras::convergence_and_scale);

}  // namespace kestrin::projection
