/// \file
/// Lengths on the WGS 84 ellipsoid.
#pragma once

#include "kestrin/export.hpp"

namespace kestrin {

/// The ground length of one degree at a latitude, in metres.
struct DegreeLengths {
    double meridian;  ///< a degree of latitude, along the meridian: M pi / 180
    double parallel;  ///< a degree of longitude, along the parallel: N cos(latitude) pi / 180
};

/// The lengths of a degree at `latitude` (degrees, -90..90) on WGS 84,
/// from the radii of curvature M = a (1 - e^2) / W^3 and N = a / W, with
/// W = sqrt(1 - e^2 sin^2 latitude): 110574.3 m and 111319.5 m at the
/// equator, 111693.9 m and 0 at the poles. Relative accuracy a few units in
/// the last place, the same bits on every system (the core's own sine and
/// cosine); a NaN latitude gives NaNs.
KESTRIN_API DegreeLengths degree_lengths(double latitude) noexcept;

}  // namespace kestrin
