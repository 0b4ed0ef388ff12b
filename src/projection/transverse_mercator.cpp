// Krueger's series of the transverse Mercator, in the form of complex
// trigonometric sums: the conformal latitude chi and the longitude give the
// spherical (Gauss-Schreiber) transverse Mercator zeta' = xi' + i eta', and
// zeta = zeta' + sum alpha_j sin(2 j zeta') is the ellipsoidal one, in units
// of the rectifying radius; the reverse runs the beta series the other way.
// The derivative of each sum gives the convergence and the scale.
//
// The multiple angles come from the sines and cosines of the point through
// Clenshaw's recurrence, so each direction costs a handful of elementary
// functions whatever the order.
#include "projection/transverse_mercator.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "projection/conformal_latitude.hpp"

namespace projection {

namespace {

using ellipsoid::in_n;
constexpr double n = ellipsoid::third_flattening;
constexpr double n2 = n * n;

// The rectifying radius A over a: the meridian arc is A times the
// rectifying latitude.
constexpr double rectifying_ratio = (1.0 + n2 * (1.0 / 4 + n2 * (1.0 / 64 + n2 * (1.0 / 256)))) / (1.0 + n);
constexpr double grid_radius = utm_central_scale * ellipsoid::semi_major_axis * rectifying_ratio;  // k0 A, metres

constexpr std::size_t order = 6;

// zeta = zeta' + sum alpha_j sin(2 j zeta').
constexpr std::array<double, order> alpha{
    in_n(std::array{1.0 / 2, -2.0 / 3, 5.0 / 16, 41.0 / 180, -127.0 / 288, 7891.0 / 37800}),
    in_n(std::array{0.0, 13.0 / 48, -3.0 / 5, 557.0 / 1440, 281.0 / 630, -1983433.0 / 1935360}),
    in_n(std::array{0.0, 0.0, 61.0 / 240, -103.0 / 140, 15061.0 / 26880, 167603.0 / 181440}),
    in_n(std::array{0.0, 0.0, 0.0, 49561.0 / 161280, -179.0 / 168, 6601661.0 / 7257600}),
    in_n(std::array{0.0, 0.0, 0.0, 0.0, 34729.0 / 80640, -3418889.0 / 1995840}),
    in_n(std::array{0.0, 0.0, 0.0, 0.0, 0.0, 212378941.0 / 319334400})};

// zeta' = zeta - sum beta_j sin(2 j zeta).
constexpr std::array<double, order> beta{
    in_n(std::array{1.0 / 2, -2.0 / 3, 37.0 / 96, -1.0 / 360, -81.0 / 512, 96199.0 / 604800}),
    in_n(std::array{0.0, 1.0 / 48, 1.0 / 15, -437.0 / 1440, 46.0 / 105, -1118711.0 / 3870720}),
    in_n(std::array{0.0, 0.0, 17.0 / 480, -37.0 / 840, -209.0 / 4480, 5569.0 / 90720}),
    in_n(std::array{0.0, 0.0, 0.0, 4397.0 / 161280, -11.0 / 504, -830251.0 / 7257600}),
    in_n(std::array{0.0, 0.0, 0.0, 0.0, 4583.0 / 161280, -108847.0 / 3991680}),
    in_n(std::array{0.0, 0.0, 0.0, 0.0, 0.0, 20648693.0 / 638668800})};

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The sum s = sum c_j sin(2 j zeta) and its derivative d = 1 + sign * sum 2 j c_j cos(2 j zeta),
// for zeta = xi + i eta given by sin 2xi, cos 2xi, sinh 2eta, cosh 2eta; sign is +1 or -1.
struct Sums {
    double s_re;
    double s_im;
    double d_re;
    double d_im;
};

Sums krueger_sums(const std::array<double, order>& c, double sign, double sin_2xi, double cos_2xi,
                  double sinh_2eta, double cosh_2eta) {
    // 2 cos(2 zeta) and sin(2 zeta).
    const double a_re = 2.0 * (cos_2xi * cosh_2eta);
    const double a_im = -2.0 * (sin_2xi * sinh_2eta);
    // Clenshaw's recurrences b_j = c_j + a b_(j+1) - b_(j+2) for the sum,
    // and the same with 2 j c_j for the derivative.
    double y0_re = 0.0, y0_im = 0.0, y1_re = 0.0, y1_im = 0.0;
    double z0_re = 0.0, z0_im = 0.0, z1_re = 0.0, z1_im = 0.0;
    for (std::size_t j = order; j-- > 0;) {
        const double y_re = c[j] + (a_re * y0_re - a_im * y0_im) - y1_re;
        const double y_im = (a_re * y0_im + a_im * y0_re) - y1_im;
        const double weight = 2.0 * static_cast<double>(j + 1) * c[j];
        const double z_re = weight + (a_re * z0_re - a_im * z0_im) - z1_re;
        const double z_im = (a_re * z0_im + a_im * z0_re) - z1_im;
        y1_re = y0_re;
        y1_im = y0_im;
        y0_re = y_re;
        y0_im = y_im;
        z1_re = z0_re;
        z1_im = z0_im;
        z0_re = z_re;
        z0_im = z_im;
    }
    // sum = b_1 sin(2 zeta); derivative sum = b_1 cos(2 zeta) - b_2.
    const double sin_re = sin_2xi * cosh_2eta;
    const double sin_im = cos_2xi * sinh_2eta;
    const double cos_re = 0.5 * a_re;
    const double cos_im = 0.5 * a_im;
    Sums sums{};
    sums.s_re = y0_re * sin_re - y0_im * sin_im;
    sums.s_im = y0_re * sin_im + y0_im * sin_re;
    sums.d_re = 1.0 + sign * ((z0_re * cos_re - z0_im * cos_im) - z1_re);
    sums.d_im = sign * ((z0_re * cos_im + z0_im * cos_re) - z1_im);
    return sums;
}

}  // namespace

TmPoint tm_forward(double longitude_offset, double latitude) {
    if (!(std::fabs(latitude) <= 90.0) || !std::isfinite(longitude_offset)) {
        return TmPoint{not_a_number, not_a_number, not_a_number, not_a_number};
    }
    const double phi = latitude * ellipsoid::radians_per_degree;
    const double lambda = longitude_offset * ellipsoid::radians_per_degree;
    const double sin_phi = std::sin(phi);
    const double cos_phi = std::cos(phi);
    const double sin_lambda = std::sin(lambda);
    const double cos_lambda = std::cos(lambda);
    const ellipsoid::Turned chi = ellipsoid::turn_latitude(ellipsoid::conformal_from_geographic, sin_phi, cos_phi);

    // The spherical transverse Mercator of (chi, lambda):
    // tan xi' = tan chi / cos lambda, tanh eta' = cos chi sin lambda.
    const double u = chi.cos * sin_lambda;
    const double v = chi.cos * cos_lambda;
    const double xi = std::atan2(chi.sin, v);
    const double eta = std::atanh(u);
    // Twice the angles, from sin xi' = sin chi / r, cos xi' = v / r,
    // sinh eta' = u / r, cosh eta' = 1 / r, with r^2 = sin^2 chi + v^2 = 1 - u^2.
    const double r2 = chi.sin * chi.sin + v * v;
    const double sin_2xi = 2.0 * chi.sin * v / r2;
    const double cos_2xi = (v - chi.sin) * (v + chi.sin) / r2;
    const double sinh_2eta = 2.0 * u / r2;
    const double cosh_2eta = (1.0 + u * u) / r2;
    const Sums sums = krueger_sums(alpha, 1.0, sin_2xi, cos_2xi, sinh_2eta, cosh_2eta);

    TmPoint point{};
    point.x = grid_radius * (eta + sums.s_im);
    point.y = grid_radius * (xi + sums.s_re);
    // Convergence: that of the sphere, atan(sin chi tan lambda), less the
    // argument of the derivative; one atan2 of the product.
    const double spherical_re = cos_lambda;
    const double spherical_im = sin_lambda * chi.sin;
    point.convergence = std::atan2(spherical_im * sums.d_re - spherical_re * sums.d_im,
                                   spherical_re * sums.d_re + spherical_im * sums.d_im) *
                        ellipsoid::degrees_per_radian;
    // Scale: that of the sphere's mapping, sqrt(1 - e^2 sin^2 phi) cos chi / (cos phi r),
    // times the modulus of the derivative and A / a.
    const double derivative2 = sums.d_re * sums.d_re + sums.d_im * sums.d_im;
    point.scale = utm_central_scale * rectifying_ratio * chi.cos_ratio *
                  std::sqrt((1.0 - ellipsoid::eccentricity_squared * sin_phi * sin_phi) * derivative2 / r2);
    return point;
}

TmPosition tm_reverse(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return TmPosition{not_a_number, not_a_number, not_a_number, not_a_number};
    }
    const double xi = y / grid_radius;
    const double eta = x / grid_radius;
    const double sin_2xi = std::sin(2.0 * xi);
    const double cos_2xi = std::cos(2.0 * xi);
    const double exp_2eta = std::exp(2.0 * eta);
    const double sinh_2eta = 0.5 * (exp_2eta - 1.0 / exp_2eta);
    const double cosh_2eta = 0.5 * (exp_2eta + 1.0 / exp_2eta);
    const Sums sums = krueger_sums(beta, -1.0, sin_2xi, cos_2xi, sinh_2eta, cosh_2eta);

    // The spherical transverse Mercator zeta' and the conformal latitude and
    // longitude it holds: sin chi = sin xi' / cosh eta',
    // cos chi = hypot(sinh eta', cos xi') / cosh eta', tan lambda = sinh eta' / cos xi'.
    const double xi_p = xi - sums.s_re;
    const double eta_p = eta - sums.s_im;
    const double sin_xi = std::sin(xi_p);
    const double cos_xi = std::cos(xi_p);
    const double exp_eta = std::exp(eta_p);
    const double sinh_eta = 0.5 * (exp_eta - 1.0 / exp_eta);
    const double cosh_eta = 0.5 * (exp_eta + 1.0 / exp_eta);
    const double r = std::sqrt(sinh_eta * sinh_eta + cos_xi * cos_xi);
    const ellipsoid::Turned phi =
        ellipsoid::turn_latitude(ellipsoid::geographic_from_conformal, sin_xi / cosh_eta, r / cosh_eta);

    TmPosition position{};
    position.latitude = std::atan2(phi.sin, phi.cos) * ellipsoid::degrees_per_radian;
    position.longitude_offset = std::atan2(sinh_eta, cos_xi) * ellipsoid::degrees_per_radian;
    // Convergence: that of the sphere, atan(sin xi' tanh eta' / cos xi'), plus
    // the argument of the derivative; one atan2 of the product.
    const double spherical_re = cos_xi * cosh_eta;
    const double spherical_im = sin_xi * sinh_eta;
    position.convergence = std::atan2(spherical_im * sums.d_re + spherical_re * sums.d_im,
                                      spherical_re * sums.d_re - spherical_im * sums.d_im) *
                           ellipsoid::degrees_per_radian;
    // Scale: sqrt(1 - e^2 sin^2 phi) cosh eta' cos chi / cos phi times A / a
    // over the modulus of the derivative.
    const double derivative2 = sums.d_re * sums.d_re + sums.d_im * sums.d_im;
    position.scale = utm_central_scale * rectifying_ratio * cosh_eta / phi.cos_ratio *
                     std::sqrt((1.0 - ellipsoid::eccentricity_squared * phi.sin * phi.sin) / derivative2);
    return position;
}

}  // namespace projection
