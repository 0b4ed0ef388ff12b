#include "parse.hpp"

#include "conv/read_line.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/utmups.hpp"
#include "reasons.hpp"

#include <cmath>
#include <limits>

namespace kestrin_python {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// How far apart the references of one line may lie, metres: two roundings
// to the metre (kestrin-conv's own allowance).
constexpr double agreement = 1.5;

// kestrin-conv's words for what the reader leaves to the conversion.
constexpr std::string_view stars = "ordonnee (nord) inconnue (asterisques)";
constexpr std::string_view disagree = "les references de la ligne ne designent pas le meme point";

ParsedLine failed(std::string_view why) { return {nan, nan, why}; }

ParsedLine failed(kestrin::Error error, Conversion conversion, bool ups) {
    return failed(reason(error, conversion, ups));
}

// The reader's MGRS reference in the library's type: the same fields.
template <class Reference>
kestrin::Mgrs api_mgrs(const Reference& m) {
    return kestrin::Mgrs{m.zone, m.band, m.column, m.row, m.precision, m.east, m.north};
}

kestrin::GridPoint api_grid(const conv::UtmReference& u) {
    return kestrin::GridPoint{u.zone, u.north, u.band, u.easting, u.northing};
}

// The point projected into `zone` (0: UPS), its northing carried to the
// hemisphere `north`; false when it has no place there.
bool project_into(double latitude, double longitude, int zone, bool north, double& easting, double& northing) {
    kestrin::Projected p{};
    if (kestrin::utmups_forward(latitude, longitude, zone, p) != kestrin::Error::none) return false;
    if (zone == kestrin::zone_ups) {
        if (p.point.north != north) return false;
        northing = p.point.northing;
    } else {
        northing = kestrin::carry_northing(p.point.northing, p.point.north, north);
    }
    easting = p.point.easting;
    return true;
}

bool agrees_with_utm(double latitude, double longitude, const conv::UtmReference& u) {
    double easting = 0.0;
    double northing = 0.0;
    if (!project_into(latitude, longitude, u.zone, u.north, easting, northing)) return false;
    if (!(std::fabs(easting - u.easting) <= agreement)) return false;
    // A southern 0 is the equator, as the dialogue writes it.
    const double written =
        !u.north && u.zone != kestrin::zone_ups && u.northing == 0.0 ? kestrin::utm_south_false_northing : u.northing;
    return std::isnan(u.northing) || std::fabs(northing - written) <= agreement;
}

bool agrees_with_mgrs(double latitude, double longitude, const kestrin::Mgrs& m) {
    kestrin::GridPoint sw{};
    double size = 0.0;
    if (kestrin::mgrs_cell(m, sw, size) != kestrin::Error::none) return false;
    double easting = 0.0;
    double northing = 0.0;
    if (!project_into(latitude, longitude, sw.zone, sw.north, easting, northing)) return false;
    return easting >= sw.easting - agreement && easting <= sw.easting + size + agreement &&
           northing >= sw.northing - agreement && northing <= sw.northing + size + agreement;
}

}  // namespace

ParsedLine parse_line(std::string_view line, conv::ReadContext& context) {
    const conv::Reading r = conv::read_line(line, context);
    if (r.kind == conv::LineKind::passthrough) return failed(no_point);
    if (r.kind == conv::LineKind::error) return failed(r.reason);

    // The point is the line's first reference (the MGRS one when the UTM
    // northing is the dialogue's asterisks), as kestrin-conv takes it.
    conv::RefKind first = r.first;
    if (first == conv::RefKind::utm && std::isnan(r.utm.northing) && r.has_mgrs) first = conv::RefKind::mgrs;
    ParsedLine out{nan, nan, {}};
    switch (first) {
    case conv::RefKind::position: {
        double latitude = r.position.latitude;
        double longitude = r.position.longitude;
        if (!(std::fabs(latitude) <= 90.0)) return failed(kestrin::Error::latitude, Conversion::to_grid, false);
        if (!(longitude >= -540.0 && longitude < 540.0))
            return failed(kestrin::Error::longitude, Conversion::to_grid, false);
        // Into [-180, 180), exactly: a difference of two doubles within a
        // factor of two of each other.
        if (longitude >= 180.0) longitude -= 360.0;
        if (longitude < -180.0) longitude += 360.0;
        out = {latitude, longitude, {}};
        break;
    }
    case conv::RefKind::utm: {
        if (std::isnan(r.utm.northing)) return failed(stars);
        kestrin::Geographic g{};
        const kestrin::Error e = kestrin::utmups_reverse(api_grid(r.utm), g);
        if (e != kestrin::Error::none) return failed(e, Conversion::from_grid, r.utm.zone == kestrin::zone_ups);
        out = {g.position.latitude, g.position.longitude, {}};
        break;
    }
    case conv::RefKind::mgrs: {
        const kestrin::Mgrs m = api_mgrs(r.mgrs);
        kestrin::LatLon p{};
        const kestrin::Error e = kestrin::mgrs_reverse(m, kestrin::CellPoint::centre, p);
        if (e != kestrin::Error::none) return failed(e, Conversion::from_mgrs, m.zone == kestrin::zone_ups);
        out = {p.latitude, p.longitude, {}};
        break;
    }
    }
    if ((r.has_utm && first != conv::RefKind::utm && !agrees_with_utm(out.latitude, out.longitude, r.utm)) ||
        (r.has_mgrs && first != conv::RefKind::mgrs &&
         !agrees_with_mgrs(out.latitude, out.longitude, api_mgrs(r.mgrs)))) {
        return failed(disagree);
    }
    return out;
}

}  // namespace kestrin_python
