// The dialogue's conversion: the range check that ends the run, then the
// pure UTM projection of its conventions (projection/utm.hpp).
#pragma once

#include "console/console.hpp"
#include "projection/utm.hpp"

namespace dialogue {

/// Converts the position (longitude first, in the dialogue's own order; the
/// core takes the latitude first). A latitude above 84 degrees
/// (positive infinity included) ends the run with " Trop au Nord ", one
/// below -80 degrees with " Trop au Sud ", whatever the longitude; 84 and
/// -80 themselves convert.
///
/// Positions whose values do not exist are converted, not refused: a
/// latitude that is not a number has no band and no easting, northing or
/// scale; a longitude that is not finite, or whose zone arithmetic does not
/// fit 32 bits (beyond about 1.29e10 degrees), has no zone and no easting,
/// northing or scale either.
kestrin::projection::UtmResult CALC_KESTRIN(console::Console& console, double longitude, double latitude);

}  // namespace dialogue
