// Krueger's series of the transverse Mercator, in the form of complex
// trigonometric sums: the conformal latitude chi and the longitude give the
// spherical (Gauss-Schreiber) transverse Mercator zeta' = xi' + i eta', and
// zeta = zeta' + sum alpha_j sin(2 j zeta') is the ellipsoidal one, in units
// of the rectifying radius; the reverse runs the beta series the other way.
// The derivative of each sum gives the convergence and the scale.
//
// Every multiple angle comes from the sines and cosines of the point by
// algebra, so each direction costs a handful of elementary functions
// whatever the order of the series: forward, the sines and cosines of the
// latitude and the longitude, an atan2 and a log1p; reverse, one sine and
// cosine pair, sinh and cosh (polynomials within the zones) and two atan2.
// The convergence and the scale add an atan2 and a square root. The
// elementary functions are the core's own (elementary.hpp), the same bits
// on every system; the atan2 of the position is the branchless one, which
// the random latitudes of a batch do not slow down by mispredictions.
#include "projection/transverse_mercator.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "projection/conformal_latitude.hpp"
#include "projection/elementary.hpp"
#include "projection/trigonometric_series.hpp"

namespace kestrin::projection {

namespace {

using ellipsoid::in_n;
using series::Complex;
constexpr double n = ellipsoid::third_flattening;
constexpr double n2 = n * n;

// The rectifying radius A over a: the meridian arc is A times the
// rectifying latitude.
constexpr double rectifying_ratio = (1.0 + n2 * (1.0 / 4 + n2 * (1.0 / 64 + n2 * (1.0 / 256)))) / (1.0 + n);
constexpr double grid_radius = utm_central_scale * ellipsoid::semi_major_axis * rectifying_ratio;  // k0 A, metres

// zeta = zeta' + sum alpha_j sin(2 j zeta'), to n^6.
constexpr std::array<double, 6> alpha{
    in_n(std::array{1.0 / 2, -2.0 / 3, 5.0 / 16, 41.0 / 180, -127.0 / 288, 7891.0 / 37800}),
    in_n(std::array{0.0, 13.0 / 48, -3.0 / 5, 557.0 / 1440, 281.0 / 630, -1983433.0 / 1935360}),
    in_n(std::array{0.0, 0.0, 61.0 / 240, -103.0 / 140, 15061.0 / 26880, 167603.0 / 181440}),
    in_n(std::array{0.0, 0.0, 0.0, 49561.0 / 161280, -179.0 / 168, 6601661.0 / 7257600}),
    in_n(std::array{0.0, 0.0, 0.0, 0.0, 34729.0 / 80640, -3418889.0 / 1995840}),
    in_n(std::array{0.0, 0.0, 0.0, 0.0, 0.0, 212378941.0 / 319334400})};

// zeta' = zeta - sum beta_j sin(2 j zeta), to n^6.
constexpr std::array<double, 6> beta{
    in_n(std::array{1.0 / 2, -2.0 / 3, 37.0 / 96, -1.0 / 360, -81.0 / 512, 96199.0 / 604800}),
    in_n(std::array{0.0, 1.0 / 48, 1.0 / 15, -437.0 / 1440, 46.0 / 105, -1118711.0 / 3870720}),
    in_n(std::array{0.0, 0.0, 17.0 / 480, -37.0 / 840, -209.0 / 4480, 5569.0 / 90720}),
    in_n(std::array{0.0, 0.0, 0.0, 4397.0 / 161280, -11.0 / 504, -830251.0 / 7257600}),
    in_n(std::array{0.0, 0.0, 0.0, 0.0, 4583.0 / 161280, -108847.0 / 3991680}),
    in_n(std::array{0.0, 0.0, 0.0, 0.0, 0.0, 20648693.0 / 638668800})};

constexpr auto alpha_sine = series::sine_polynomial(alpha);
constexpr auto alpha_derivative = series::derivative_polynomial(alpha);
constexpr auto beta_sine = series::sine_polynomial(beta);
constexpr auto beta_derivative = series::derivative_polynomial(beta);

// Below this the reverse turns xi and eta into xi' and eta' by Taylor
// polynomials of the small difference (to its sixth power: 1e-22 at the
// bound) instead of new elementary functions.
constexpr double small_difference = 0.01;

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Up to this |eta| the reverse takes sinh and cosh from their Taylor
// polynomials (to eta^11 and eta^10: the next terms are below 3e-20 of the
// sums at the bound), beyond it from one expm1. It covers 790 km on either
// side of the central meridian.
constexpr double small_eta = 0.125;

struct Hyperbolic {
    double sinh;
    double cosh;
};

// sinh and cosh of eta: odd and even to the last bit.
Hyperbolic hyperbolic(double eta) {
    if (std::fabs(eta) <= small_eta) {
        const double e2 = eta * eta;
        const double sinh_over =
            1.0 / 6 + e2 * (1.0 / 120 + e2 * (1.0 / 5040 + e2 * (1.0 / 362880 + e2 * (1.0 / 39916800))));
        const double cosh_over = 0.5 + e2 * (1.0 / 24 + e2 * (1.0 / 720 + e2 * (1.0 / 40320 + e2 * (1.0 / 3628800))));
        return Hyperbolic{eta + eta * e2 * sinh_over, 1.0 + e2 * cosh_over};
    }
    // From one expm1 of |eta|, without cancellation.
    const double e1 = elementary::expm1(std::fabs(eta));
    if (e1 > 0x1p26) {  // e^-|eta| negligible: both are e^|eta| / 2, infinite beyond |eta| = 709.08
        const double half = 0.5 * (e1 + 1.0);
        return Hyperbolic{std::copysign(half, eta), half};
    }
    const double half_over = 0.5 / (e1 + 1.0);
    return Hyperbolic{std::copysign(e1 * (e1 + 2.0) * half_over, eta), 1.0 + e1 * e1 * half_over};
}

// sin(2 zeta) and cos(2 zeta) from sin 2xi, cos 2xi, sinh 2eta, cosh 2eta.
struct DoubleAngle {
    Complex sin;
    Complex cos;
};

DoubleAngle double_angle(double sin_2xi, double cos_2xi, double sinh_2eta, double cosh_2eta) {
    return DoubleAngle{{sin_2xi * cosh_2eta, cos_2xi * sinh_2eta}, {cos_2xi * cosh_2eta, -(sin_2xi * sinh_2eta)}};
}

}  // namespace

TmPoint tm_forward(double latitude, double longitude_offset, Extras extras) {
    if (!(std::fabs(latitude) <= 90.0) || !std::isfinite(longitude_offset)) {
        return TmPoint{not_a_number, not_a_number, not_a_number, not_a_number};
    }
    const double phi = latitude * ellipsoid::radians_per_degree;
    const double lambda = longitude_offset * ellipsoid::radians_per_degree;
    const auto [sin_phi, cos_phi] = elementary::sin_cos(phi);
    const auto [sin_lambda, cos_lambda] = elementary::sin_cos(lambda);
    const ellipsoid::Turned chi = ellipsoid::turn_latitude(ellipsoid::conformal_from_geographic, sin_phi, cos_phi);

    // The spherical transverse Mercator of (chi, lambda):
    // tan xi' = tan chi / cos lambda, tanh eta' = u = cos chi sin lambda.
    const double u = chi.cos * sin_lambda;
    const double v = chi.cos * cos_lambda;
    const double xi = elementary::atan2_branchless(chi.sin, v);
    // atanh(u), odd to the last bit so that mirrored points mirror exactly.
    const double eta = std::copysign(0.5 * elementary::log1p(2.0 * std::fabs(u) / (1.0 - std::fabs(u))), u);
    // Twice the angles, from sin xi' = sin chi / r, cos xi' = v / r,
    // sinh eta' = u / r, cosh eta' = 1 / r, with r^2 = sin^2 chi + v^2 = 1 - u^2.
    const double r2 = chi.sin * chi.sin + v * v;
    const double inverse_r2 = 1.0 / r2;
    const DoubleAngle angle = double_angle(2.0 * chi.sin * v * inverse_r2, (v - chi.sin) * (v + chi.sin) * inverse_r2,
                                           2.0 * u * inverse_r2, (1.0 + u * u) * inverse_r2);
    const Complex w2 = angle.cos * angle.cos;
    const Complex sum = angle.sin * series::polynomial(alpha_sine, angle.cos, w2);

    TmPoint point{grid_radius * (eta + sum.im), grid_radius * (xi + sum.re), not_a_number, not_a_number};
    if (extras == Extras::none) {
        return point;
    }
    const Complex derivative = Complex{1.0, 0.0} + series::polynomial(alpha_derivative, angle.cos, w2);
    // Convergence: that of the sphere, atan(sin chi tan lambda), less the
    // argument of the derivative: one atan2 of the product.
    const Complex sphere{cos_lambda, sin_lambda * chi.sin};
    const Complex turn = sphere * Complex{derivative.re, -derivative.im};
    point.convergence = elementary::atan2(turn.im, turn.re) * ellipsoid::degrees_per_radian;
    // Scale: that of the sphere's mapping, sqrt(1 - e^2 sin^2 phi) cos chi / (cos phi r),
    // times the modulus of the derivative and A / a.
    const double derivative2 = derivative.re * derivative.re + derivative.im * derivative.im;
    point.scale = utm_central_scale * rectifying_ratio * chi.cos_ratio *
                  std::sqrt((1.0 - ellipsoid::eccentricity_squared * sin_phi * sin_phi) * derivative2 * inverse_r2);
    return point;
}

TmPosition tm_reverse(double x, double y, Extras extras) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return TmPosition{not_a_number, not_a_number, not_a_number, not_a_number};
    }
    const double xi = y * (1.0 / grid_radius);
    const double eta = x * (1.0 / grid_radius);
    const auto [sin_xi, cos_xi] = elementary::sin_cos(xi);
    const auto [sinh_eta, cosh_eta] = hyperbolic(eta);
    const DoubleAngle angle = double_angle(2.0 * sin_xi * cos_xi, (cos_xi - sin_xi) * (cos_xi + sin_xi),
                                           2.0 * sinh_eta * cosh_eta, cosh_eta * cosh_eta + sinh_eta * sinh_eta);
    const Complex w2 = angle.cos * angle.cos;
    const Complex sum = angle.sin * series::polynomial(beta_sine, angle.cos, w2);

    // The spherical transverse Mercator: xi' = xi - sum.re, eta' = eta - sum.im.
    double sin_xi_p = 0.0;
    double cos_xi_p = 0.0;
    double sinh_eta_p = 0.0;
    double cosh_eta_p = 0.0;
    if (std::fabs(sum.re) <= small_difference && std::fabs(sum.im) <= small_difference) {
        const double d = sum.re;
        const double d2 = d * d;
        const double sin_d = d * (1.0 - d2 * (1.0 / 6 - d2 * (1.0 / 120)));
        const double cos_d = 1.0 - d2 * (0.5 - d2 * (1.0 / 24 - d2 * (1.0 / 720)));
        const double e = sum.im;
        const double e2 = e * e;
        const double sinh_e = e * (1.0 + e2 * (1.0 / 6 + e2 * (1.0 / 120)));
        const double cosh_e = 1.0 + e2 * (0.5 + e2 * (1.0 / 24 + e2 * (1.0 / 720)));
        sin_xi_p = sin_xi * cos_d - cos_xi * sin_d;
        cos_xi_p = cos_xi * cos_d + sin_xi * sin_d;
        sinh_eta_p = sinh_eta * cosh_e - cosh_eta * sinh_e;
        cosh_eta_p = cosh_eta * cosh_e - sinh_eta * sinh_e;
    } else {
        // Far beyond the zones: the functions of the difference itself.
        const elementary::SinCos turned = elementary::sin_cos(xi - sum.re);
        sin_xi_p = turned.sin;
        cos_xi_p = turned.cos;
        const Hyperbolic hyperbolic_p = hyperbolic(eta - sum.im);
        sinh_eta_p = hyperbolic_p.sinh;
        cosh_eta_p = hyperbolic_p.cosh;
    }
    // sin chi = sin xi' / cosh eta', cos chi = hypot(sinh eta', cos xi') / cosh eta',
    // tan lambda = sinh eta' / cos xi'; the latitude is chi plus the series,
    // whose sum does not wait for chi. The longitude is called for first:
    // its arguments are ready while the square root and the division for
    // chi are still on their way.
    const double lambda = elementary::atan2_branchless(sinh_eta_p, cos_xi_p);
    const double r = std::sqrt(sinh_eta_p * sinh_eta_p + cos_xi_p * cos_xi_p);
    const double over_cosh = 1.0 / cosh_eta_p;
    const double sin_chi = sin_xi_p * over_cosh;
    const double cos_chi = r * over_cosh;
    const double chi = elementary::atan2_branchless(sin_xi_p, r);  // the same ratio as sin_chi to cos_chi
    const double delta = ellipsoid::latitude_difference(ellipsoid::geographic_from_conformal, sin_chi, cos_chi);

    TmPosition position{(chi + delta) * ellipsoid::degrees_per_radian, lambda * ellipsoid::degrees_per_radian,
                        not_a_number, not_a_number};
    if (extras == Extras::none) {
        return position;
    }
    const ellipsoid::Turned phi = ellipsoid::turn_latitude(ellipsoid::geographic_from_conformal, sin_chi, cos_chi);
    const Complex derivative = Complex{1.0, 0.0} + -1.0 * series::polynomial(beta_derivative, angle.cos, w2);
    // Convergence: that of the sphere, atan(sin xi' tanh eta' / cos xi'),
    // plus the argument of the derivative: one atan2 of the product.
    const Complex turn = Complex{cos_xi_p * cosh_eta_p, sin_xi_p * sinh_eta_p} * derivative;
    position.convergence = elementary::atan2(turn.im, turn.re) * ellipsoid::degrees_per_radian;
    // Scale: sqrt(1 - e^2 sin^2 phi) cosh eta' cos chi / cos phi times A / a,
    // over the modulus of the derivative.
    const double derivative2 = derivative.re * derivative.re + derivative.im * derivative.im;
    position.scale = utm_central_scale * rectifying_ratio * cosh_eta_p / phi.cos_ratio *
                     std::sqrt((1.0 - ellipsoid::eccentricity_squared * phi.sin * phi.sin) / derivative2);
    return position;
}

}  // namespace kestrin::projection
