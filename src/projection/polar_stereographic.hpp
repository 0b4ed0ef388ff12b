// The universal polar stereographic projection (UPS) of WGS 84, both ways:
// the projection of the polar caps, north of 84 degrees north and south of
// 80 degrees south.
//
// Units: degrees at the interface, radians only inside; metres out.
// Argument order: the hemisphere, then the latitude, then the longitude.
//
// Coordinates are relative to the pole, with no false easting or
// northing: the caller adds 2000000 m to each. The y axis points along
// the meridian 0 towards the pole in the north (so the meridian 0 has
// x = 0, y < 0 there) and away from the pole in the south (x = 0, y > 0);
// the meridian 90 east has x > 0 in both caps.
#pragma once

namespace projection {

/// Scale of UPS at the pole.
inline constexpr double ups_central_scale = 0.994;

/// A projected position on a polar grid.
struct PsPoint {
    double x;            ///< metres from the pole, along the meridian 90 east
    double y;            ///< metres from the pole, as the header comment describes
    double convergence;  ///< meridian convergence, degrees: the angle from grid north to true north, clockwise
    double scale;        ///< point scale k, ups_central_scale at the pole
};

/// Forward projection on the northern (`north`) or southern cap of the
/// position at `latitude` and `longitude` degrees.
PsPoint ps_forward(bool north, double latitude, double longitude);

/// A geographic position with the convergence and the point scale there.
struct PsPosition {
    double latitude;     ///< degrees
    double longitude;    ///< degrees, in [-180, 180]
    double convergence;  ///< degrees, as in PsPoint
    double scale;        ///< point scale k, as in PsPoint
};

/// Reverse projection of the grid position (x, y), metres from the pole,
/// on the northern (`north`) or southern cap.
PsPosition ps_reverse(bool north, double x, double y);

}  // namespace projection
