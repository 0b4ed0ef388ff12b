// A line's point: its first reference read into a position (the MGRS
// cell's point by mgrs_grid_point), the others held against it within the
// roundings of their digits; then its place in the run's zone.
#include "coords/point.hpp"

#include "coords/format.hpp"
#include "coords/precision.hpp"
#include "kestrin/dialogue.hpp"
#include "kestrin/ellipsoid.hpp"
#include "kestrin/mgrs.hpp"

#include <algorithm>
#include <cmath>

namespace kestrin::coords {

// The largest metres the UTM/UPS text form writes.
constexpr double metres_end = 99999999.0;

namespace {

// How far apart the references of one line may be, metres: two roundings
// to the metre.
constexpr double agreement = 1.5;

// The grid position of a position in a UTM or UPS zone, for holding it
// against a reference: no cap refused (a UTM reference may be written a
// little north of 84N), and an easting below 0 is a number like any other.
bool project_in(const LatLon& p, int zone, GridPoint& out) {
    Projected f{};
    const Error e = zone == zone_ups ? utmups_forward(p.latitude, p.longitude, zone, f)
                                     : utm_forward(p.latitude, p.longitude, zone, f);
    out = f.point;
    return e == Error::none || e == Error::easting || e == Error::northing;
}

// Whether the point lies on the UTM or UPS reference, within `tolerance`
// metres.
bool agrees_with_utm(const LatLon& p, const UtmReference& utm, double tolerance) {
    if (utm.zone == zone_ups && (p.latitude > 0.0) != utm.north) return false;
    GridPoint f{};
    if ((utm.zone != zone_ups && (utm.zone < utm_zone_first || utm.zone > utm_zone_last)) ||
        !project_in(p, utm.zone, f)) {
        return false;
    }
    const double northing = carry_northing(f.northing, f.north, utm.north);
    if (!(std::fabs(f.easting - utm.easting) <= tolerance)) return false;
    return std::isnan(utm.northing) || std::fabs(northing - written_northing(utm.north, utm.northing)) <= tolerance;
}

// Whether the point lies in the MGRS cell, within `tolerance` metres.
bool agrees_with_mgrs(const LatLon& p, const Mgrs& mgrs, double tolerance) {
    if (mgrs.precision == mgrs_grid_zone_only) {
        // The grid zone alone: the point's own in that zone, or, within the
        // tolerance, that of a point beside it (a latitude rounded to whole
        // degrees may lie across a band's edge).
        const int zone = mgrs.zone == zone_ups ? zone_ups : mgrs.zone;
        const auto in_band = [&](double latitude, double longitude) {
            Mgrs own{};
            return to_mgrs(std::clamp(latitude, -90.0, 90.0), longitude, mgrs_grid_zone_only, own, zone) ==
                       Error::none &&
                   own.band == mgrs.band;
        };
        if (in_band(p.latitude, p.longitude)) return true;
        const DegreeLengths degree = degree_lengths(p.latitude);
        const double dlat = tolerance / degree.meridian;
        const double dlon = degree.parallel > 0.0 ? std::min(tolerance / degree.parallel, 180.0) : 180.0;
        return in_band(p.latitude - dlat, p.longitude) || in_band(p.latitude + dlat, p.longitude) ||
               in_band(p.latitude, p.longitude - dlon) || in_band(p.latitude, p.longitude + dlon);
    }
    GridPoint sw{};
    double size = 0.0;
    if (mgrs_cell(mgrs, sw, size) != Error::none) return false;
    if (sw.zone == zone_ups && (p.latitude > 0.0) != sw.north) return false;
    GridPoint f{};
    if (!project_in(p, sw.zone, f)) return false;
    const double northing = carry_northing(f.northing, f.north, sw.north);
    return f.easting >= sw.easting - tolerance && f.easting <= sw.easting + size + tolerance &&
           northing >= sw.northing - tolerance && northing <= sw.northing + size + tolerance;
}

// How coarse a UTM or UPS reference looks: the unit of its last digit when
// below a metre, else the largest power of ten, up to 100 km, that both
// whole numbers are multiples of (a reference rounded to 1 km ends in 000).
[[gnu::cold]] double apparent_unit(const UtmReference& utm) {
    const double written = grid_resolution(utm.units);
    if (written < 1.0) return written;
    constexpr double steps[] = {10.0, 100.0, 1000.0, 10000.0, 100000.0};
    double unit = 1.0;
    for (const double next : steps) {
        if (std::fmod(utm.easting, next) != 0.0 || (!std::isnan(utm.northing) && std::fmod(utm.northing, next) != 0.0))
            break;
        unit = next;
    }
    return std::max(unit, written);
}

// The resolution of the line's first reference, metres, at the point.
[[gnu::cold]] double resolution_of(const ReadOptions& options, RefKind first, const Reading& r, const LatLon& p) {
    switch (first) {
    case RefKind::position: {
        // In the order of the point's latitude and longitude.
        const bool swapped = options.longitude_first && !r.lettered;
        const DigitUnit units[2] = {r.position_units[swapped ? 1 : 0], r.position_units[swapped ? 0 : 1]};
        return position_resolution(p.latitude, units);
    }
    case RefKind::utm:
        return grid_resolution(r.utm.units);
    case RefKind::mgrs:
        return mgrs_resolution(r.mgrs.precision);
    }
    return 0.0;
}

}  // namespace

Reason resolve_any(const ReadOptions& options, const Reading& r, LinePoint& point) {
    RefKind first = r.first;
    if (first == RefKind::utm && std::isnan(r.utm.northing) && r.has_mgrs) first = RefKind::mgrs;
    switch (first) {
    case RefKind::position: {
        point.source = LinePoint::Source::position;
        point.position = options.longitude_first && !r.lettered ? LatLon{r.position.longitude, r.position.latitude}
                                                                : LatLon{r.position.latitude, r.position.longitude};
        if (options.dialogue) {
            // The dialogue's zone comes from the longitude as it is: no
            // wrapping. Its limits are the grid's to check.
            DialogueGrid ignored{};
            const Error e = dialogue_forward(point.position.latitude, point.position.longitude, ignored);
            if (e != Error::none && e != Error::outside_utm) return position_reason(e, point.position, true);
        } else if (const Error e = normalize_position(point.position); e != Error::none) {
            return position_reason(e, point.position, false);
        }
        break;
    }
    case RefKind::utm: {
        point.source = LinePoint::Source::grid;
        point.grid = GridPoint{r.utm.zone, r.utm.north, r.utm.band, r.utm.easting, r.utm.northing};
        Geographic g{};
        Error e = utmups_reverse(point.grid, g);
        if (e == Error::band && point.grid.zone != zone_ups && point.grid.band == 'N') {
            // 32N, the common way to write the northern hemisphere: band N
            // lies north of the equator, so wherever it holds the point the
            // two readings agree, and where it does not only one is meant.
            point.grid.band = 0;
            e = utmups_reverse(point.grid, g);
        }
        if (e == Error::band && point.grid.zone != zone_ups && point.grid.band == 'S') return Reason::band_s;
        if (e != Error::none) return reverse_reason(e, point.grid);
        point.position = g.position;
        point.grid.northing = written_northing(point.grid.north, point.grid.northing);
        break;
    }
    case RefKind::mgrs: {
        point.source = LinePoint::Source::mgrs;
        const CellPoint where = options.corner ? CellPoint::corner : CellPoint::centre;
        if (const Error e = mgrs_reverse(r.mgrs, where, point.position); e != Error::none)
            return e == Error::not_finite ? Reason::no_value : mgrs_reason(e);
        // The cell's point on its grid as kestrin-conv has always written
        // it: the corner, and half the side added. (mgrs_grid_point's
        // centre of a finer-than-metre cell, the double nearest the exact
        // one, can lie below a rounding tie that this sum reaches.)
        double size = 0.0;
        mgrs_cell(r.mgrs, point.grid, size);
        if (where == CellPoint::centre) {
            point.grid.easting += size / 2.0;
            point.grid.northing += size / 2.0;
        }
        break;
    }
    }
    if (options.resolution) point.resolution = resolution_of(options, first, r, point.position);
    if ((r.has_utm && first != RefKind::utm) || (r.has_mgrs && first != RefKind::mgrs)) {
        // Within two metre roundings; when both references are written to
        // a metre or coarser, within a factor of 10000 of each other (as at
        // one step, UTM held at 1 km), within half of each one's resolution
        // more (a cell's side is its own).
        const double first_metres =
            first == RefKind::utm ? apparent_unit(r.utm) : resolution_of(options, first, r, point.position);
        const double utm_metres = r.has_utm ? apparent_unit(r.utm) : 0.0;
        const double cell_metres = r.has_mgrs ? mgrs_resolution(r.mgrs.precision) : 0.0;
        const auto alike = [](double a, double b) {
            constexpr double factor = 10000.0;
            return a >= 1.0 && b >= 1.0 && a <= factor * b && b <= factor * a;
        };
        const double to_utm =
            alike(first_metres, utm_metres) ? agreement + first_metres / 2.0 + utm_metres / 2.0 : agreement;
        const double to_mgrs = alike(first_metres, cell_metres) ? agreement + first_metres / 2.0 : agreement;
        if ((r.has_utm && first != RefKind::utm && !agrees_with_utm(point.position, r.utm, to_utm)) ||
            (r.has_mgrs && first != RefKind::mgrs && !agrees_with_mgrs(point.position, r.mgrs, to_mgrs))) {
            return Reason::disagree;
        }
    }
    return Reason::none;
}

Reason standard_zone(const LatLon& position, int& zone) {
    Projected standard{};
    const Error e = utmups_forward(position.latitude, position.longitude, zone_standard, standard);
    if (e != Error::none && e != Error::easting && e != Error::northing) return forward_reason(e);
    zone = standard.point.zone;
    return Reason::none;
}

}  // namespace kestrin::coords

namespace kestrin {

bool zone_forced(const ZoneRun& run) {
    return run.choice.kind == ZoneChoice::Kind::utm || run.choice.kind == ZoneChoice::Kind::ups ||
           (run.choice.kind == ZoneChoice::Kind::first_seen && run.seen);
}

// A reference written in the zone it is printed in keeps its own
// coordinates, exactly: projected back from its position it could land a
// nanometre short of its cell's line, and name the cell below.
Reason place_point(const LinePoint& point, const ZoneRun& run, Extras extras, Projected& out, Error& forward) {
    const LatLon& p = point.position;
    const ZoneChoice& choice = run.choice;
    GridPoint& g = out.point;
    const Error e = utmups_forward(p.latitude, p.longitude, run.zone, out, extras);
    forward = e;
    // Off the cap forced with its hemisphere (-z 0s), the other hemisphere
    // is the point's first fault.
    if (e == Error::outside_cap && choice.hemisphere != Hemisphere::either &&
        (choice.hemisphere == Hemisphere::north) == std::signbit(p.latitude)) {
        return Reason::wrong_hemisphere;
    }
    if (e != Error::none && e != Error::easting && e != Error::northing) return forward_reason(e);
    if (point.source != LinePoint::Source::position && point.grid.zone == g.zone &&
        (g.zone != zone_ups || point.grid.north == g.north)) {
        // Its hemisphere too: the equator written from the south, at
        // 10000000 m, stays there (its position has latitude +0).
        if (g.north != point.grid.north) g.band = point.grid.north ? 'N' : 'M';
        g.north = point.grid.north;
        g.easting = point.grid.easting;
        g.northing = point.grid.northing;
    }
    // A zone forced with its hemisphere (-z 31s) writes that hemisphere's
    // northings: the equator's carries over (10000000 m south is 0 m
    // north); any other point of the other hemisphere would be written
    // beyond its range (below 0, above 10000000 m), as no reader takes it.
    if (const bool north = choice.hemisphere == Hemisphere::north;
        choice.hemisphere != Hemisphere::either && g.north != north) {
        // UPS has a grid for each cap: nothing carries over.
        if (g.zone == zone_ups) return Reason::wrong_hemisphere;
        const double carried = carry_northing(g.northing, g.north, north);
        if (north ? !(carried >= 0.0) : !(carried <= utm_south_false_northing)) return Reason::wrong_hemisphere;
        g.band = north ? 'N' : 'M';
        g.north = north;
        g.northing = carried;
    }
    return Reason::none;
}

ZoneRun zone_run(const ZoneChoice& choice) {
    ZoneRun run;
    run.choice = choice;
    run.forced_ups = choice.kind == ZoneChoice::Kind::ups;
    run.zone = run.forced_ups ? zone_ups : choice.kind == ZoneChoice::Kind::utm ? choice.zone : zone_standard;
    return run;
}

void zone_seen(ZoneRun& run, int zone) {
    if (run.choice.kind != ZoneChoice::Kind::first_seen || run.seen) return;
    run.seen = true;
    run.seen_zone = zone;
    run.zone = zone;
    run.forced_ups = zone == zone_ups;
}

int epsg_code(const GridPoint& point) {
    constexpr int utm_north = 32600;
    constexpr int utm_south = 32700;
    constexpr int ups_north = 32661;
    constexpr int ups_south = 32761;
    if (point.zone == zone_ups) return point.north ? ups_north : ups_south;
    if (point.zone < utm_zone_first || point.zone > utm_zone_last) return 0;
    return (point.north ? utm_north : utm_south) + point.zone;
}

std::size_t write_grid_point(const GridPoint& point, char* out) {
    if (point.zone != zone_ups && (point.zone < utm_zone_first || point.zone > utm_zone_last)) return 0;
    if (!(point.easting >= 0.0 && point.easting < coords::metres_end && point.northing >= 0.0 &&
          point.northing < coords::metres_end)) {
        return 0;
    }
    coords::LineWriter w(out);
    // UPS: the band letter stands for the zone.
    if (point.zone != zone_ups) w.put_unsigned(static_cast<std::uint64_t>(point.zone), 2);
    w.put(point.band);
    w.put(' ');
    w.put_metres(point.easting);
    w.put(' ');
    w.put_metres(point.northing);
    return w.size();
}

Reason parse_grid_point(std::string_view text, GridPoint& out) {
    coords::ReadContext context;
    const coords::Reading r = coords::read_line(text, context);
    if (r.kind == coords::LineKind::passthrough) return Reason::no_point;
    if (r.kind == coords::LineKind::error) return r.reason;
    if (r.first != coords::RefKind::utm || r.has_position || r.has_mgrs || !r.trailing.empty())
        return Reason::not_understood;
    LinePoint point;
    if (const Reason why = coords::resolve(ReadOptions{}, r, point); why != Reason::none) return why;
    out = point.grid;
    return Reason::none;
}

LineRead read_point(std::string_view line, const ReadOptions& options, ReadState& state, LinePoint& out,
                    Reason& reason) {
    coords::ReadContext context{state.csv_extras, state.csv_outline};
    const coords::Reading r = coords::read_line(line, context);
    state = ReadState{context.csv_extras, context.csv_outline};
    reason = Reason::none;
    if (r.kind == coords::LineKind::passthrough) return LineRead::nothing;
    if (r.kind == coords::LineKind::error) {
        reason = r.reason;
        return LineRead::refused;
    }
    out = LinePoint{};
    reason = coords::resolve(options, r, out);
    if (reason != Reason::none) return LineRead::refused;
    out.trailing = r.trailing.empty() ? line.size() : static_cast<std::size_t>(r.trailing.data() - line.data());
    return LineRead::point;
}

}  // namespace kestrin
