#include "grid/utm_zone.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kestrin::grid {

namespace {

using kestrin::utm_north_limit;
using kestrin::utm_south_limit;
constexpr int band_v = 17;  // 56..64N
constexpr int band_x = 19;  // 72..84N
constexpr int zone_width = 6;

}  // namespace

int standard_zone(double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return invalid_zone;
    if (!(latitude >= utm_south_limit && latitude < utm_north_limit)) return ups_zone;
    // remainder is exact, so only 180 itself needs folding: [-180, 180).
    // Most longitudes are there already, and need neither.
    const double wrapped = longitude >= -180.0 && longitude < 180.0 ? longitude : std::remainder(longitude, 360.0);
    int degree = static_cast<int>(std::floor(wrapped));
    if (degree == 180) degree = -180;
    int zone = (degree + 186) / zone_width;
    const int band = band_index(latitude);
    if (band == band_v && zone == 31 && degree >= 3) {
        zone = 32;  // the south-west coast of Norway
    } else if (band == band_x && degree >= 0 && degree < 42) {
        zone = 2 * ((degree + 183) / (2 * zone_width)) + 1;  // Svalbard: 31, 33, 35, 37 only, 12 degrees wide
    }
    return zone;
}

}  // namespace kestrin::grid

char kestrin::utm_band(double latitude) noexcept {
    if (!(latitude >= utm_south_limit && latitude <= utm_north_limit)) return 0;
    return grid::utm_band_letters[static_cast<std::size_t>(grid::band_index(latitude))];
}
