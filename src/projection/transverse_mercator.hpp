// The transverse Mercator projection of WGS 84 with the UTM scale on the
// central meridian, both ways, by Krueger's series: the projection of the
// batch converter, for every zone width it uses (the Norway and Svalbard
// exceptions and a forced neighbouring zone included).
//
// Units: degrees at the interface, radians only inside; metres out.
// Argument order: the longitude offset first, then the latitude.
//
// Coordinates are relative to the central meridian and the equator: no
// false easting, no false northing; the caller adds them.
#pragma once

namespace projection {

/// Scale of the UTM grid on its central meridian.
inline constexpr double utm_central_scale = 0.9996;

/// A projected position on the transverse Mercator grid, scaled by
/// utm_central_scale.
struct TmPoint {
    double x;            ///< metres east of the central meridian (no false easting)
    double y;            ///< metres north of the equator (no false northing), negative south of it
    double convergence;  ///< meridian convergence, degrees: the angle from grid north to true north, clockwise
    double scale;        ///< point scale k, utm_central_scale on the central meridian
};

/// Forward projection of the position at `latitude` degrees and
/// `longitude_offset` = longitude - central meridian degrees.
TmPoint tm_forward(double longitude_offset, double latitude);

/// A geographic position with the convergence and the point scale there.
struct TmPosition {
    double latitude;          ///< degrees
    double longitude_offset;  ///< degrees from the central meridian, east positive
    double convergence;       ///< degrees, as in TmPoint
    double scale;             ///< point scale k, as in TmPoint
};

/// Reverse projection of the grid position (x, y), metres from the central
/// meridian and the equator, scaled by utm_central_scale.
TmPosition tm_reverse(double x, double y);

}  // namespace projection
