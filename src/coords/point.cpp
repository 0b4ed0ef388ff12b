// A line's point: its first reference read into a position (the MGRS
// cell's point by mgrs_grid_point), the others held against it within the
// spread of its digits; then its place in the run's zone.
#include "kestrin/line_point.hpp"

#include "coords/tokens.hpp"
#include "kestrin/dialogue.hpp"
#include "kestrin/ellipsoid.hpp"
#include "kestrin/line_writer.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/steps.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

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
bool project_in(const kestrin::LatLon& p, int zone, kestrin::GridPoint& out) {
    kestrin::Projected f{};
    const Error e = zone == kestrin::zone_ups ? kestrin::utmups_forward(p.latitude, p.longitude, kestrin::Zone{zone}, f)
                                              : kestrin::utm_forward(p.latitude, p.longitude, kestrin::Zone{zone}, f);
    out = f.point;
    return e == Error::none || e == Error::easting || e == Error::northing;
}

// How far from the point of a line's first reference the point it was
// written for may lie, as its digits were rounded: for a position, the
// positions within half the unit of its latitude's and its longitude's
// last digits (degrees); for a grid reference, so many metres either way on
// the grid.
struct Spread {
    double half_latitude = 0.0;
    double half_longitude = 0.0;
    double metres = 0.0;
};

/// A rectangle on a zone's grid, metres: eastings west..east, northings
/// south..north.
struct GridBox {
    double west;
    double east;
    double south;
    double north;
};

// The bounds on the grid of `zone` (hemisphere `north`) of the positions
// `spread` allows about `p`: their images at the corners, the middles of
// the sides and the centre, widened by a hundredth for the bow of the
// sides between them, and by the spread's metres. False when none of them
// has a place on that grid.
bool box_on_grid(const kestrin::LatLon& p, const Spread& spread, int zone, bool north, GridBox& out) {
    const int n = spread.half_latitude > 0.0 || spread.half_longitude > 0.0 ? 1 : 0;
    bool any = false;
    for (int i = -n; i <= n; ++i) {
        for (int j = -n; j <= n; ++j) {
            const kestrin::LatLon q{std::clamp(p.latitude + i * spread.half_latitude, -90.0, 90.0),
                                    p.longitude + j * spread.half_longitude};
            // UPS has a grid for each cap.
            if (zone == kestrin::zone_ups && (q.latitude > 0.0) != north) continue;
            kestrin::GridPoint f{};
            if (!project_in(q, zone, f)) continue;
            const double northing = kestrin::carry_northing(f.northing, f.north, north);
            if (!any) {
                out = GridBox{f.easting, f.easting, northing, northing};
                any = true;
            }
            out.west = std::min(out.west, f.easting);
            out.east = std::max(out.east, f.easting);
            out.south = std::min(out.south, northing);
            out.north = std::max(out.north, northing);
        }
    }
    if (!any) return false;
    constexpr double bow = 0.01;
    const double across = bow * (out.east - out.west) / 2.0 + spread.metres;
    const double along = bow * (out.north - out.south) / 2.0 + spread.metres;
    out.west -= across;
    out.east += across;
    out.south -= along;
    out.north += along;
    return true;
}

// Whether the place `spread` gives the point about `p` meets `target` on
// the grid of `zone`: the point alone first, which settles most lines in
// one projection, then the whole spread.
bool meets(const kestrin::LatLon& p, const Spread& spread, int zone, bool north, const GridBox& target) {
    const auto overlaps = [&](const GridBox& b) {
        return b.west <= target.east && b.east >= target.west && b.south <= target.north && b.north >= target.south;
    };
    GridBox b{};
    if (box_on_grid(p, Spread{0.0, 0.0, spread.metres}, zone, north, b) && overlaps(b)) return true;
    const bool spread_out = spread.half_latitude > 0.0 || spread.half_longitude > 0.0;
    return spread_out && box_on_grid(p, spread, zone, north, b) && overlaps(b);
}

// Whether the point lies on the UTM or UPS reference, within `tolerance`
// metres of it and the spread of the point.
bool agrees_with_utm(const kestrin::LatLon& p, const Spread& spread, const UtmReference& utm, double tolerance) {
    if (utm.zone != kestrin::zone_ups && (utm.zone < kestrin::utm_zone_first || utm.zone > kestrin::utm_zone_last))
        return false;
    // The dialogue's asterisks: the easting alone.
    constexpr double anywhere = std::numeric_limits<double>::infinity();
    const double northing = kestrin::written_northing(utm.north, utm.northing);
    const GridBox target =
        std::isnan(utm.northing)
            ? GridBox{utm.easting - tolerance, utm.easting + tolerance, -anywhere, anywhere}
            : GridBox{utm.easting - tolerance, utm.easting + tolerance, northing - tolerance, northing + tolerance};
    return meets(p, spread, utm.zone, utm.north, target);
}

// Whether the point lies in the MGRS cell, within `tolerance` metres of it
// and the spread of the point.
bool agrees_with_mgrs(const kestrin::LatLon& p, const Spread& spread, const kestrin::Mgrs& mgrs, double tolerance) {
    if (mgrs.precision == kestrin::mgrs_grid_zone_only) {
        // The grid zone alone: the point's own in that zone, or that of a
        // point the spread and the tolerance reach (a latitude rounded to
        // whole degrees may lie across a band's edge). The grid's metres
        // in degrees half as much again: its axes turn against the
        // meridian, by up to 45 degrees in a cap's corner.
        const int zone = mgrs.zone == kestrin::zone_ups ? kestrin::zone_ups : mgrs.zone;
        const auto in_band = [&](double latitude, double longitude) {
            kestrin::Mgrs own{};
            return kestrin::to_mgrs(std::clamp(latitude, -90.0, 90.0), longitude, kestrin::Zone{zone},
                                    kestrin::Precision::grid_zone_only(), own) == Error::none &&
                   own.band == mgrs.band;
        };
        if (in_band(p.latitude, p.longitude)) return true;
        const kestrin::DegreeLengths degree = kestrin::degree_lengths(p.latitude);
        const double metres = 1.5 * (tolerance + spread.metres);
        const double dlat = spread.half_latitude + metres / degree.meridian;
        const double dlon =
            degree.parallel > 0.0 ? std::min(spread.half_longitude + metres / degree.parallel, 180.0) : 180.0;
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                if (in_band(p.latitude + i * dlat, p.longitude + j * dlon)) return true;
            }
        }
        return false;
    }
    kestrin::GridPoint sw{};
    double size = 0.0;
    if (kestrin::mgrs_cell(mgrs, sw, size) != Error::none) return false;
    const GridBox cell{sw.easting - tolerance, sw.easting + size + tolerance, sw.northing - tolerance,
                       sw.northing + size + tolerance};
    return meets(p, spread, sw.zone, sw.north, cell);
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
        // The grid point the position is of, kept for writing the line in
        // the reference's own zone.
        if (const Error e = mgrs_grid_point(r.mgrs, where, point.grid); e != Error::none) return mgrs_reason(e);
        break;
    }
    }
    if (options.resolution) point.resolution = resolution_of(options, first, r, point.position);
    if ((r.has_utm && first != RefKind::utm) || (r.has_mgrs && first != RefKind::mgrs)) {
        // Each reference within half its own resolution of the first's
        // point and the first's spread (a cell counts as itself), and
        // two roundings to the metre more: lines written at any step, with
        // any MGRS digits, read back.
        Spread spread;
        switch (first) {
        case RefKind::position: {
            const bool swapped = options.longitude_first && !r.lettered;
            spread.half_latitude = std::min(digit_unit(r.position_units[swapped ? 1 : 0]) / 2.0, 90.0);
            spread.half_longitude = std::min(digit_unit(r.position_units[swapped ? 0 : 1]) / 2.0, 180.0);
            break;
        }
        case RefKind::utm:
            spread.metres = apparent_unit(r.utm) / 2.0;
            break;
        case RefKind::mgrs: {
            // From the corner, the whole cell one way.
            const double side = mgrs_resolution(r.mgrs.precision);
            spread.metres = options.corner ? side : side / 2.0;
            break;
        }
        }
        if ((r.has_utm && first != RefKind::utm &&
             !agrees_with_utm(point.position, spread, r.utm, agreement + apparent_unit(r.utm) / 2.0)) ||
            (r.has_mgrs && first != RefKind::mgrs && !agrees_with_mgrs(point.position, spread, r.mgrs, agreement))) {
            return Reason::disagree;
        }
    }
    return Reason::none;
}

Reason standard_zone(const LatLon& position, int& zone) {
    Projected standard{};
    const Error e = utmups_forward(position.latitude, position.longitude, Zone::standard(), standard);
    if (e != Error::none && e != Error::easting && e != Error::northing) return forward_reason(e);
    zone = standard.point.zone;
    return Reason::none;
}

}  // namespace kestrin::coords

namespace kestrin {

bool zone_forced(const ZoneRun& run) noexcept {
    return run.choice.kind == ZoneChoice::Kind::utm || run.choice.kind == ZoneChoice::Kind::ups ||
           (run.choice.kind == ZoneChoice::Kind::first_seen && run.seen);
}

// A reference written in the zone it is printed in keeps its own
// coordinates, exactly: projected back from its position it could land a
// nanometre short of its cell's line, and name the cell below.
Reason place_point(const LinePoint& point, const ZoneRun& run, Extras extras, Projected& out, Error& forward) noexcept {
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

ZoneRun zone_run(const ZoneChoice& choice) noexcept {
    ZoneRun run;
    run.choice = choice;
    run.forced_ups = choice.kind == ZoneChoice::Kind::ups;
    run.zone = run.forced_ups                         ? Zone::ups()
               : choice.kind == ZoneChoice::Kind::utm ? Zone{choice.zone}
                                                      : Zone::standard();
    return run;
}

void zone_seen(ZoneRun& run, int zone) noexcept {
    if (run.choice.kind != ZoneChoice::Kind::first_seen || run.seen) return;
    run.seen = true;
    run.seen_zone = zone;
    run.zone = Zone{zone};
    run.forced_ups = zone == zone_ups;
}

int epsg_code(const GridPoint& point) noexcept {
    constexpr int utm_north = 32600;
    constexpr int utm_south = 32700;
    constexpr int ups_north = 32661;
    constexpr int ups_south = 32761;
    if (point.zone == zone_ups) return point.north ? ups_north : ups_south;
    if (point.zone < utm_zone_first || point.zone > utm_zone_last) return 0;
    return (point.north ? utm_north : utm_south) + point.zone;
}

std::size_t write_grid_point(const GridPoint& point, char* out) noexcept {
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

Reason parse_grid_point(std::string_view text, GridPoint& out) noexcept {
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
                    Reason& reason) noexcept {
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

std::size_t unknown_character_at(std::string_view line) noexcept { return coords::unknown_byte_at(line); }

}  // namespace kestrin
