// The UTM forward projection of WGS 84: Redfearn's series of the transverse
// Mercator, to the eighth power of the longitude difference for the
// northing, the seventh for the easting and the sixth for the point scale.
//
// Units: degrees at the interface, radians only inside; metres out.
// Argument order: latitude first, then longitude.
//
// Zones are 6 degrees wide and numbered from the longitude alone (no
// Norway or Svalbard exceptions): zone = floor(longitude / 6) + 31, so
// 1..60 for -180 <= longitude < 180 and 61 at 180. The central meridian
// has scale 0.9996 and easting 500000 m. No false northing is ever added:
// the northing is negative south of the equator.
//
// The dialogue's CALC_KESTRIN adds the range check that ends its run; this
// header is pure, numbers in and numbers out.
//
// Accuracy: against the exact transverse Mercator of WGS 84 the easting and
// the northing are within 0.01 mm in every zone from -80 to 84 degrees of
// latitude, the scale factor within 1e-8. Largest errors measured on the
// 5079 positions of tests/data/accuracy.tsv (GeographicLib's
// TransverseMercatorExact): easting 3.2e-6 m and scale 1.8e-9, both on a
// western zone edge at the equator; northing 9.8e-8 m, on a western zone
// edge at 22 degrees south. The easting error grows with the distance from
// the central meridian and is largest where the zone is widest.
//
// The operation order below is part of the output: every constant, chain,
// nested polynomial and sum is evaluated in the one order the code gives,
// so results agree to the last bit on every platform: floor and sqrt are
// exact, and sin, cos and tan are the core's own (elementary.hpp).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace kestrin::projection {

/// A zone number or band index that does not exist.
inline constexpr std::int32_t no_index = std::numeric_limits<std::int32_t>::min();

/// Easting, northing and point scale of a position about one zone's
/// central meridian.
struct Projected {
    double easting;       ///< metres, false easting (500000) included
    double northing;      ///< metres from the equator (scaled), negative south of it
    double scale_factor;  ///< point scale k, exactly 0.9996 on the central meridian
};

/// The UTM coordinates of one position.
struct UtmResult {
    double easting;       ///< metres, false easting included; NaN when it does not exist
    double northing;      ///< metres from the equator (scaled), negative south of it; NaN when it does not exist
    double scale_factor;  ///< point scale k, 0.9996 on the central meridian; NaN when it does not exist
    std::int32_t zone;    ///< 1..61 within -180..180; other values beyond; no_index when there is none
    std::int32_t band;    ///< 1 (C, -80..-72) .. 20 (X, 72..84); no_index for a latitude that is not a number
};

/// floor(longitude / 6) + 31: 1..60 for -180 <= longitude < 180, 61 at 180.
/// Nothing for a longitude that is not finite or whose zone (or zone - 30)
/// does not fit 32 bits (beyond about 1.29e10 degrees).
std::optional<std::int32_t> zone_of(double longitude);

/// 20 (X) from 72 degrees up, else floor(latitude / 8) + 11, so 1 (C) for
/// -80..-72 and 11 (N) for 0..8; nothing for a latitude that is not a number.
/// No range is checked.
std::optional<std::int32_t> band_of(double latitude);

/// Redfearn's series about the central meridian of `zone` (6 * zone - 183
/// degrees), whatever zone the longitude lies in. Pure: no range is checked,
/// nothing is written. A latitude that is not a number, or a longitude that
/// is not finite, gives NaN results.
Projected redfearn_forward(double latitude, double longitude, std::int32_t zone);

/// The whole conversion of the dialogue's conventions, without its range
/// check: zone from the longitude alone, band from the latitude, then
/// redfearn_forward. A missing zone or band gives no_index and NaN results.
UtmResult dialogue_utm(double latitude, double longitude);

/// Length in metres of the WGS 84 meridian arc from the equator to the
/// latitude `phi` in radians, unscaled; odd in phi. CALC_S1(pi/4) is
/// 4984944.378 m.
double CALC_S1(double phi);

}  // namespace kestrin::projection
