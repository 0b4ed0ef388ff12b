#include "conv/convert.hpp"

#include "conv/format.hpp"
#include "conv/reasons.hpp"
#include "conv/ups.hpp"
#include "grid/references.hpp"
#include "grid/rounding.hpp"
#include "grid/utm_zone.hpp"
#include "kestrin/mgrs.hpp"
#include "projection/transverse_mercator.hpp"
#include "projection/utm.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace conv {

namespace {

constexpr double false_easting = 500000.0;
constexpr double southern_false_northing = 10000000.0;

// What a UTM reference may hold, metres: eastings as far as a forced zone
// reaches (40 degrees from the meridian give up to about 5360 km at the
// equator), and the northings of the hemisphere's part of 80S..84N. The
// reverse position must then lie within 40 degrees of the meridian too.
constexpr double easting_low = 0.0;
constexpr double easting_high = 6000000.0;
constexpr double offset_margin = 0.01;  // degrees, for a forced zone's edge rounded to the metre
constexpr double northern_northing_high = 9600000.0;
// A forced zone 40 degrees from its meridian puts 80S at 860824 m.
constexpr double southern_northing_low = 800000.0;

// How far apart the references of one line may be, metres: two roundings
// to the metre.
constexpr double agreement = 1.5;
// How far a UPS easting may lie on the wrong side of the meridians 0 and
// 180 for its band letter, metres: the letter is that of the easting before
// its rounding to the metre.
constexpr double ups_band_margin = 1.0;

constexpr int geographic_decimals = 9;  // 1e-9 degree: 0.1 mm
constexpr int dms_decimals = 5;         // 1e-5 second: 0.3 mm
constexpr int scale_decimals = 9;
constexpr int distortion_decimals = 3;  // micrometres per kilometre
constexpr int convergence_decimals = 9;
constexpr double mm_per_km = 1000000.0;

constexpr std::string_view error_prefix = "ERREUR : ";

namespace reason {
constexpr std::string_view latitude = "latitude hors de -90 a 90 degres";
constexpr std::string_view longitude = "longitude hors de -540 a 540 degres";
constexpr std::string_view dialogue_longitude = "longitude hors de -180 a 180 degres (--dialogue)";
constexpr std::string_view north_cap =
    "au nord de 84 degres Nord : calotte polaire, hors des limites du dialogue (--dialogue)";
constexpr std::string_view south_cap =
    "au sud de 80 degres Sud : calotte polaire, hors des limites du dialogue (--dialogue)";
constexpr std::string_view forced_cap = "calotte polaire (UPS) : pas de fuseau UTM impose (--fuseau)";
constexpr std::string_view ups_range = "abscisse ou ordonnee hors du domaine UPS de la calotte";
constexpr std::string_view ups_band = "le point n'est pas du cote du meridien 0 que dit la bande polaire ecrite";
constexpr std::string_view ups_outside = "le point est hors de la calotte polaire (84 degres Nord, 80 degres Sud)";
constexpr std::string_view forced_far = "trop loin du fuseau impose (plus de 40 degres de son meridien central)";
constexpr std::string_view zone = "fuseau hors de 1 a 60";
constexpr std::string_view easting = "abscisse (est) hors de 0 a 6000000 m";
constexpr std::string_view negative_easting = "abscisse (est) negative : fuseau impose trop a l'est du point";
constexpr std::string_view far_meridian = "point a plus de 40 degres du meridien central du fuseau";
constexpr std::string_view northing = "ordonnee (nord) hors du domaine de l'hemisphere";
constexpr std::string_view stars = "ordonnee (nord) inconnue (asterisques)";
constexpr std::string_view band = "le point n'est pas dans la bande de latitude ecrite";
constexpr std::string_view outside = "le point est hors du domaine UTM (80 degres Sud a 84 degres Nord)";
constexpr std::string_view disagree = "les references de la ligne ne designent pas le meme point";
constexpr std::string_view no_value = "pas de valeur calculable";
}  // namespace reason

double wrap_offset(double offset) {
    // Into [-180, 180): a position near the antimeridian and a zone on its
    // other side.
    if (offset >= 180.0) offset -= 360.0;
    if (offset < -180.0) offset += 360.0;
    return offset;
}

/// A position on the grid of one zone.
struct Forward {
    int zone;
    bool north;
    double easting;
    double northing;
    double convergence;
    double scale;
};

// `extras`: whether the convergence and the scale are wanted (they cost a
// quarter of the projection); NaN otherwise.
std::optional<Forward> project(const Position& p, int zone, std::string_view& error,
                               projection::Extras extras = projection::Extras::none) {
    const double offset = wrap_offset(p.longitude - grid::central_meridian(zone));
    if (!(std::fabs(offset) <= max_forced_offset)) {
        error = reason::forced_far;
        return std::nullopt;
    }
    const projection::TmPoint tm = projection::tm_forward(offset, p.latitude, extras);
    // -0 is southern, as in standard UTM: the equator at 10000000 m.
    const bool north = !std::signbit(p.latitude);
    return Forward{zone,           north,   tm.x + false_easting, north ? tm.y : tm.y + southern_false_northing,
                   tm.convergence, tm.scale};
}

// Checks the ranges, and brings the longitude into [-180, 180) (exactly:
// a difference of two doubles within a factor of two of each other), except
// with the dialogue's conventions, whose zone comes from the longitude as
// it is.
std::string_view check_position(Position& p, bool dialogue) {
    if (!(std::fabs(p.latitude) <= 90.0)) return reason::latitude;
    if (dialogue) return std::fabs(p.longitude) <= 180.0 ? std::string_view{} : reason::dialogue_longitude;
    if (!(p.longitude >= -540.0 && p.longitude < 540.0)) return reason::longitude;
    if (p.longitude >= 180.0) p.longitude -= 360.0;
    if (p.longitude < -180.0) p.longitude += 360.0;
    return {};
}

// A southern UTM northing of 0: the equator, as the dialogue (with no false
// northing) writes it; a southern northing has no other meaning below
// 800000 m.
double standard_northing(bool north, double northing) {
    return !north && northing == 0.0 ? southern_false_northing : northing;
}

// North of 84 degrees north (84 itself included) and south of 80 south:
// the caps of UPS, as standard UTM and UPS share the globe.
bool on_a_cap(const Position& p) { return p.latitude >= utm_north_limit || p.latitude < utm_south_limit; }

// The latitude range of a band letter, degrees.
void band_range(char band, double& south, double& north) {
    const std::size_t index = grid::VEK_CK.find(band);
    south = utm_south_limit + 8.0 * static_cast<double>(index);
    north = band == 'X' ? utm_north_limit : south + 8.0;
}

// `checked`: refuse a point beyond the UTM domain (and its margin). An
// MGRS cell is not checked: it exists when its square meets its band, and
// its centre may lie a little beyond.
std::optional<Position> reverse_grid(int zone, bool north, double easting, double northing, bool checked,
                                     std::string_view& error) {
    const projection::TmPosition tm =
        projection::tm_reverse(easting - false_easting, north ? northing : northing - southern_false_northing);
    if (checked && !(std::fabs(tm.longitude_offset) <= max_forced_offset + offset_margin)) {
        error = reason::far_meridian;
        return std::nullopt;
    }
    Position p{tm.latitude, grid::central_meridian(zone) + tm.longitude_offset};
    if (p.longitude >= 180.0) p.longitude -= 360.0;
    if (p.longitude < -180.0) p.longitude += 360.0;
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) {
        error = reason::no_value;
        return std::nullopt;
    }
    if (checked && (p.latitude > utm_north_limit + band_margin || p.latitude < utm_south_limit - band_margin)) {
        error = reason::outside;
        return std::nullopt;
    }
    return p;
}

std::optional<Position> reverse_ups(const UtmReference& ups, std::string_view& error) {
    const double low = ups_low(ups.north);
    const double high = ups_high(ups.north);
    if (!(ups.easting >= low && ups.easting <= high && ups.northing >= low && ups.northing <= high)) {
        error = reason::ups_range;
        return std::nullopt;
    }
    if (ups.band != 0 && (ups.band == 'A' || ups.band == 'Y' ? !(ups.easting < ups_false_origin + ups_band_margin)
                                                             : !(ups.easting >= ups_false_origin - ups_band_margin))) {
        error = reason::ups_band;
        return std::nullopt;
    }
    const auto p = ups_reverse(ups.north, ups.easting, ups.northing);
    if (!p) {
        error = reason::no_value;
        return std::nullopt;
    }
    if (ups.north ? p->latitude < utm_north_limit - band_margin : p->latitude > utm_south_limit + band_margin) {
        error = reason::ups_outside;
        return std::nullopt;
    }
    return p;
}

std::optional<Position> reverse_utm(const UtmReference& utm, std::string_view& error) {
    if (utm.zone == grid::ups_zone) return reverse_ups(utm, error);
    if (utm.zone < 1 || utm.zone > grid::utm_zone_count) {
        error = reason::zone;
        return std::nullopt;
    }
    if (!(utm.easting > easting_low && utm.easting < easting_high)) {
        error = reason::easting;
        return std::nullopt;
    }
    if (std::isnan(utm.northing)) {
        error = reason::stars;
        return std::nullopt;
    }
    const double northing = standard_northing(utm.north, utm.northing);
    if (utm.north ? !(northing >= 0.0 && northing <= northern_northing_high)
                  : !(northing >= southern_northing_low && northing <= southern_false_northing)) {
        error = reason::northing;
        return std::nullopt;
    }
    const auto p = reverse_grid(utm.zone, utm.north, utm.easting, northing, true, error);
    if (!p) return std::nullopt;
    if (utm.band != 0) {
        double south = 0.0;
        double north = 0.0;
        band_range(utm.band, south, north);
        if (p->latitude < south - band_margin || p->latitude > north + band_margin) {
            error = reason::band;
            return std::nullopt;
        }
    }
    return p;
}

std::optional<Position> reverse_mgrs(const kestrin::Mgrs& mgrs, bool corner, std::string_view& error) {
    kestrin::GridPoint sw{};
    double size = 0.0;
    if (const kestrin::Error e = kestrin::mgrs_cell(mgrs, sw, size); e != kestrin::Error::none) {
        error = mgrs_reason(e);
        return std::nullopt;
    }
    const double half = corner ? 0.0 : size / 2.0;
    if (sw.zone == grid::ups_zone) {
        auto p = ups_reverse(sw.north, sw.easting + half, sw.northing + half);
        if (!p) error = reason::no_value;
        return p;
    }
    return reverse_grid(sw.zone, sw.north, sw.easting + half, sw.northing + half, false, error);
}

// Whether the point lies on the UTM reference, within two metre roundings.
bool agrees_with_utm(const Position& p, const UtmReference& utm) {
    if (utm.zone == grid::ups_zone) {
        if ((p.latitude > 0.0) != utm.north) return false;
        const UpsPoint u = ups_forward(p);
        return std::fabs(u.easting - utm.easting) <= agreement && std::fabs(u.northing - utm.northing) <= agreement;
    }
    if (utm.zone < 1 || utm.zone > grid::utm_zone_count) return false;
    std::string_view ignored;
    const auto f = project(p, utm.zone, ignored);
    if (!f) return false;
    const double northing = utm.north == f->north ? f->northing
                            : f->north            ? f->northing + southern_false_northing
                                                  : f->northing - southern_false_northing;
    if (!(std::fabs(f->easting - utm.easting) <= agreement)) return false;
    return std::isnan(utm.northing) || std::fabs(northing - standard_northing(utm.north, utm.northing)) <= agreement;
}

// Whether the point lies in the MGRS cell, within two metre roundings.
bool agrees_with_mgrs(const Position& p, const kestrin::Mgrs& mgrs) {
    kestrin::GridPoint sw{};
    double size = 0.0;
    if (kestrin::mgrs_cell(mgrs, sw, size) != kestrin::Error::none) return false;
    auto inside = [&](double easting, double northing) {
        return easting >= sw.easting - agreement && easting <= sw.easting + size + agreement &&
               northing >= sw.northing - agreement && northing <= sw.northing + size + agreement;
    };
    if (sw.zone == grid::ups_zone) {
        if ((p.latitude > 0.0) != sw.north) return false;
        const UpsPoint u = ups_forward(p);
        return inside(u.easting, u.northing);
    }
    std::string_view ignored;
    const auto f = project(p, sw.zone, ignored);
    if (!f) return false;
    const double northing = sw.north == f->north ? f->northing
                            : f->north           ? f->northing + southern_false_northing
                                                 : f->northing - southern_false_northing;
    return inside(f->easting, northing);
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
    LineWriter& writer() { return w_; }

private:
    LineWriter& w_;
    char separator_;
    char point_;
    bool labelled_;
};

void put_dms(LineWriter& w, double value, bool latitude, char point) {
    static constexpr std::uint64_t per_second = 100000;  // 10^dms_decimals
    const std::uint64_t total = round_half_up(std::fabs(value) * 3600.0 * static_cast<double>(per_second));
    const std::uint64_t seconds = total % (60 * per_second);
    const std::uint64_t minutes = total / (60 * per_second) % 60;
    const std::uint64_t degrees = total / (3600 * per_second);
    w.put_unsigned(degrees);
    w.put('d');
    w.put_unsigned(minutes, 2);
    w.put('m');
    w.put_unsigned(seconds / per_second, 2);
    w.put(point);
    w.put_unsigned(seconds % per_second, dms_decimals);
    w.put('s');
    const bool negative = value < 0 && total != 0;
    w.put(latitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E'));
}

}  // namespace

std::size_t Converter::header(char* out) const {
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
        column(Column::latitude);
        column(Column::longitude);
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

    // The point the line stands for: its first reference (the MGRS one
    // when the UTM northing is the dialogue's asterisks).
    std::string_view error;
    std::optional<Position> point;
    RefKind first = r.first;
    if (first == RefKind::utm && std::isnan(r.utm.northing) && r.has_mgrs) first = RefKind::mgrs;
    switch (first) {
    case RefKind::position: {
        Position p = r.position;
        error = check_position(p, options_.dialogue);
        if (error.empty()) point = p;
        break;
    }
    case RefKind::utm:
        point = reverse_utm(r.utm, error);
        break;
    case RefKind::mgrs:
        point = reverse_mgrs(r.mgrs, options_.corner, error);
        break;
    }
    if (!point) return fail(error);
    if ((r.has_utm && first != RefKind::utm && !agrees_with_utm(*point, r.utm)) ||
        (r.has_mgrs && first != RefKind::mgrs && !agrees_with_mgrs(*point, r.mgrs))) {
        return fail(reason::disagree);
    }
    const Position p = *point;

    // What to print.
    const bool is_position = first == RefKind::position;
    bool geographic = options_.geographic;
    bool utm = options_.utm;
    bool mgrs = options_.mgrs;
    if (!options_.chosen) {
        const bool all = options_.layout != Layout::plain;
        geographic = all || !is_position;
        utm = all || is_position;
        mgrs = all || is_position;
    }
    const bool grid_wanted = utm || mgrs || options_.scale || options_.convergence;

    LineWriter w(out);
    Fields fields(w, options_.layout);
    if (geographic) {
        fields.next();
        if (options_.dms) {
            put_dms(w, p.latitude, true, fields.point());
            fields.next();
            put_dms(w, p.longitude, false, fields.point());
        } else {
            w.put_fixed<geographic_decimals>(p.latitude, fields.point());
            fields.next();
            w.put_fixed<geographic_decimals>(p.longitude, fields.point());
        }
    }
    if (grid_wanted) {
        double scale = 0.0;
        double convergence = 0.0;
        if (options_.dialogue) {
            // The dialogue converts its limits themselves, 84 degrees north included.
            if (p.latitude > utm_north_limit || p.latitude < utm_south_limit)
                return fail(p.latitude > 0 ? reason::north_cap : reason::south_cap);
            const projection::UtmResult d = projection::dialogue_utm(p.longitude, p.latitude);
            grid::References texts{};
            grid::BUILD_REFERENCES(texts, d.zone, d.band, d.easting, d.northing);
            if (utm) {
                fields.next();
                const std::string_view text = grid::view(texts.UTM_M);
                if (options_.layout == Layout::plain) {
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
            if (mgrs) {
                fields.next();
                w.put(grid::view(texts.MGRS_M));
            }
            scale = d.scale_factor;
            // Redfearn's series of the dialogue gives no convergence: it comes
            // from the transverse Mercator about the same central meridian.
            if (options_.convergence) {
                convergence = d.zone == projection::no_index
                                  ? std::numeric_limits<double>::quiet_NaN()
                                  : projection::tm_forward(p.longitude - grid::central_meridian(d.zone), p.latitude,
                                                           projection::Extras::convergence_and_scale)
                                        .convergence;
            }
        } else if (on_a_cap(p)) {
            // A polar cap: UPS, whose band letter stands for the zone.
            if (options_.forced_zone != 0) return fail(reason::forced_cap);
            const UpsPoint u = ups_forward(p);
            kestrin::Mgrs ref{};
            if (mgrs) {
                const kestrin::GridPoint g{grid::ups_zone, u.north, u.band, u.easting, u.northing};
                if (const kestrin::Error e = kestrin::mgrs_forward(g, p.latitude, options_.mgrs_precision, ref);
                    e != kestrin::Error::none) {
                    return fail(mgrs_reason(e));
                }
            }
            if (utm) {
                if (!(u.easting >= 0.0 && u.easting < 99999999.0 && u.northing >= 0.0 && u.northing < 99999999.0))
                    return fail(reason::no_value);
                fields.next();
                w.put(u.band);
                fields.next();
                w.put_metres(u.easting);
                fields.next();
                w.put_metres(u.northing);
            }
            if (mgrs) {
                fields.next();
                w.advance(kestrin::write_mgrs(ref, false, w.tail()));
            }
            scale = u.scale;
            convergence = u.convergence;
        } else {
            const int zone =
                options_.forced_zone != 0 ? options_.forced_zone : grid::standard_zone(p.latitude, p.longitude);
            const auto f = project(p, zone, error,
                                   options_.scale || options_.convergence ? projection::Extras::convergence_and_scale
                                                                          : projection::Extras::none);
            if (!f) return fail(error);
            // The MGRS reference first: its band letter is the UTM one.
            kestrin::Mgrs ref{};
            if (mgrs) {
                const kestrin::GridPoint g{zone, f->north, 0, f->easting, f->northing};
                if (const kestrin::Error e = kestrin::mgrs_forward(g, p.latitude, options_.mgrs_precision, ref);
                    e != kestrin::Error::none) {
                    return fail(mgrs_reason(e));
                }
            }
            if (utm) {
                if (f->easting < 0.0) return fail(reason::negative_easting);
                if (!(f->easting < 99999999.0 && f->northing >= 0.0 && f->northing < 99999999.0))
                    return fail(reason::no_value);
                fields.next();
                w.put_unsigned(static_cast<std::uint64_t>(zone), 2);
                w.put(mgrs ? ref.band : p.latitude == 0.0 && !f->north ? 'M' : grid::utm_band(p.latitude));
                fields.next();
                w.put_metres(f->easting);
                fields.next();
                w.put_metres(f->northing);
            }
            if (mgrs) {
                fields.next();
                w.advance(kestrin::write_mgrs(ref, false, w.tail()));
            }
            scale = f->scale;
            convergence = f->convergence;
        }
        if (options_.scale) {
            const double distortion = (scale - 1.0) * mm_per_km;
            if (!fits_fixed(scale, scale_decimals) || !fits_fixed(distortion, distortion_decimals))
                return fail(reason::no_value);
            fields.next();
            if (fields.labelled()) w.put("k=");
            w.put_fixed<scale_decimals>(scale, fields.point());
            fields.next();
            if (fields.labelled()) w.put("distorsion=");
            if (options_.dialogue) {
                // As the dialogue prints it: a whole number of mm per km.
                const std::int32_t whole = grid::ROUND_NEAREST(distortion);
                if (whole < 0) w.put('-');
                w.put_unsigned(static_cast<std::uint64_t>(whole < 0 ? -static_cast<std::int64_t>(whole) : whole));
            } else {
                w.put_fixed<distortion_decimals>(distortion, fields.point());
            }
        }
        if (options_.convergence) {
            if (!fits_fixed(convergence, convergence_decimals)) return fail(reason::no_value);
            fields.next();
            if (fields.labelled()) w.put("convergence=");
            w.put_fixed<convergence_decimals>(convergence, fields.point());
        }
    }
    result.kind = LineResult::Kind::converted;
    result.length = w.size();
    result.point = p;
    return result;
}

}  // namespace conv
