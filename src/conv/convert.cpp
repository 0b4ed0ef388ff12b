// One line in three steps: the point the line stands for and its place on
// the grid, by the coordinates layer (kestrin/coords.hpp, kestrin/line_point.hpp),
// then the fields. What is here is the dialogue's placement, the choice of
// fields and their layout; the words of the errors are the catalogue's
// (kestrin/reasons.hpp).
#include "conv/convert.hpp"

#include "conv/free_text.hpp"
#include "kestrin/coords.hpp"
#include "kestrin/dialogue.hpp"
#include "kestrin/line_point.hpp"
#include "kestrin/line_writer.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/outline.hpp"
#include "kestrin/reasons.hpp"
#include "kestrin/steps.hpp"
#include "kestrin/utmups.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace conv {

using kestrin::LinePoint;

namespace {

using kestrin::Error;

constexpr int geographic_decimals = 9;  // 1e-9 degree: 0.1 mm
constexpr int dms_decimals = 5;         // 1e-5 second: 0.3 mm
constexpr int scale_decimals = 9;
constexpr int distortion_decimals = 3;  // micrometres per kilometre
constexpr int convergence_decimals = 9;
constexpr double mm_per_km = 1000000.0;
// The largest metres put_metres writes.
constexpr double metres_end = 99999999.0;

constexpr std::string_view error_prefix = "ERREUR : ";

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

// Step 2, the dialogue's conventions: its own projection and texts.
Reason place_dialogue(const Options& options, const kestrin::LatLon& p, Placed& placed) {
    kestrin::DialogueGrid grid{};
    if (const Error e = kestrin::dialogue_forward(p.latitude, p.longitude, grid); e != Error::none)
        return kestrin::position_reason(e, p, true);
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
    return Reason::none;
}

// Step 2, the standard conventions: the run's zone (the layer's), then the
// MGRS cell and the range of the metres written.
Reason place_standard(const Options& options, const LinePoint& point, const kestrin::ZoneRun& zones,
                      const Wanted& wanted, int mgrs_digits, Placed& placed) {
    const kestrin::LatLon& p = point.position;
    const kestrin::Extras extras =
        options.scale || options.convergence ? kestrin::Extras::convergence_and_scale : kestrin::Extras::none;
    kestrin::GridPoint& g = placed.projected.point;
    Error e = Error::none;
    if (const Reason why = place(point, zones, extras, placed.projected, e); why != Reason::none) return why;
    if (wanted.mgrs || options.outline) {
        // With its text when it is printed: made and written in one call.
        const kestrin::Precision precision{mgrs_digits};
        const Error m = wanted.mgrs
                            ? kestrin::mgrs_forward(g, p.latitude, precision, placed.mgrs, placed.mgrs_text.data(),
                                                    placed.mgrs_text.size(), placed.mgrs_length)
                            : kestrin::mgrs_forward(g, p.latitude, precision, placed.mgrs);
        if (m != Error::none) return kestrin::mgrs_reason(m);
        if (g.zone != kestrin::zone_ups) g.band = placed.mgrs.band;  // the UTM band is the MGRS one
    }
    if (wanted.utm) {
        if (e != Error::none) return kestrin::forward_reason(e);
        if (!(g.easting >= 0.0 && g.easting < metres_end && g.northing >= 0.0 && g.northing < metres_end))
            return Reason::no_value;
    }
    placed.scale = placed.projected.scale;
    placed.convergence = placed.projected.convergence;
    return Reason::none;
}

// Step 3: the fields, once, in the layout chosen.
std::size_t write(const Options& options, const LinePoint& point, const Wanted& wanted, const LineDigits& digits,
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
        fields.next();
        if (fields.labelled()) w.put("epsg=");
        w.put_unsigned(static_cast<std::uint64_t>(kestrin::epsg_code(placed.projected.point)));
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

kestrin::ZoneChoice zone_choice(const Options& options) {
    using Kind = kestrin::ZoneChoice::Kind;
    if (options.forced_ups) return {Kind::ups, kestrin::zone_ups, options.forced_hemisphere};
    if (options.forced_zone != 0) return {Kind::utm, options.forced_zone, options.forced_hemisphere};
    if (options.keep_first_zone) return {Kind::first_seen, 0, options.forced_hemisphere};
    return {Kind::standard, 0, options.forced_hemisphere};
}

Converter::Converter(const Options& options)
    : options_(options),
      read_options_{options.longitude_first, options.dialogue, options.corner,
                    options.resolution || options.step_from_input},
      zones_(kestrin::zone_run(zone_choice(options))) {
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

LineResult Converter::convert(const Reading& r, char* out) {
    LineResult result;
    auto fail = [&](Reason why) {
        const std::string_view text = kestrin::reason_text(why);
        LineWriter w(out);
        w.put(error_prefix);
        w.put(text);
        result.kind = LineResult::Kind::error;
        result.code = why;
        result.reason = text;
        result.length = w.size();
        return result;
    };

    if (r.kind == LineKind::passthrough) {
        result.kind = LineResult::Kind::passthrough;
        return result;
    }
    if (r.kind == LineKind::error) return fail(r.reason);

    LinePoint point;
    if (const Reason why = resolve(read_options_, r, point); why != Reason::none) return fail(why);

    // What to print: by default UTM and MGRS for a position, the position
    // for a reference; everything in CSV.
    Wanted wanted{options_.geographic, options_.utm, options_.mgrs, false};
    if (!options_.chosen) {
        const bool all = options_.layout != Layout::plain;
        const bool is_position = point.source == LinePoint::Source::position;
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
    kestrin::ZoneRun& zones = this->zones();
    const bool first_zone = zones.choice.kind == kestrin::ZoneChoice::Kind::first_seen && !zones.seen;
    if (first_zone && !wanted.grid) {
        // The zone is needed even when no grid field is printed.
        int zone = 0;
        if (const Reason why = standard_zone(point.position, zone); why != Reason::none) return fail(why);
        placed.projected.point.zone = zone;
    }
    if (wanted.grid) {
        const Reason why = options_.dialogue ? place_dialogue(options_, point.position, placed)
                                             : place_standard(options_, point, zones, wanted, digits.mgrs, placed);
        if (why != Reason::none) return fail(why);
        const double distortion = (placed.scale - 1.0) * mm_per_km;
        if (options_.scale &&
            (!fits_fixed(placed.scale, scale_decimals) || !fits_fixed(distortion, distortion_decimals))) {
            return fail(Reason::no_value);
        }
        if (options_.convergence && !fits_fixed(placed.convergence, convergence_decimals))
            return fail(Reason::no_value);
        if (options_.outline) {
            // Not clipped in a forced zone, whose grid goes on beyond the
            // standard zone's edges.
            const std::size_t n = write_outline(placed.mgrs, !kestrin::zone_forced(zones), outline_.data());
            if (n == 0) return fail(Reason::no_value);
            digits_.outline = std::string_view(outline_.data(), n);
        }
    }
    // From now on, this zone for every line, as if given with -z.
    if (first_zone) kestrin::zone_seen(zones, placed.projected.point.zone);
    result.kind = LineResult::Kind::converted;
    result.trailing = r.trailing;
    result.length = write(options_, point, wanted, digits, placed, out);
    result.quote_text = !r.trailing.empty() &&
                        text_needs_quotes(options_.layout, std::string_view(out, result.length), r.trailing, context_);
    result.point = Position{point.position.latitude, point.position.longitude};
    return result;
}

}  // namespace conv
