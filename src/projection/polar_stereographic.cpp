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

namespace projection {

namespace {

// (1 - f) exp(e atanh(e)) for WGS 84, to the last bit.
constexpr double polar_constant = 1.0033565552493153;
constexpr double polar_radius = 2.0 * ups_central_scale * ellipsoid::semi_major_axis / polar_constant;  // metres

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Sine and cosine of `degrees`, exact at every multiple of 90: the angle is
// first brought into [-45, 45] by an exact remainder, then its quadrant
// turns the pair.
void sin_cos_degrees(double degrees, double& sine, double& cosine) {
    int quadrant = 0;
    const double reduced = std::remquo(degrees, 90.0, &quadrant) * ellipsoid::radians_per_degree;
    const double s = std::sin(reduced);
    const double c = std::cos(reduced);
    // remquo gives at least the three low bits of the quotient, with its sign.
    switch (static_cast<unsigned>(quadrant) & 3U) {
    case 0U:
        sine = s;
        cosine = c;
        break;
    case 1U:
        sine = c;
        cosine = -s;
        break;
    case 2U:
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
    const double rho = std::hypot(x, y);
    const double t = rho / polar_radius;
    const double t2 = t * t;
    const ellipsoid::Turned phi =
        ellipsoid::turn_latitude(ellipsoid::geographic_from_conformal, (1.0 - t2) / (1.0 + t2), 2.0 * t / (1.0 + t2));
    const double own_latitude = std::atan2(phi.sin, phi.cos) * ellipsoid::degrees_per_radian;
    // At the pole every longitude is the same point: 0 is given.
    const double longitude = rho == 0.0 ? 0.0 : std::atan2(x, north ? -y : y) * ellipsoid::degrees_per_radian;

    PsPosition position{};
    position.latitude = north ? own_latitude : -own_latitude;
    position.longitude = longitude;
    position.convergence = (north ? longitude : -longitude) + 0.0;
    const ellipsoid::Turned chi{(1.0 - t2) / (1.0 + t2), 2.0 * t / (1.0 + t2), 1.0 / phi.cos_ratio};
    position.scale = scale_at(phi.sin, chi);
    return position;
}

}  // namespace projection
