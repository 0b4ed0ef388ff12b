/// \file
/// UTM and UPS on WGS 84: the standard zones, the false origins, the domains
/// of eastings and northings, both ways between a geographic position and a
/// grid position, with the meridian convergence and the point scale.
///
/// \verbatim
///   45.8326, 6.8652   ->  32T 334200.8 5077664.6   (zone 32, band T, north)
///   90, 0             ->  Z 2000000 2000000        (the north pole, UPS)
///   87, 30            ->  Z 2166572.2 1711488.4    (the northern cap, east of the meridian 0)
///   -85, -60          ->  A 1518959.8 2277728.7    (the southern cap, west of it)
/// \endverbatim
///
/// The caps: UPS from 84N (included) and south of 80S, as the standard zone
/// has it; a forced UTM zone there is Error::forced_zone_on_cap, and a
/// forced UPS reaches beyond the caps, as utmups_forward says.
///
/// \code
/// kestrin::Projected p{};
/// if (const kestrin::Error e = kestrin::utmups_forward(87.0, 30.0, kestrin::Zone::standard(), p);
///     e != kestrin::Error::none) {
///     return e;
/// }
/// // p.point: zone 0 (UPS), north, band 'Z', easting 2166572.2.., northing 1711488.4..
/// const auto back = kestrin::utmups_reverse(p.point);  // Result<Geographic>: 87, 30
/// \endcode
///
/// Sources: NGA.SIG.0012 (UTM and UPS, the zones, bands and the Norway and
/// Svalbard exceptions); the transverse Mercator by Krueger's series (1912)
/// to the sixth power of the third flattening, as in Karney (2011),
/// "Transverse Mercator with an accuracy of a few nanometers"; UPS by the
/// polar stereographic projection with scale 0.994 at the pole.
///
/// Accuracy, against GeographicLib's TransverseMercatorExact and
/// PolarStereographic (the fixtures of tests/data): eastings and northings
/// within 0.1 micrometre for every latitude and up to 40 degrees from the
/// central meridian (within 6.5 nm found), the reverse position within
/// 0.1 micrometre on the ground; convergence within 1e-11 degrees, scale
/// within 1e-13. On the caps: within 0.01 micrometre, 1e-12 degrees, 1e-14.
///
/// Units: degrees and metres. Latitude before longitude everywhere.
#pragma once

#include "kestrin/constants.hpp"
#include "kestrin/error.hpp"
#include "kestrin/export.hpp"

#include <string_view>

namespace kestrin {

/// A geographic position on WGS 84, degrees, north and east positive.
struct LatLon {
    double latitude;   ///< degrees, north positive
    double longitude;  ///< degrees, east positive
};

///@{
/// Zone choices: the standard zone of the position (UTM with the Norway and
/// Svalbard exceptions between 80S and 84N, UPS on the caps), UPS, or a
/// UTM zone 1..60 forced.
inline constexpr int zone_standard = -1;
inline constexpr int zone_ups = 0;
inline constexpr int utm_zone_first = 1;
inline constexpr int utm_zone_last = 60;
///@}

/// A zone choice as the forward functions take it, always just after the
/// position: zone_standard, zone_ups or a UTM zone 1..60 (other numbers are
/// Error::zone). Made explicitly, so that no other number (a precision, a
/// count) passes for one.
struct Zone {
    int number;  ///< zone_standard, zone_ups or 1..60

    /// The choice of zone `n`.
    constexpr explicit Zone(int n) noexcept : number(n) {}
    /// The standard zone of each position.
    static constexpr Zone standard() noexcept { return Zone{zone_standard}; }
    /// UPS, forced.
    static constexpr Zone ups() noexcept { return Zone{zone_ups}; }
};

/// The UTM latitude band letters, south to north, 8 degrees each from 80S
/// (X 12 degrees); no I, no O.
inline constexpr std::string_view utm_band_letters = "CDEFGHJKLMNPQRSTUVWX";
/// The polar bands of UPS: A and B south, Y and Z north, each the side of
/// the pole west (A, Y) or east (B, Z) of the meridians 0 and 180.
inline constexpr std::string_view ups_band_letters = "ABYZ";

///@{
/// The UTM domain in latitude: 80S belongs to UTM, 84N to the northern cap.
inline constexpr double utm_south_limit = -80.0;
inline constexpr double utm_north_limit = 84.0;
///@}
/// The farthest a position may lie from the central meridian of a forced
/// zone, degrees of longitude: the accuracy above holds up to there.
inline constexpr double max_forced_offset = 40.0;

/// A position on the grid of one zone.
struct GridPoint {
    int zone;         ///< 1..60 for UTM, zone_ups (0) for UPS
    bool north;       ///< the hemisphere, whose false northing `northing` includes
    char band;        ///< the MGRS band letter: C..X in UTM, A, B (south) or Y, Z (north) in UPS;
                      ///< 0 where none is known (the reverse then checks none)
    double easting;   ///< metres, false easting included (500000 m UTM, 2000000 m UPS)
    double northing;  ///< metres, false northing included (10000000 m in the UTM south, 2000000 m UPS)
};

/// A grid position with the convergence and the scale at the point.
struct Projected {
    GridPoint point;     ///< the grid position
    double convergence;  ///< degrees, the bearing of grid north clockwise from true north; NaN without Extras
    double scale;        ///< point scale factor k; NaN without Extras
};

/// A geographic position with the convergence and the scale at the point.
struct Geographic {
    LatLon position;     ///< latitude in [-90, 90], longitude in [-180, 180) (UPS: [-180, 180])
    double convergence;  ///< degrees, as in Projected; NaN without Extras
    double scale;        ///< point scale factor k; NaN without Extras
};

/// Checks a position and brings its longitude into [-180, 180), exactly:
/// Error::not_finite for a NaN or infinite value, Error::latitude beyond
/// [-90, 90], Error::longitude outside [-540, 540). Every forward function
/// starts with this.
[[nodiscard]] KESTRIN_API Error normalize_position(LatLon& position) noexcept;

/// The standard zone of a position: zone_ups from 84N (included) and south
/// of 80S (latitudes up to +-90); otherwise 1..60 from the longitude
/// wrapped into [-180, 180), with the Norway exception (56N..64N,
/// 3E..12E is 32) and the Svalbard one (72N..84N, 0E..42E: 31, 33, 35, 37).
/// Error::not_finite for a NaN or infinite value, Error::latitude beyond 90.
[[nodiscard]] KESTRIN_API Error standard_zone(double latitude, double longitude, int& zone) noexcept;

/// standard_zone, the zone returned.
inline Result<int> standard_zone(double latitude, double longitude) noexcept {
    Result<int> r;
    r.error = standard_zone(latitude, longitude, r.value);
    return r;
}

/// The UTM band letter of a latitude, C..X, 8 degrees each from 80S, X
/// running from 72N to 84N; a boundary belongs to the band north of it and
/// 84N itself to X. 0 outside [-80, 84] and for a NaN.
KESTRIN_API char utm_band(double latitude) noexcept;

/// The central meridian of UTM zone 1..60, degrees: 6 zone - 183.
constexpr double central_meridian(int zone) noexcept { return 6.0 * zone - 183.0; }

/// Forward: the grid position of (latitude, longitude) in the zone chosen
/// by `zone` (Zone::standard(), Zone::ups(), or Zone{1..60}).
/// - latitude in [-90, 90], longitude in [-540, 540) (brought into [-180, 180)).
/// - The hemisphere is that of the latitude's sign: 0 is north, -0 south
///   (the equator at northing 10000000 m, band M), as GeographicLib's
///   UTMUPS has it. The band is that of the latitude (UTM, its whole degree
///   decides) or of the easting's side of the pole (UPS: A, Y west of
///   2000000 m, B, Z from it on).
/// - A forced UTM zone: within max_forced_offset of its meridian, and not
///   on a cap (Error::forced_zone_on_cap).
/// - UPS, forced or standard, is the grid of the position's own cap
///   (hemisphere) over the cap's MGRS squares: easting and northing both
///   within 1300000..2700000 m north, 800000..3200000 m south, ends
///   included (down to about 81.1N and 74.8S at the corners, 83.7N and
///   79.2S on the meridians 0, 90, 180 and 270). Every point forward there
///   reads back by utmups_reverse and as MGRS; a coordinate within 0.01
///   micrometre (the accuracy) beyond an edge is put on it, so that what
///   utmups_reverse gives there projects again. Beyond: Error::outside_cap
///   (a forced UPS only: the standard caps lie within).
/// - UTM eastings below 0 (a forced zone far west of the point) give
///   Error::easting, northings below 0 Error::northing; `out` is written
///   all the same, for the scale and the convergence, which exist there.
/// On any other error `out` is unspecified.
[[nodiscard]] KESTRIN_API Error utmups_forward(double latitude, double longitude, Zone zone, Projected& out,
                                               Extras extras = Extras::none) noexcept;

/// utmups_forward, the grid position returned (written, as there, on
/// Error::easting and Error::northing).
inline Result<Projected> utmups_forward(double latitude, double longitude, Zone zone,
                                        Extras extras = Extras::none) noexcept {
    Result<Projected> r;
    r.error = utmups_forward(latitude, longitude, zone, r.value, extras);
    return r;
}

/// Forward in UTM zone 1..60 whatever the latitude, the caps included, as
/// utmups_forward with that zone forced but without Error::forced_zone_on_cap:
/// for holding a position against a UTM reference written beside it.
/// The band is 0 beyond 80S..84N.
[[nodiscard]] KESTRIN_API Error utm_forward(double latitude, double longitude, Zone zone, Projected& out,
                                            Extras extras = Extras::none) noexcept;

/// Reverse: the geographic position of a grid position.
/// - UTM (zone 1..60): easting in [0, 6000000] m (as far as a forced zone
///   reaches, whose eastings from 0 are written); northing in [0, 9600000]
///   north, [800000, 10000000] south (a southern 0 stands for the equator,
///   as written_northing says; a NaN northing is Error::northing);
///   the point within max_forced_offset of the meridian (plus 0.01 degree,
///   for a forced zone's edge rounded to the metre) and within 80S..84N
///   (plus 0.01 degree).
/// - UPS (zone 0): easting and northing within the cap's MGRS range,
///   1300000..2700000 m north, 800000..3200000 m south, ends included:
///   the domain of utmups_forward's UPS (Error::easting, Error::northing
///   beyond), whatever the latitude there.
/// - A band letter, when given, must be of the point's hemisphere and hold
///   the point within 0.01 degree of latitude (UTM), or name the easting's
///   side of the pole within 1 m (UPS); Error::band otherwise.
/// - The longitude comes back in [-180, 180) in UTM, [-180, 180] in UPS (a
///   point on the meridian 180 below the north pole keeps 180).
/// On an error `out` is unspecified.
[[nodiscard]] KESTRIN_API Error utmups_reverse(const GridPoint& point, Geographic& out,
                                               Extras extras = Extras::none) noexcept;

/// utmups_reverse, the position returned.
inline Result<Geographic> utmups_reverse(const GridPoint& point, Extras extras = Extras::none) noexcept {
    Result<Geographic> r;
    r.error = utmups_reverse(point, r.value, extras);
    return r;
}

/// A UTM northing as written, in its hemisphere: a southern 0 stands for
/// the equator (10000000 m), as a grid without false northing (the
/// dialogue's) writes it; a southern northing means nothing else below
/// 800000 m. Other values unchanged.
constexpr double written_northing(bool north, double northing) noexcept {
    return !north && northing == 0.0 ? utm_south_false_northing : northing;
}

/// A UTM northing carried from one hemisphere's false northing to the
/// other's: 10000000 m added or taken away; unchanged when the two agree.
constexpr double carry_northing(double northing, bool from_north, bool to_north) noexcept {
    return from_north == to_north ? northing
           : from_north           ? northing + utm_south_false_northing
                                  : northing - utm_south_false_northing;
}

/// The distortion of the projection at a point: the linear scale and its
/// difference from 1 in millimetres per kilometre, with the convergence.
struct Distortion {
    double scale;        ///< point scale factor k
    double mm_per_km;    ///< (k - 1) * 1e6: -400 on a UTM central meridian
    double convergence;  ///< degrees, the bearing of grid north clockwise from true north
};

/// The distortion at (latitude, longitude) in the zone chosen by `zone`, as
/// utmups_forward takes it, with the same errors (and, as there, `out`
/// written on Error::easting and Error::northing).
[[nodiscard]] KESTRIN_API Error distortion(double latitude, double longitude, Zone zone, Distortion& out) noexcept;

/// distortion, the distortion returned (written, as there, on
/// Error::easting and Error::northing).
inline Result<Distortion> distortion(double latitude, double longitude, Zone zone) noexcept {
    Result<Distortion> r;
    r.error = distortion(latitude, longitude, zone, r.value);
    return r;
}

}  // namespace kestrin
