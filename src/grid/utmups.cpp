// UTM and UPS over the two projections: zone choice, false origins,
// domains, and the hemisphere and band of a grid position. The numbers
// come from projection/; this file adds only the grid's conventions.
#include "grid/utmups.hpp"

#include "grid/utm_zone.hpp"
#include "projection/polar_stereographic.hpp"
#include "projection/transverse_mercator.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace kestrin {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// What a UTM reference may hold, metres: eastings as far as a forced zone
// reaches (40 degrees from the meridian give up to about 5360 km at the
// equator), and the northings of the hemisphere's part of 80S..84N; a
// forced zone 40 degrees from its meridian puts 80S at 860824 m.
constexpr double utm_easting_end = 6000000.0;
constexpr double north_northing_high = 9600000.0;
constexpr double south_northing_low = 800000.0;

// How far beyond its limits a reversed point may lie, degrees: a forced
// zone's edge and the domain's, written with the metre rounded.
constexpr double offset_margin = 0.01;
constexpr double latitude_margin = 0.01;
// How far a UPS easting may lie on the wrong side of the meridians 0 and
// 180 for its band letter, metres: the letter is that of the easting before
// its rounding to the metre.
constexpr double ups_band_margin = 1.0;

// The false northing a reverse takes off, by hemisphere (south, north): a
// hemisphere that changes from point to point is a branch the processor
// cannot predict, so the constant is looked up instead (the compiler turns
// a choice of 0 into a branch); x - 0 is x, -0 included, bit for bit.
constexpr std::array<double, 2> false_northing = {utm_south_false_northing, 0.0};

using grid::band_height;
using grid::utm_band_letters;

bool on_a_cap(double latitude) { return latitude >= utm_north_limit || latitude < utm_south_limit; }

// Into [-180, 180), exactly: a difference of two doubles within a factor
// of two of each other.
double wrap(double degrees) {
    if (degrees >= 180.0) degrees -= 360.0;
    if (degrees < -180.0) degrees += 360.0;
    return degrees;
}

// -0 is southern, as the equator's southern northing of 10000000 m says.
bool northern(double latitude) { return !std::signbit(latitude); }

// The band of a UTM position: that of its latitude (none beyond 80S..84N),
// M for -0.
char band_of(double latitude) {
    if (!(latitude >= utm_south_limit && latitude <= utm_north_limit)) return 0;
    if (latitude == 0.0 && !northern(latitude)) return 'M';
    return utm_band_letters[static_cast<std::size_t>(grid::band_index(latitude))];
}

// normalize_position, inline on the forward's path.
Error normalized(LatLon& position) {
    if (!std::isfinite(position.latitude) || !std::isfinite(position.longitude)) return Error::not_finite;
    if (!(std::fabs(position.latitude) <= 90.0)) return Error::latitude;
    if (!(position.longitude >= -540.0 && position.longitude < 540.0)) return Error::longitude;
    position.longitude = wrap(position.longitude);
    return Error::none;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): latitude, then longitude
Error project_utm(double latitude, double longitude, int zone, Projected& out, Extras extras) {
    const double offset = wrap(longitude - central_meridian(zone));
    if (!(std::fabs(offset) <= max_forced_offset)) return Error::far_from_meridian;
    const projection::TmPoint tm = projection::tm_forward(latitude, offset, extras);
    const bool north = northern(latitude);
    out.point = GridPoint{zone, north, band_of(latitude), tm.x + utm_false_easting,
                          north ? tm.y : tm.y + utm_south_false_northing};
    out.convergence = tm.convergence;
    out.scale = tm.scale;
    if (out.point.easting < 0.0) return Error::easting;
    if (out.point.northing < 0.0) return Error::northing;
    return Error::none;
}

// The UPS domain of a cap, easting and northing alike, ends included: its
// MGRS squares, so that every forward reads back by the reverse and as MGRS
// (whose upper end belongs to the square below).
bool in_ups_range(bool north, double metres) {
    const double reach = north ? grid::ups_north_reach : grid::ups_south_reach;
    return metres >= ups_false_origin - reach && metres <= ups_false_origin + reach;
}

// A point of the domain's edge, read back and projected again, lands up to
// a few nanometres beyond it: within the projection's accuracy on the caps
// (0.01 micrometre) of the edge, a forward is put on it. False beyond, and
// for a NaN.
bool into_ups_range(bool north, double& metres) {
    constexpr double snap = 1e-8;
    const double reach = north ? grid::ups_north_reach : grid::ups_south_reach;
    const double low = ups_false_origin - reach;
    const double high = ups_false_origin + reach;
    if (metres < low && metres >= low - snap) metres = low;
    if (metres > high && metres <= high + snap) metres = high;
    return metres >= low && metres <= high;
}

Error project_ups(double latitude, double longitude, Projected& out, Extras extras) {
    const bool north = northern(latitude);
    const projection::PsPoint ps = projection::ps_forward(north, latitude, longitude);
    double easting = ps.x + ups_false_origin;
    double northing = ps.y + ups_false_origin;
    // Beyond the domain, and NaN at the opposite pole.
    if (!into_ups_range(north, easting) || !into_ups_range(north, northing)) return Error::outside_cap;
    out.point = GridPoint{zone_ups, north, grid::ups_band(north, easting), easting, northing};
    const bool wanted = extras == Extras::convergence_and_scale;
    out.convergence = wanted ? ps.convergence : not_a_number;
    out.scale = wanted ? ps.scale : not_a_number;
    return Error::none;
}

// The latitude range of UTM band letter, degrees; false for no band.
bool band_range(char band, double& south, double& north) {
    const std::size_t index = utm_band_letters.find(band);
    if (index == std::string_view::npos) return false;
    south = utm_south_limit + band_height * static_cast<double>(index);
    north = band == 'X' ? utm_north_limit : south + band_height;
    return true;
}

Error reverse_utm(const GridPoint& point, Geographic& out, Extras extras) {
    if (point.zone < utm_zone_first || point.zone > utm_zone_last) return Error::zone;
    if (!(point.easting >= 0.0 && point.easting <= utm_easting_end)) return Error::easting;
    const double northing = written_northing(point.north, point.northing);
    if (point.north ? !(northing >= 0.0 && northing <= north_northing_high)
                    : !(northing >= south_northing_low && northing <= utm_south_false_northing)) {
        return Error::northing;
    }
    const projection::TmPosition tm = projection::tm_reverse(
        point.easting - utm_false_easting, point.north ? northing : northing - utm_south_false_northing, extras);
    if (!(std::fabs(tm.longitude_offset) <= max_forced_offset + offset_margin)) return Error::far_from_meridian;
    const LatLon p{tm.latitude, wrap(central_meridian(point.zone) + tm.longitude_offset)};
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) return Error::not_finite;
    if (p.latitude > utm_north_limit + latitude_margin || p.latitude < utm_south_limit - latitude_margin)
        return Error::outside_utm;
    if (point.band != 0) {
        double south = 0.0;
        double north = 0.0;
        if (!band_range(point.band, south, north) || (north > 0.0) != point.north) return Error::band;
        if (p.latitude < south - latitude_margin || p.latitude > north + latitude_margin) return Error::band;
    }
    out = Geographic{p, tm.convergence, tm.scale};
    return Error::none;
}

Error reverse_ups(const GridPoint& point, Geographic& out, Extras extras) {
    if (!in_ups_range(point.north, point.easting)) return Error::easting;
    if (!in_ups_range(point.north, point.northing)) return Error::northing;
    if (point.band != 0) {
        const bool west = point.band == 'A' || point.band == 'Y';
        const bool north = point.band == 'Y' || point.band == 'Z';
        if ((!west && point.band != 'B' && !north) || north != point.north) return Error::band;
        if (west ? !(point.easting < ups_false_origin + ups_band_margin)
                 : !(point.easting >= ups_false_origin - ups_band_margin)) {
            return Error::band;
        }
    }
    const Geographic g = grid::grid_to_geographic(point, extras);
    if (!std::isfinite(g.position.latitude) || !std::isfinite(g.position.longitude)) return Error::not_finite;
    out = g;
    return Error::none;
}

}  // namespace

Error normalize_position(LatLon& position) noexcept { return normalized(position); }

Error standard_zone(double latitude, double longitude, int& zone) noexcept {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return Error::not_finite;
    if (!(std::fabs(latitude) <= 90.0)) return Error::latitude;
    zone = grid::standard_zone(latitude, longitude);
    return Error::none;
}

Error utmups_forward(double latitude, double longitude, Zone choice, Projected& out, Extras extras) noexcept {
    int zone = choice.number;
    LatLon p{latitude, longitude};
    if (const Error e = normalized(p); e != Error::none) return e;
    if (zone == zone_standard) {
        zone = grid::standard_zone(p.latitude, p.longitude);
    } else if (zone != zone_ups) {
        if (zone < utm_zone_first || zone > utm_zone_last) return Error::zone;
        if (on_a_cap(p.latitude)) return Error::forced_zone_on_cap;
    }
    return zone == zone_ups ? project_ups(p.latitude, p.longitude, out, extras)
                            : project_utm(p.latitude, p.longitude, zone, out, extras);
}

Error utm_forward(double latitude, double longitude, Zone choice, Projected& out, Extras extras) noexcept {
    const int zone = choice.number;
    LatLon p{latitude, longitude};
    if (const Error e = normalized(p); e != Error::none) return e;
    if (zone < utm_zone_first || zone > utm_zone_last) return Error::zone;
    return project_utm(p.latitude, p.longitude, zone, out, extras);
}

Error utmups_reverse(const GridPoint& point, Geographic& out, Extras extras) noexcept {
    return point.zone == zone_ups ? reverse_ups(point, out, extras) : reverse_utm(point, out, extras);
}

Error distortion(double latitude, double longitude, Zone zone, Distortion& out) noexcept {
    Projected p{};
    const Error e = utmups_forward(latitude, longitude, zone, p, Extras::convergence_and_scale);
    if (e == Error::none || e == Error::easting || e == Error::northing) {
        out = Distortion{p.scale, (p.scale - 1.0) * 1000000.0, p.convergence};
    }
    return e;
}

}  // namespace kestrin

namespace kestrin::grid {

kestrin::Geographic grid_to_geographic(const kestrin::GridPoint& point, kestrin::Extras extras) {
    using namespace kestrin;
    if (point.zone == zone_ups) {
        const projection::PsPosition ps =
            projection::ps_reverse(point.north, point.easting - ups_false_origin, point.northing - ups_false_origin);
        const bool wanted = extras == Extras::convergence_and_scale;
        return Geographic{
            {ps.latitude, ps.longitude}, wanted ? ps.convergence : not_a_number, wanted ? ps.scale : not_a_number};
    }
    const projection::TmPosition tm = projection::tm_reverse(
        point.easting - utm_false_easting, point.northing - false_northing[point.north ? 1 : 0], extras);
    return Geographic{
        {tm.latitude, wrap(central_meridian(point.zone) + tm.longitude_offset)}, tm.convergence, tm.scale};
}

}  // namespace kestrin::grid
