// Sums of the sines of multiple angles, sum c_j sin(2 j z), j = 1..N, and
// of their derivatives, turned at compile time into polynomials in
// w = cos 2z (Chebyshev's identities sin(2 j z) = sin 2z U_(j-1)(w) and
// cos(2 j z) = T_j(w)), so that a sum costs a short polynomial instead of
// a serial recurrence. Internal to the projection code, inline because the
// projections run them on their fast paths.
//
// The coefficients of the series fall off as n^j (n = 0.00168 for WGS 84),
// so the monomial form loses nothing in double precision wherever |w| stays
// within a few units (transverse Mercator points up to 40 degrees or more
// from the central meridian).
#pragma once

#include <array>
#include <cstddef>

namespace kestrin::projection::series {

/// Monomial coefficients (degree 0 first) of sum c_j U_(j-1)(w): the sum
/// of c_j sin(2 j z) is sin 2z times this polynomial.
template <std::size_t size>
constexpr std::array<double, size> sine_polynomial(const std::array<double, size>& c) {
    // U_0 = 1, U_1 = 2w, U_(k+1) = 2w U_k - U_(k-1), as coefficient arrays.
    std::array<double, size> previous{};
    std::array<double, size> current{};
    std::array<double, size> sum{};
    current[0] = 1.0;
    for (std::size_t j = 0; j < size; ++j) {
        for (std::size_t k = 0; k < size; ++k) sum[k] += c[j] * current[k];
        std::array<double, size> next{};
        for (std::size_t k = 0; k + 1 < size; ++k) next[k + 1] = 2.0 * current[k];
        for (std::size_t k = 0; k < size; ++k) next[k] -= previous[k];
        previous = current;
        current = next;
    }
    return sum;
}

/// Monomial coefficients (degree 0 first) of sum 2 j c_j T_j(w), the sum
/// of 2 j c_j cos(2 j z): the derivative of sum c_j sin(2 j z) by z, halved.
template <std::size_t size>
constexpr std::array<double, size + 1> derivative_polynomial(const std::array<double, size>& c) {
    // T_0 = 1, T_1 = w, T_(k+1) = 2w T_k - T_(k-1).
    std::array<double, size + 1> previous{};
    std::array<double, size + 1> current{};
    std::array<double, size + 1> sum{};
    previous[0] = 1.0;
    current[1] = 1.0;
    for (std::size_t j = 0; j < size; ++j) {
        const double weight = 2.0 * static_cast<double>(j + 1) * c[j];
        for (std::size_t k = 0; k <= size; ++k) sum[k] += weight * current[k];
        std::array<double, size + 1> next{};
        for (std::size_t k = 0; k < size; ++k) next[k + 1] = 2.0 * current[k];
        for (std::size_t k = 0; k <= size; ++k) next[k] -= previous[k];
        previous = current;
        current = next;
    }
    return sum;
}

/// A complex number, spelled out: std::complex's multiplication checks for
/// infinities on every product.
struct Complex {
    double re;
    double im;
};

inline Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex operator*(double a, Complex b) { return {a * b.re, a * b.im}; }

/// p[0] + p[1] w + ... at a complex w, the powers of w given: by pairs
/// (Estrin's scheme), which keeps the chain of dependent products short.
template <std::size_t size>
inline Complex polynomial(const std::array<double, size>& p, Complex w, Complex w2) {
    static_assert(size >= 1);
    // Pairs p[k] + p[k+1] w, then Horner in w^2 over the pairs.
    Complex sum{p[size - 1], 0.0};
    std::size_t k = size - 1;
    if (size % 2 == 0) {
        sum = Complex{p[size - 2], 0.0} + p[size - 1] * w;
        k = size - 2;
    }
    while (k >= 2) {
        k -= 2;
        sum = (Complex{p[k], 0.0} + p[k + 1] * w) + w2 * sum;
    }
    return sum;
}

/// p[0] + p[1] x + ... at a real x, by pairs as the complex one.
template <std::size_t size>
inline double polynomial(const std::array<double, size>& p, double x) {
    static_assert(size >= 1);
    const double x2 = x * x;
    double sum = p[size - 1];
    std::size_t k = size - 1;
    if (size % 2 == 0) {
        sum = p[size - 2] + p[size - 1] * x;
        k = size - 2;
    }
    while (k >= 2) {
        k -= 2;
        sum = (p[k] + p[k + 1] * x) + x2 * sum;
    }
    return sum;
}

}  // namespace kestrin::projection::series
