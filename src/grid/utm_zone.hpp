// The standard UTM and UPS zones of a position and the latitude bands of
// UTM, as standard UTM and MGRS assign them.
#pragma once

#include "kestrin/utmups.hpp"

#include <string_view>

namespace kestrin::grid {

/// The zone number of the polar caps (UPS).
inline constexpr int ups_zone = 0;
/// The zone of a position that has none: a latitude or longitude that is
/// not finite.
inline constexpr int invalid_zone = -1;
/// The UTM zones are numbered 1 .. utm_zone_count.
inline constexpr int utm_zone_count = 60;

/// The standard zone of a position, in degrees.
/// - ups_zone north of 84N (84 itself included) and south of 80S (-80 itself
///   is UTM); latitudes beyond +-90 count as the caps too.
/// - Otherwise 1..60 from the whole degree of the longitude, wrapped to
///   [-180, 180) (180 is zone 1, -0.5 zone 30), with the exceptions:
///   - Norway, 56N <= lat < 64N: 3E <= lon < 12E is zone 32;
///   - Svalbard, 72N <= lat < 84N, 0E <= lon < 42E: zones 31 (0..9E),
///     33 (9..21E), 35 (21..33E), 37 (33..42E); no 32, 34, 36 there.
/// - invalid_zone for a NaN or infinite latitude or longitude.
int standard_zone(double latitude, double longitude);

/// kestrin::utm_band, the band letter of a latitude, is defined beside
/// standard_zone.
using kestrin::utm_band;

/// The UTM latitude band letters, C..X (the API's).
using kestrin::utm_band_letters;
/// The height of a band, degrees, and where X, the last, begins.
inline constexpr double band_height = 8.0;
inline constexpr double last_band_start = 72.0;

/// The band index 0..19 (C..X, into utm_band_letters) of a latitude, as
/// standard UTM and MGRS give it: from its whole degree, 8 degrees a band
/// from 80S; everything south of 80S is C, everything from 72N X (84N and
/// beyond included). A NaN gives 0: callers that can meet one check first.
inline int band_index(double latitude) {
    if (!(latitude >= kestrin::utm_south_limit)) return 0;
    if (latitude >= last_band_start) return static_cast<int>(utm_band_letters.size()) - 1;
    // The whole degree first: adding 80 to the latitude could round it up
    // to the next degree.
    int whole = static_cast<int>(latitude);
    if (whole > latitude) --whole;
    return (whole - static_cast<int>(kestrin::utm_south_limit)) / static_cast<int>(band_height);
}

}  // namespace kestrin::grid
