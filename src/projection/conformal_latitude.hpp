// The conformal latitude of the WGS 84 ellipsoid (projection/wgs84.hpp), shared by the transverse
// Mercator and the polar stereographic projections. Internal to the
// projection code: the functions are inline because each projection calls
// them once per point, on its fast path.
//
// The conformal latitude chi of a geographic latitude phi, and phi of chi,
// come from their Fourier series in the third flattening n, carried to n^6
// (the first neglected terms are below 3e-18 radians, 0.02 nm on the
// ground). Both directions work on sines and cosines, so that no angle is
// formed and no tangent overflows at the poles; the small angle between the
// two latitudes (at most 0.0034 radians) has its sine and cosine from
// Taylor polynomials.
#pragma once

#include <array>
#include <cstddef>

#include "projection/trigonometric_series.hpp"
#include "projection/wgs84.hpp"

namespace kestrin::projection::ellipsoid {

/// The value at n of the polynomial n * (c[0] + c[1] n + c[2] n^2 + ...).
template <std::size_t size>
constexpr double in_n(const std::array<double, size>& c) {
    double sum = 0.0;
    for (std::size_t i = size; i-- > 0;) sum = sum * third_flattening + c[i];
    return sum * third_flattening;
}

/// chi - phi = sin 2phi P(cos 2phi): the coefficients of P, from those of
/// sin(2 j phi), j = 1..6.
inline constexpr std::array<double, 6> conformal_from_geographic = series::sine_polynomial(
    std::array{in_n(std::array{-2.0, 2.0 / 3, 4.0 / 3, -82.0 / 45, 32.0 / 45, 4642.0 / 4725}),
               in_n(std::array{0.0, 5.0 / 3, -16.0 / 15, -13.0 / 9, 904.0 / 315, -1522.0 / 945}),
               in_n(std::array{0.0, 0.0, -26.0 / 15, 34.0 / 21, 8.0 / 5, -12686.0 / 2835}),
               in_n(std::array{0.0, 0.0, 0.0, 1237.0 / 630, -12.0 / 5, -24832.0 / 14175}),
               in_n(std::array{0.0, 0.0, 0.0, 0.0, -734.0 / 315, 109598.0 / 31185}),
               in_n(std::array{0.0, 0.0, 0.0, 0.0, 0.0, 444337.0 / 155925})});

/// phi - chi = sin 2chi P(cos 2chi): the coefficients of P, from those of
/// sin(2 j chi), j = 1..6.
inline constexpr std::array<double, 6> geographic_from_conformal = series::sine_polynomial(
    std::array{in_n(std::array{2.0, -2.0 / 3, -2.0, 116.0 / 45, 26.0 / 45, -2854.0 / 675}),
               in_n(std::array{0.0, 7.0 / 3, -8.0 / 5, -227.0 / 45, 2704.0 / 315, 2323.0 / 945}),
               in_n(std::array{0.0, 0.0, 56.0 / 15, -136.0 / 35, -1262.0 / 105, 73814.0 / 2835}),
               in_n(std::array{0.0, 0.0, 0.0, 4279.0 / 630, -332.0 / 35, -399572.0 / 14175}),
               in_n(std::array{0.0, 0.0, 0.0, 0.0, 4174.0 / 315, -144838.0 / 6237}),
               in_n(std::array{0.0, 0.0, 0.0, 0.0, 0.0, 601676.0 / 22275})});

/// Sine and cosine of a latitude (sin_phi, cos_phi) turned into those of
/// another (sin, cos) by the series sin 2phi P(cos 2phi), P's coefficients
/// `p`, with the ratio cos / cos_phi, which stays finite at the poles where
/// both cosines vanish.
struct Turned {
    double sin;
    double cos;
    double cos_ratio;
};

/// The angle between the two latitudes of turn_latitude, in radians:
/// sin 2phi P(cos 2phi), P's coefficients `p`.
template <std::size_t size>
inline double latitude_difference(const std::array<double, size>& p, double sin_phi, double cos_phi) {
    return 2.0 * sin_phi * cos_phi * series::polynomial(p, (cos_phi - sin_phi) * (cos_phi + sin_phi));
}

template <std::size_t size>
inline Turned turn_latitude(const std::array<double, size>& p, double sin_phi, double cos_phi) {
    const double b0 = series::polynomial(p, (cos_phi - sin_phi) * (cos_phi + sin_phi));
    // delta = 2 sin_phi cos_phi b0; its sine over delta and its cosine.
    const double delta = 2.0 * sin_phi * cos_phi * b0;
    const double delta2 = delta * delta;
    const double sinc = 1.0 - delta2 * (1.0 / 6 - delta2 * (1.0 / 120));
    const double cos_delta = 1.0 - delta2 * (0.5 - delta2 * (1.0 / 24));
    // sin(phi + delta) and cos(phi + delta), with sin(delta) = 2 sin_phi cos_phi b0 sinc
    // folded so that cos_phi and sin_phi come out as factors.
    const double shift = 2.0 * b0 * sinc;
    const double cos_ratio = cos_delta - shift * sin_phi * sin_phi;
    return Turned{sin_phi * (cos_delta + shift * cos_phi * cos_phi), cos_phi * cos_ratio, cos_ratio};
}

}  // namespace kestrin::projection::ellipsoid
