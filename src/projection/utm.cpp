// Redfearn's series, evaluated in one fixed order. Every product, quotient
// and sum below is written the way it must be computed: do not merge
// constants, reorder terms or replace a chain link by a closed form, since
// that changes the last bits and, through rounding, printed digits.
#include "projection/utm.hpp"

#include "kestrin/constants.hpp"
#include "projection/elementary.hpp"
#include "projection/wgs84.hpp"

#include <cmath>
#include <limits>
#include <optional>

namespace kestrin::projection {

namespace {

// WGS 84 (the dialogue's own e^2 and e'^2, whose last bits its digits
// depend on) and the UTM system.
using ellipsoid::radians_per_degree;
using ellipsoid::semi_major_axis;
constexpr double eccentricity_squared = ellipsoid::dialogue_eccentricity_squared;
constexpr double second_eccentricity_squared = ellipsoid::dialogue_second_eccentricity_squared;
constexpr double central_scale = kestrin::utm_central_scale;  // k0
constexpr double false_easting = kestrin::utm_false_easting;  // metres

constexpr double zone_width = 6.0;           // degrees
constexpr double half_zone_width = 3.0;      // degrees
constexpr std::int32_t zone_offset = 31;     // zone of 0 <= longitude < 6
constexpr std::int32_t zone_west_of_0 = 30;  // ends at 0: zone - 30 counts the zones from there

constexpr double band_factor = 0.125;     // one band per 8 degrees
constexpr std::int32_t band_offset = 11;  // band of 0 <= latitude < 8 (N)
constexpr double last_band_start = 72.0;  // X runs from here to the northern limit
constexpr std::int32_t last_band = 20;

// Meridian arc of WGS 84 in metres: the coefficients of phi and of the
// sines of its multiples.
constexpr double arc_phi = 6367449.145823416;
constexpr double arc_sin2 = 16038.508662975926;
constexpr double arc_sin4 = 16.83261326314994;
constexpr double arc_sin6 = 0.021984404062574705;
constexpr double arc_sin8 = 3.1148371055722146e-05;

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The integer value of `whole` (a result of floor) when it lies in
// [INT32_MIN, high]; nothing for a value beyond, an infinity or a NaN
// (every comparison with NaN is false), so the conversion never overflows.
std::optional<std::int32_t> to_int32(double whole, std::int32_t high = std::numeric_limits<std::int32_t>::max()) {
    if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) && whole <= static_cast<double>(high)) {
        return static_cast<std::int32_t>(whole);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> zone_of(double longitude) {
    const std::optional<std::int32_t> zones_east_of_0 =
        to_int32(std::floor(longitude / zone_width), std::numeric_limits<std::int32_t>::max() - zone_offset);
    if (!zones_east_of_0) {
        return std::nullopt;
    }
    return *zones_east_of_0 + zone_offset;
}

std::optional<std::int32_t> band_of(double latitude) {
    if (latitude >= last_band_start) {
        return last_band;
    }
    const std::optional<std::int32_t> bands_north_of_0 = to_int32(std::floor(latitude * band_factor));
    if (!bands_north_of_0) {
        return std::nullopt;
    }
    return *bands_north_of_0 + band_offset;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): latitude, then longitude
Projected redfearn_forward(double latitude, double longitude, std::int32_t zone) {
    const double central_meridian =
        static_cast<double>(std::int64_t{zone} - zone_west_of_0) * zone_width - half_zone_width;
    const double phi = latitude * radians_per_degree;
    const double c = elementary::cos(phi);
    const double s = elementary::sin(phi);
    const double t = elementary::tan(phi);
    const double t2 = t * t;
    const double c2 = c * c;
    const double s2 = s * s;
    const double eta2 = second_eccentricity_squared * c2;
    const double nu = semi_major_axis / std::sqrt(1.0 - eccentricity_squared * s2);
    const double arc = CALC_S1(phi);

    // Leading factors: each link is the previous link times c^2, divided.
    const double e1 = nu * c * central_scale;
    const double e3_factor = e1 * c2 / 6.0;
    const double e5_factor = e3_factor * c2 / 20.0;
    const double e7_factor = e5_factor * c2 / 42.0;

    const double n0 = central_scale * arc;
    const double n2 = central_scale * nu * s * c * 0.5;
    const double n4_factor = n2 * c2 / 12.0;
    const double n6_factor = n4_factor * c2 / 30.0;
    const double n8_factor = n6_factor * c2 / 56.0;

    const double k2_factor = c2 * 0.5;
    const double k4_factor = k2_factor * c2 / 12.0;
    const double k6 = k4_factor * c2 / 30.0;

    const double e3 = e3_factor * ((1.0 - t2) + eta2);
    const double e5 = e5_factor * (((((4.0 * eta2 + 13.0) * eta2 + 14.0) * eta2 + 5.0) + t2 * t2) -
                                   t2 * (((24.0 * eta2 + 64.0) * eta2 + 58.0) * eta2 + 18.0));
    const double e7 = e7_factor * (((-t2 + 179.0) * t2 - 479.0) * t2 + 61.0);

    const double n4 = n4_factor * (((4.0 * eta2 + 9.0) * eta2 + 5.0) - t2);
    const double n6 = n6_factor * (((((88.0 * eta2 + 324.0) * eta2 + 445.0) * eta2 + 270.0) * eta2 + 61.0) + t2 * t2 -
                                   t2 * ((((192.0 * eta2 + 600.0) * eta2 + 680.0) * eta2 + 330.0) * eta2 + 58.0));
    const double n8 = n8_factor * (((-t2 + 543.0) * t2 - 3111.0) * t2 + 1385.0);

    const double k2 = k2_factor * (eta2 + 1.0);
    const double k4 = k4_factor * ((((4.0 * eta2 + 13.0) * eta2 + 14.0) * eta2 + 5.0) -
                                   t2 * (((24.0 * eta2 + 48.0) * eta2 + 28.0) * eta2 + 4.0));

    const double l = (longitude - central_meridian) * radians_per_degree;
    const double l2 = l * l;

    Projected result{};
    result.easting = (((e7 * l2 + e5) * l2 + e3) * l2 + e1) * l + false_easting;
    result.northing = (((n8 * l2 + n6) * l2 + n4) * l2 + n2) * l2 + n0;
    result.scale_factor = central_scale * (((k6 * l2 + k4) * l2 + k2) * l2 + 1.0);
    return result;
}

UtmResult dialogue_utm(double latitude, double longitude) {
    const std::optional<std::int32_t> zone = zone_of(longitude);
    const std::optional<std::int32_t> band = band_of(latitude);
    UtmResult result{not_a_number, not_a_number, not_a_number, zone.value_or(no_index), band.value_or(no_index)};
    if (!zone || !band) {
        return result;
    }
    const Projected projected = redfearn_forward(latitude, longitude, *zone);
    result.easting = projected.easting;
    result.northing = projected.northing;
    result.scale_factor = projected.scale_factor;
    return result;
}

double CALC_S1(double phi) {
    // From the smallest term up, starting from 0.
    double arc = 0.0;
    arc += arc_sin8 * elementary::sin(8.0 * phi);
    arc -= arc_sin6 * elementary::sin(6.0 * phi);
    arc += arc_sin4 * elementary::sin(4.0 * phi);
    arc -= arc_sin2 * elementary::sin(2.0 * phi);
    arc += arc_phi * phi;
    return arc;
}

}  // namespace kestrin::projection
