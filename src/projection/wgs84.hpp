// The WGS 84 ellipsoid, once for the whole core: its axis and flattening,
// the eccentricities the projections take, and the degree.
#pragma once

#include "kestrin/constants.hpp"

namespace kestrin::projection::ellipsoid {

inline constexpr double semi_major_axis = kestrin::wgs84_semi_major_axis;  // a, metres
inline constexpr double flattening = kestrin::wgs84_flattening;
inline constexpr double third_flattening = flattening / (2.0 - flattening);  // n
/// e^2 = f (2 - f), computed in double from f: Krueger's transverse
/// Mercator and the polar stereographic take it (their series are in n).
inline constexpr double eccentricity_squared = flattening * (2.0 - flattening);

/// The dialogue's e^2 and e'^2 = e^2 / (1 - e^2), written out as its
/// Redfearn series has always had them. Its printed digits depend on their
/// last bits (a northing near a half rounds by them): e^2 is one unit in
/// the last place below f (2 - f) as computed above, e'^2 one above what
/// that e^2 gives. Never derive them.
inline constexpr double dialogue_eccentricity_squared = 0.006694379990141316;
inline constexpr double dialogue_second_eccentricity_squared = 0.006739496742276435;

inline constexpr double radians_per_degree = 0.017453292519943295;
inline constexpr double degrees_per_radian = 57.295779513082323;

}  // namespace kestrin::projection::ellipsoid
