// One line in three steps: resolve the point the line stands for, place it
// on the grid by the chosen convention, write the fields. Every conversion
// is the library's (kestrin/*.hpp); what is here is the choice of fields,
// their layout, and the French of the errors (conv/reasons.hpp).
#include "conv/convert.hpp"

#include "conv/format.hpp"
#include "conv/free_text.hpp"
#include "conv/outline.hpp"
#include "conv/precision.hpp"
#include "conv/reasons.hpp"
#include "kestrin/dialogue.hpp"
#include "kestrin/ellipsoid.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/utmups.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace conv {

namespace {

using kestrin::Error;

// How far apart the references of one line may be, metres: two roundings
// to the metre.
constexpr double agreement = 1.5;

constexpr int geographic_decimals = 9;  // 1e-9 degree: 0.1 mm
constexpr int dms_decimals = 5;         // 1e-5 second: 0.3 mm
constexpr int scale_decimals = 9;
constexpr int distortion_decimals = 3;  // micrometres per kilometre
constexpr int convergence_decimals = 9;
constexpr double mm_per_km = 1000000.0;
// The largest metres put_metres writes.
constexpr double metres_end = 99999999.0;

constexpr std::string_view error_prefix = "ERREUR : ";

/// The point a line stands for: its position, and the grid position of
/// the reference it came from, if any (the coordinates a reference keeps
/// when it is written in its own zone).
struct Resolved {
    kestrin::LatLon position{};
    bool from_grid = false;
    kestrin::GridPoint grid{};
    double resolution = 0.0;  // metres, of the first reference's digits, when asked for
};

/// The point on the grid, as the chosen convention places it.
// Left uninitialised: each line writes what it reads, and clearing the
// dialogue's texts for every line would cost.
struct Placed {
    kestrin::Projected projected;  // the standard conventions
    kestrin::Mgrs mgrs;
    std::array<char, kestrin::mgrs_max_length> mgrs_text;  // the standard conventions' MGRS field
    std::size_t mgrs_length;
    kestrin::DialogueTexts texts;  // the dialogue's
    double scale;
    double convergence;
};

/// What a line prints.
struct Wanted {
    bool geographic;
    bool utm;
    bool mgrs;
    bool grid;
};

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

class Fields {
public:
    Fields(LineWriter& w, Layout layout)
        : w_(w),
          separator_(layout == Layout::plain ? ' '
                     : layout == Layout::csv ? ','
                                             : ';'),
          point_(layout == Layout::spreadsheet ? ',' : '.'),
          labelled_(layout == Layout::plain) {}

    void next() {
        if (w_.size() != 0) w_.put(separator_);
    }
    char point() const { return point_; }
    bool labelled() const { return labelled_; }

private:
    LineWriter& w_;
    char separator_;
    char point_;
    bool labelled_;
};

// GeoConvert's form, 45d49'57.35684"N, which it reads back as we do. A
// quote that does not open a field is a character like any other to CSV
// readers (ours, Python's, QGIS's): the field stays unquoted.
void put_dms(LineWriter& w, double value, bool latitude, char point) {
    static constexpr std::uint64_t per_second = 100000;  // 10^dms_decimals
    const std::uint64_t total = round_half_up(std::fabs(value) * 3600.0 * static_cast<double>(per_second));
    const std::uint64_t seconds = total % (60 * per_second);
    const std::uint64_t minutes = total / (60 * per_second) % 60;
    const std::uint64_t degrees = total / (3600 * per_second);
    w.put_unsigned(degrees);
    w.put('d');
    w.put_unsigned(minutes, 2);
    w.put('\'');
    w.put_unsigned(seconds / per_second, 2);
    w.put(point);
    w.put_unsigned(seconds % per_second, dms_decimals);
    w.put('"');
    const bool negative = value < 0 && total != 0;
    w.put(latitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E'));
}

// Metres (0 <= metres < 99999999.5) to 10^exponent m (-6..3), halves up,
// in 7 digits or 8 before the decimals, as put_metres.
[[gnu::cold]] void put_metres_to(LineWriter& w, double metres, int exponent, char point) {
    const int decimals = exponent < 0 ? -exponent : 0;
    std::uint64_t units = 0;  // of 10^-decimals m
    if (exponent > 0) {
        const double step = power_of_ten(exponent);
        units = round_quotient_half_up(metres, step) * static_cast<std::uint64_t>(step);
    } else {
        units = round_product_half_up(metres, power_of_ten(decimals));
    }
    const auto unit = static_cast<std::uint64_t>(power_of_ten(decimals));
    const std::uint64_t whole = units / unit;
    w.put_unsigned(whole, whole >= 10000000 ? 8 : 7);
    if (decimals > 0) {
        w.put(point);
        w.put_unsigned(units % unit, decimals);
    }
}

// DMS to `decimals` decimals of seconds (0..7), or coarser (-1, -2:
// minutes with 1 or 0 decimals; -3, -4: degrees with 1 or 0), in the form
// of put_dms: 45d49'57.4"N, 45d50.0'N, 45.8dN.
[[gnu::cold]] void put_dms_to(LineWriter& w, double value, bool latitude, char point, int decimals) {
    static constexpr std::uint64_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    // The unit of the last digit, as a fraction of its component.
    const int parts = decimals >= 0 ? 3 : decimals >= -2 ? 2 : 1;
    const int places = decimals >= 0 ? decimals : decimals >= -2 ? decimals + 2 : decimals + 4;
    const std::uint64_t per_unit = powers[places];
    const double units_per_degree = (parts == 3 ? 3600.0 : parts == 2 ? 60.0 : 1.0) * static_cast<double>(per_unit);
    const std::uint64_t total = round_product_half_up(std::fabs(value), units_per_degree);
    std::uint64_t last = total;  // the last component, in its units
    if (parts == 1) {
        w.put_unsigned(total / per_unit);
    } else {
        const std::uint64_t per_minute = parts == 3 ? 60 * per_unit : per_unit;
        w.put_unsigned(total / (60 * per_minute));
        w.put('d');
        if (parts == 3) {
            w.put_unsigned(total / per_minute % 60, 2);
            w.put('\'');
            last = total % per_minute;
        } else {
            last = total % (60 * per_unit);
        }
        w.put_unsigned(last / per_unit, 2);
    }
    if (places > 0) {
        w.put(point);
        w.put_unsigned(last % per_unit, places);
    }
    w.put(parts == 3 ? '"' : parts == 2 ? '\'' : 'd');
    const bool negative = value < 0 && total != 0;
    w.put(latitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E'));
}

// A resolution in metres, to three significant digits or so (whole metres
// from 100 m): 1112, 11.1, 0.111. Its decade by comparisons with powers of
// ten, which give the same digits on every system (log10 may not).
[[gnu::cold]] void put_resolution(LineWriter& w, double metres, char point) {
    constexpr int finest = -13;  // put_decimal's most decimals, less 2
    int magnitude = 2;
    while (magnitude > finest + 2 && metres < power_of_ten(magnitude)) --magnitude;
    w.put_decimal(metres, std::clamp(2 - magnitude, 0, 13), point);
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
[[gnu::cold]] double resolution_of(const Options& options, RefKind first, const Reading& r, const kestrin::LatLon& p) {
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

// Step 1: the point of the line's first reference (the MGRS one when the
// UTM northing is the dialogue's asterisks), which the others must agree
// with.
std::string_view resolve(const Options& options, const Reading& r, Resolved& point) {
    RefKind first = r.first;
    if (first == RefKind::utm && std::isnan(r.utm.northing) && r.has_mgrs) first = RefKind::mgrs;
    switch (first) {
    case RefKind::position: {
        point.position = options.longitude_first && !r.lettered
                             ? kestrin::LatLon{r.position.longitude, r.position.latitude}
                             : kestrin::LatLon{r.position.latitude, r.position.longitude};
        if (options.dialogue) {
            // The dialogue's zone comes from the longitude as it is: no
            // wrapping. Its limits are the grid's to check.
            kestrin::DialogueGrid ignored{};
            const Error e = kestrin::dialogue_forward(point.position.latitude, point.position.longitude, ignored);
            if (e != Error::none && e != Error::outside_utm)
                return position_reason(e, point.position, options.dialogue);
        } else if (const Error e = kestrin::normalize_position(point.position); e != Error::none) {
            return position_reason(e, point.position, options.dialogue);
        }
        break;
    }
    case RefKind::utm: {
        point.grid = kestrin::GridPoint{r.utm.zone, r.utm.north, r.utm.band, r.utm.easting, r.utm.northing};
        kestrin::Geographic g{};
        Error e = kestrin::utmups_reverse(point.grid, g);
        if (e == Error::band && point.grid.zone != kestrin::zone_ups && point.grid.band == 'N') {
            // 32N, the common way to write the northern hemisphere: band N
            // lies north of the equator, so wherever it holds the point the
            // two readings agree, and where it does not only one is meant.
            point.grid.band = 0;
            e = kestrin::utmups_reverse(point.grid, g);
        }
        if (e == Error::band && point.grid.zone != kestrin::zone_ups && point.grid.band == 'S') return band_s_reason;
        if (e != Error::none) return reverse_reason(e, point.grid);
        point.position = g.position;
        point.grid.northing = kestrin::written_northing(point.grid.north, point.grid.northing);
        point.from_grid = true;
        break;
    }
    case RefKind::mgrs: {
        const kestrin::CellPoint where = options.corner ? kestrin::CellPoint::corner : kestrin::CellPoint::centre;
        if (const Error e = kestrin::mgrs_reverse(r.mgrs, where, point.position); e != Error::none)
            return e == Error::not_finite ? no_value_reason : mgrs_reason(e);
        // The grid point the position is of, kept for writing the line in
        // the reference's own zone.
        if (const Error e = kestrin::mgrs_grid_point(r.mgrs, where, point.grid); e != Error::none)
            return mgrs_reason(e);
        point.from_grid = true;
        break;
    }
    }
    if (options.line_resolution) point.resolution = resolution_of(options, first, r, point.position);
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
            return disagree_reason;
        }
    }
    return {};
}

// Step 2, the dialogue's conventions: its own projection and texts.
std::string_view place_dialogue(const Options& options, const kestrin::LatLon& p, Placed& placed) {
    kestrin::DialogueGrid grid{};
    if (const Error e = kestrin::dialogue_forward(p.latitude, p.longitude, grid); e != Error::none)
        return position_reason(e, p, true);
    placed.texts = kestrin::dialogue_texts(grid);
    // Just south of the equator the northing rounds to 0 m: the equator,
    // whose band is N, that of the square letters beside it; so written,
    // the line reads back. (The dialogue itself keeps its M.)
    constexpr std::size_t northing_at = 12;
    if (grid.band == 'M' && std::string_view(placed.texts.utm_m.data() + northing_at, 7) == "0000000") {
        grid.band = 'N';
        placed.texts = kestrin::dialogue_texts(grid);
    }
    placed.scale = grid.scale;
    if (options.convergence)  // the domain of dialogue_forward, checked above
        static_cast<void>(kestrin::dialogue_convergence(p.latitude, p.longitude, placed.convergence));
    return {};
}

// Step 2, the standard conventions: the standard or the forced zone. A
// reference written in the zone it is printed in keeps its own
// coordinates, exactly: projected back from its position it could land a
// nanometre short of its cell's line, and name the cell below.
std::string_view place_standard(const Options& options, const Resolved& point, const Wanted& wanted, int mgrs_digits,
                                Placed& placed) {
    const kestrin::LatLon& p = point.position;
    const int zone = options.forced_ups         ? kestrin::zone_ups
                     : options.forced_zone != 0 ? options.forced_zone
                                                : kestrin::zone_standard;
    const kestrin::Extras extras =
        options.scale || options.convergence ? kestrin::Extras::convergence_and_scale : kestrin::Extras::none;
    kestrin::GridPoint& g = placed.projected.point;
    const Error e = kestrin::utmups_forward(p.latitude, p.longitude, kestrin::Zone{zone}, placed.projected, extras);
    // Off the cap forced with its hemisphere (-z 0s), the other hemisphere
    // is the point's first fault.
    if (e == Error::outside_cap && options.forced_hemisphere != Hemisphere::either &&
        (options.forced_hemisphere == Hemisphere::north) == std::signbit(p.latitude)) {
        return wrong_hemisphere_reason;
    }
    if (e != Error::none && e != Error::easting && e != Error::northing) return forward_reason(e);
    if (point.from_grid && point.grid.zone == g.zone && (g.zone != kestrin::zone_ups || point.grid.north == g.north)) {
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
    if (const bool north = options.forced_hemisphere == Hemisphere::north;
        options.forced_hemisphere != Hemisphere::either && g.north != north) {
        // UPS has a grid for each cap: nothing carries over.
        if (g.zone == kestrin::zone_ups) return wrong_hemisphere_reason;
        const double carried = kestrin::carry_northing(g.northing, g.north, north);
        if (north ? !(carried >= 0.0) : !(carried <= kestrin::utm_south_false_northing)) return wrong_hemisphere_reason;
        g.band = north ? 'N' : 'M';
        g.north = north;
        g.northing = carried;
    }
    if (wanted.mgrs || options.outline) {
        if (const Error m = kestrin::mgrs_forward(g, p.latitude, kestrin::Precision{mgrs_digits}, placed.mgrs);
            m != Error::none) {
            return mgrs_reason(m);
        }
        if (g.zone != kestrin::zone_ups) g.band = placed.mgrs.band;  // the UTM band is the MGRS one
        if (wanted.mgrs) {
            const Error t = kestrin::write_mgrs(placed.mgrs, false, placed.mgrs_text.data(), placed.mgrs_text.size(),
                                                placed.mgrs_length);
            if (t != Error::none) return mgrs_reason(t);
        }
    }
    if (wanted.utm) {
        if (e != Error::none) return forward_reason(e);
        if (!(g.easting >= 0.0 && g.easting < metres_end && g.northing >= 0.0 && g.northing < metres_end))
            return no_value_reason;
    }
    placed.scale = placed.projected.scale;
    placed.convergence = placed.projected.convergence;
    return {};
}

// Step 3: the fields, once, in the layout chosen.
std::size_t write(const Options& options, const Resolved& point, const Wanted& wanted, const LineDigits& digits,
                  const Placed& placed, char* out) {
    const kestrin::LatLon& p = point.position;
    LineWriter w(out);
    Fields fields(w, options.layout);
    if (wanted.geographic) {
        // Latitude first, or longitude with -w.
        for (const bool latitude : {!options.longitude_first, options.longitude_first}) {
            fields.next();
            const double value = latitude ? p.latitude : p.longitude;
            if (digits.has_step) {
                if (options.dms) {
                    put_dms_to(w, value, latitude, fields.point(), digits.printing.second_decimals);
                } else {
                    w.put_decimal(value, digits.printing.degree_decimals, fields.point());
                }
            } else if (options.dms) {
                put_dms(w, value, latitude, fields.point());
            } else {
                w.put_fixed<geographic_decimals>(value, fields.point());
            }
        }
    }
    if (!wanted.grid) {
        if (options.tail_fields && options.resolution) {
            fields.next();
            if (fields.labelled()) w.put("resolution=");
            put_resolution(w, point.resolution, fields.point());
        }
        return w.size();
    }
    if (options.dialogue) {
        if (wanted.utm) {
            fields.next();
            const std::string_view text(placed.texts.utm_m.data(), placed.texts.utm_m.size());
            if (options.layout == Layout::plain) {
                w.put(text);
            } else {
                // Zone and band, easting, northing: three columns.
                w.put(text.substr(0, 3));
                fields.next();
                w.put(text.substr(4, 7));
                fields.next();
                w.put(text.substr(12));
            }
        }
        if (wanted.mgrs) {
            fields.next();
            w.put(std::string_view(placed.texts.mgrs_m.data(), placed.texts.mgrs_m.size()));
        }
    } else {
        const kestrin::GridPoint& g = placed.projected.point;
        if (wanted.utm) {
            fields.next();
            // UPS: the band letter stands for the zone.
            if (g.zone != kestrin::zone_ups) w.put_unsigned(static_cast<std::uint64_t>(g.zone), 2);
            w.put(g.band);
            fields.next();
            if (digits.has_step) {
                put_metres_to(w, g.easting, digits.printing.metre_exponent, fields.point());
                fields.next();
                put_metres_to(w, g.northing, digits.printing.metre_exponent, fields.point());
            } else {
                w.put_metres(g.easting);
                fields.next();
                w.put_metres(g.northing);
            }
        }
        if (wanted.mgrs) {
            fields.next();
            w.put(std::string_view(placed.mgrs_text.data(), placed.mgrs_length));
        }
    }
    if (options.scale) {
        const double distortion = (placed.scale - 1.0) * mm_per_km;
        fields.next();
        if (fields.labelled()) w.put("k=");
        w.put_fixed<scale_decimals>(placed.scale, fields.point());
        fields.next();
        if (fields.labelled()) w.put("distorsion=");
        if (options.dialogue) {
            // As the dialogue prints it: a whole number of mm per km.
            const std::int32_t whole = kestrin::dialogue_distortion(placed.scale);
            if (whole < 0) w.put('-');
            w.put_unsigned(static_cast<std::uint64_t>(whole < 0 ? -static_cast<std::int64_t>(whole) : whole));
        } else {
            w.put_fixed<distortion_decimals>(distortion, fields.point());
        }
    }
    if (options.convergence) {
        fields.next();
        if (fields.labelled()) w.put("convergence=");
        w.put_fixed<convergence_decimals>(placed.convergence, fields.point());
    }
    if (options.epsg) {
        // The CRS the grid position is written in: WGS 84 / UTM zone zzN
        // (326zz) or zzS (327zz), UPS North (32661) or UPS South (32761).
        const kestrin::GridPoint& g = placed.projected.point;
        constexpr std::uint64_t utm_north = 32600;
        constexpr std::uint64_t utm_south = 32700;
        constexpr std::uint64_t ups_north = 32661;
        constexpr std::uint64_t ups_south = 32761;
        fields.next();
        if (fields.labelled()) w.put("epsg=");
        w.put_unsigned(g.zone == kestrin::zone_ups
                           ? (g.north ? ups_north : ups_south)
                           : (g.north ? utm_north : utm_south) + static_cast<std::uint64_t>(g.zone));
    }
    if (!options.tail_fields) return w.size();
    if (options.resolution) {
        fields.next();
        if (fields.labelled()) w.put("resolution=");
        put_resolution(w, point.resolution, fields.point());
    }
    if (options.outline) {
        // Quoted in CSV: it holds commas.
        fields.next();
        const bool quoted = options.layout != Layout::plain;
        if (quoted) w.put('"');
        w.put(digits.outline);
        if (quoted) w.put('"');
    }
    return w.size();
}

}  // namespace

Converter::Converter(const Options& options) : options_(options) {
    Options& o = options_;
    o.line_resolution = o.resolution || o.step_from_input;
    o.tail_fields = o.resolution || o.outline;
    o.grid_extras = o.scale || o.convergence || o.epsg || o.outline;
    digits_.mgrs = o.mgrs_precision;
    if (o.step_given || o.step_from_input) {
        digits_.printing = printing_at(o.step);
        digits_.has_step = true;
        if (!o.mgrs_precision_given) digits_.mgrs = digits_.printing.mgrs_digits;
    }
}

std::size_t Converter::header(char* out, bool text) const {
    if (options_.layout == Layout::plain) return 0;
    LineWriter w(out);
    const char separator = options_.layout == Layout::csv ? ',' : ';';
    bool any = false;
    auto column = [&](Column c) {
        if (any) w.put(separator);
        w.put(column_names[static_cast<int>(c)]);
        any = true;
    };
    const bool all = !options_.chosen;
    if (all || options_.geographic) {
        column(options_.longitude_first ? Column::longitude : Column::latitude);
        column(options_.longitude_first ? Column::latitude : Column::longitude);
    }
    if (all || options_.utm) {
        column(Column::zone);
        column(Column::easting);
        column(Column::northing);
    }
    if (all || options_.mgrs) column(Column::mgrs);
    if (options_.scale) {
        column(Column::scale);
        column(Column::distortion);
    }
    if (options_.convergence) column(Column::convergence);
    if (options_.epsg) column(Column::epsg);
    if (options_.resolution) column(Column::resolution);
    if (options_.outline) column(Column::outline);
    if (text) column(Column::text);
    return w.size();
}

LineResult Converter::convert(std::string_view line, char* out) {
    LineResult result;
    auto fail = [&](std::string_view why) {
        LineWriter w(out);
        w.put(error_prefix);
        w.put(why);
        result.kind = LineResult::Kind::error;
        result.reason = why;
        result.length = w.size();
        return result;
    };

    const Reading r = read_line(line, context_);
    if (r.kind == LineKind::passthrough) {
        result.kind = LineResult::Kind::passthrough;
        return result;
    }
    if (r.kind == LineKind::error) return fail(r.reason);

    Resolved point;
    if (const std::string_view why = resolve(options_, r, point); !why.empty()) return fail(why);

    // What to print: by default UTM and MGRS for a position, the position
    // for a reference; everything in CSV.
    Wanted wanted{options_.geographic, options_.utm, options_.mgrs, false};
    if (!options_.chosen) {
        const bool all = options_.layout != Layout::plain;
        const bool is_position = !point.from_grid;
        wanted = Wanted{all || !is_position, all || is_position, all || is_position, false};
    }
    wanted.grid = wanted.utm || wanted.mgrs || options_.grid_extras;

    // The digits of this line: the defaults, the step given, or the step of
    // the line's own digits.
    if (options_.step_from_input) {
        digits_.printing = printing_at(nearest_step(point.resolution));
        if (!options_.mgrs_precision_given) digits_.mgrs = digits_.printing.mgrs_digits;
    }
    const LineDigits& digits = digits_;

    Placed placed;
    if (options_.keep_first_zone && !wanted.grid) {
        // The zone is needed even when no grid field is printed.
        kestrin::Projected standard{};
        const Error e = kestrin::utmups_forward(point.position.latitude, point.position.longitude,
                                                kestrin::Zone::standard(), standard);
        if (e != Error::none && e != Error::easting && e != Error::northing) return fail(forward_reason(e));
        placed.projected = standard;
    }
    if (wanted.grid) {
        const std::string_view why = options_.dialogue ? place_dialogue(options_, point.position, placed)
                                                       : place_standard(options_, point, wanted, digits.mgrs, placed);
        if (!why.empty()) return fail(why);
        const double distortion = (placed.scale - 1.0) * mm_per_km;
        if (options_.scale &&
            (!fits_fixed(placed.scale, scale_decimals) || !fits_fixed(distortion, distortion_decimals))) {
            return fail(no_value_reason);
        }
        if (options_.convergence && !fits_fixed(placed.convergence, convergence_decimals)) return fail(no_value_reason);
        if (options_.outline) {
            // Not clipped in a forced zone, whose grid goes on beyond the
            // standard zone's edges.
            const bool forced = options_.forced_zone != 0 || options_.forced_ups;
            const std::size_t n = write_outline(placed.mgrs, !forced, outline_.data());
            if (n == 0) return fail(no_value_reason);
            digits_.outline = std::string_view(outline_.data(), n);
        }
    }
    if (options_.keep_first_zone) {
        // From now on, this zone for every line, as if given with -z.
        options_.keep_first_zone = false;
        options_.forced_ups = placed.projected.point.zone == kestrin::zone_ups;
        options_.forced_zone = placed.projected.point.zone;
    }
    result.kind = LineResult::Kind::converted;
    result.trailing = r.trailing;
    result.length = write(options_, point, wanted, digits, placed, out);
    result.quote_text = text_needs_quotes(options_.layout, std::string_view(out, result.length), r.trailing, context_);
    result.point = Position{point.position.latitude, point.position.longitude};
    return result;
}

}  // namespace conv
