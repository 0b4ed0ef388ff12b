// The polar stereographic projection of the ellipsoid: the stereographic
// projection of the conformal sphere, rho = (2 k0 a / c) tan(pi/4 - chi/2)
// from the pole, with c = (1 - f) exp(e atanh e) so that the scale at the
// pole is k0. The cap's own latitude is always taken as the northern one
// (the south is the north's mirror image), and tan(pi/4 - chi/2) is
// cos chi / (1 + sin chi), which loses nothing near the pole.
#include "projection/polar_stereographic.hpp"

#include <cmath>
#include <limits>

#include "projection/conformal_latitude.hpp"
#include "projection/elementary.hpp"

namespace kestrin::projection {

namespace {

// (1 - f) exp(e atanh(e)) for WGS 84, to the last bit.
constexpr double polar_constant = 1.0033565552493153;
constexpr double polar_radius = 2.0 * ups_central_scale * ellipsoid::semi_major_axis / polar_constant;  // metres

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Sine and cosine of the finite `degrees`, exact at every multiple of 90:
// the angle is brought into [-45, 45] (give or take a rounding at the
// boundary) by exact steps, then its quarter turns turn the pair.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): sine, then cosine
void sin_cos_degrees(double degrees, double& sine, double& cosine) {
    // Exact remainders: the one by 360 only when needed; then the nearest
    // multiple of 90 (by the usual 1.5 * 2^52 trick, rounding to nearest),
    // whose difference with an angle within 45 degrees or so of it is exact.
    const double turned = std::fabs(degrees) <= 180.0 ? degrees : std::remainder(degrees, 360.0);
    constexpr double rounder = 0x1.8p52;
    const double quarters = (turned * (1.0 / 90.0) + rounder) - rounder;  // -2 .. 2, as |turned| <= 180
    const double reduced = (turned - 90.0 * quarters) * ellipsoid::radians_per_degree;
    const auto [s, c] = elementary::sin_cos(reduced);
    switch (static_cast<int>(quarters) & 3) {  // -2 .. 2: two's complement & 3 is the quarter mod 4
    case 0:
        sine = s;
        cosine = c;
        break;
    case 1:
        sine = c;
        cosine = -s;
        break;
    case 2:
        sine = -s;
        cosine = -c;
        break;
    default:
        sine = -c;
        cosine = s;
        break;
    }
    sine += 0.0;  // no -0 from a sign change of an exact 0
    cosine += 0.0;
}

// The scale (2 k0 / c) cos chi sqrt(1 - e^2 sin^2 phi) / ((1 + sin chi) cos phi).
double scale_at(double sin_phi, const ellipsoid::Turned& chi) {
    return polar_radius / ellipsoid::semi_major_axis * chi.cos_ratio *
           std::sqrt(1.0 - ellipsoid::eccentricity_squared * sin_phi * sin_phi) / (1.0 + chi.sin);
}

}  // namespace

PsPoint ps_forward(bool north, double latitude, double longitude) {
    // The latitude measured towards the cap's own pole.
    const double own_latitude = north ? latitude : -latitude;
    if (!(std::fabs(latitude) <= 90.0) || !(own_latitude > -90.0) || !std::isfinite(longitude)) {
        return PsPoint{not_a_number, not_a_number, not_a_number, not_a_number};
    }
    double sin_phi = 0.0;
    double cos_phi = 0.0;
    sin_cos_degrees(own_latitude, sin_phi, cos_phi);
    double sin_lambda = 0.0;
    double cos_lambda = 0.0;
    sin_cos_degrees(longitude, sin_lambda, cos_lambda);
    const ellipsoid::Turned chi = ellipsoid::turn_latitude(ellipsoid::conformal_from_geographic, sin_phi, cos_phi);

    const double rho = polar_radius * chi.cos / (1.0 + chi.sin);
    PsPoint point{};
    point.x = rho * sin_lambda;
    // Adding 0 turns a -0 (the pole, a zero longitude in the south) into 0.
    point.y = (north ? -rho * cos_lambda : rho * cos_lambda) + 0.0;
    const double normal = std::remainder(longitude, 360.0);  // exact, in [-180, 180]
    point.convergence = (north ? normal : -normal) + 0.0;
    point.scale = scale_at(sin_phi, chi);
    return point;
}

PsPosition ps_reverse(bool north, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return PsPosition{not_a_number, not_a_number, not_a_number, not_a_number};
    }
    // t = tan(pi/4 - chi/2) gives sin chi = (1 - t^2) / (1 + t^2) and cos chi = 2 t / (1 + t^2).
    const double rho = std::sqrt(x * x + y * y);
    const double t = rho * (1.0 / polar_radius);
    const double t2 = t * t;
    const double over = 1.0 / (1.0 + t2);
    const double sin_chi = (1.0 - t2) * over;
    const double cos_chi = 2.0 * t * over;
    const ellipsoid::Turned phi = ellipsoid::turn_latitude(ellipsoid::geographic_from_conformal, sin_chi, cos_chi);
    const double own_latitude = elementary::atan2(phi.sin, phi.cos) * ellipsoid::degrees_per_radian;
    // At the pole every longitude is the same point: 0 is given.
    const double longitude = rho == 0.0 ? 0.0 : elementary::atan2(x, north ? -y : y) * ellipsoid::degrees_per_radian;

    PsPosition position{};
    position.latitude = north ? own_latitude : -own_latitude;
    position.longitude = longitude;
    position.convergence = (north ? longitude : -longitude) + 0.0;
    const ellipsoid::Turned chi{sin_chi, cos_chi, 1.0 / phi.cos_ratio};
    position.scale = scale_at(phi.sin, chi);
    return position;
}

}  // namespace kestrin::projection
