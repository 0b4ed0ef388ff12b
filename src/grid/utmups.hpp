// The UTM/UPS layer's pieces that the rest of the core shares with it; what
// the layer promises is in kestrin/utmups.hpp, implemented in utmups.cpp.
#pragma once

#include "kestrin/utmups.hpp"

namespace kestrin::grid {

/// The reach of a cap's UPS references from the pole, metres, easting and
/// northing alike: that of its MGRS squares (13..26 north, 8..31 south).
inline constexpr double ups_north_reach = 700000.0;
inline constexpr double ups_south_reach = 1200000.0;

/// The UPS band letter of a cap and an easting: A or Y west of the
/// meridians 0 and 180 (below 2000000 m), B or Z from them on.
constexpr char ups_band(bool north, double easting) {
    const bool east = easting >= kestrin::ups_false_origin;
    return north ? (east ? 'Z' : 'Y') : (east ? 'B' : 'A');
}

/// The geographic position of a grid position with no domain checked: the
/// transverse Mercator of its UTM zone (longitude brought into
/// [-180, 180)), or the polar stereographic of its cap (longitude in
/// [-180, 180], 0 at the pole). NaN where the projection has no value.
kestrin::Geographic grid_to_geographic(const kestrin::GridPoint& point, kestrin::Extras extras);

}  // namespace kestrin::grid
