/*
 * Moves positions between latitude and longitude and the grid of a polar cap: the polar projection
 * is centred on the pole, and the same false origin is added to both axes on the way out and taken
 * off on the way back.
 */
#include "conv/ups.hpp"

#include "projection/polar_stereographic.hpp"

#include <cmath>

namespace conv {

namespace {

// The caps' squares of 100 km: 13..27 north, 8..32 south.
constexpr double north_half_width = 700000.0;
constexpr double south_half_width = 1200000.0;

}  // namespace

char ups_band(bool north, double easting) {
    const bool east = easting >= ups_false_origin;
    return north ? (east ? 'Z' : 'Y') : (east ? 'B' : 'A');
}

UpsPoint ups_forward(const Position& p) {
    // Strictly positive, so latitude 0 goes to the southern cap.
    const bool north = p.latitude > 0.0;
    const projection::PsPoint ps = projection::ps_forward(north, p.latitude, p.longitude);
    const double easting = ps.x + ups_false_origin;
    return UpsPoint{north, ups_band(north, easting), easting, ps.y + ups_false_origin, ps.convergence, ps.scale};
}

std::optional<Position> ups_reverse(bool north, double easting, double northing) {
    const projection::PsPosition ps =
        projection::ps_reverse(north, easting - ups_false_origin, northing - ups_false_origin);
    // One value that is not finite is enough to give nothing, so a returned position has both.
    if (!std::isfinite(ps.latitude) || !std::isfinite(ps.longitude)) return std::nullopt;
    return Position{ps.latitude, ps.longitude};
}

double ups_low(bool north) { return ups_false_origin - (north ? north_half_width : south_half_width); }
double ups_high(bool north) { return ups_false_origin + (north ? north_half_width : south_half_width); }

}  // namespace conv
