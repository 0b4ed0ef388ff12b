// The elementary functions of the core: sine, cosine, tangent, arc tangent,
// expm1 and log1p, the same bits on every system. The C libraries (glibc on
// Linux, MinGW's runtime on Windows, musl in WebAssembly) differ in the
// last bit for some arguments, and a grid position that lies within
// nanometres of a metre line then falls on either side of it. These are
// musl's functions (from FreeBSD's msun), carried over operation for
// operation; every build, WebAssembly and native, computes them alike.
// Internal to the core.
//
// Promised: sin, cos, sin_cos, tan, atan, atan2, expm1 and log1p give, for
// every double argument, the result musl 1.2 gives: finite arguments within
// one unit in the last place of the exact value ("nearly rounded", in
// msun's words); NaN for NaN, the infinities and the signed zeros as the C
// standard says. atan2_branchless is the core's own, within the same unit.
// Round to nearest only; no errno, no floating-point exception flags
// wanted (they are raised or not as the operations fall). Built with
// -ffp-contract=off: no fused multiply-add may join two steps.
//
// The functions on the projections' fast paths are inline, with their
// argument reduction; the rare paths (huge arguments of the trigonometric
// functions) and tan, which only the dialogue's series calls, are out of
// line.
//
// ---------------------------------------------------------------------
// Ported from musl (https://musl.libc.org), src/math:
//
// Copyright © 2005-2020 Rich Felker, et al.
//
// Permission is hereby granted, free of charge, to any person obtaining
// a copy of this software and associated documentation files (the
// "Software"), to deal in the Software without restriction, including
// without limitation the rights to use, copy, modify, merge, publish,
// distribute, sublicense, and/or sell copies of the Software, and to
// permit persons to whom the Software is furnished to do so, subject to
// the following conditions:
//
// The above copyright notice and this permission notice shall be
// included in all copies or substantial portions of the Software.
//
// THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND,
// EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
// MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.
// IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY
// CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT,
// TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE
// SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.
//
// sin, cos, tan, atan, atan2, expm1, log1p and their kernels come from
// FreeBSD's msun:
//
// Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//
// Developed at SunPro, a Sun Microsystems, Inc. business.
// Permission to use, copy, modify, and distribute this
// software is freely granted, provided that this notice
// is preserved.
//
// (The reduction by pi/2 optimized by Bruce D. Evans.)
// ---------------------------------------------------------------------
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// The sine and cosine pair and the branchless atan2 are inlined by force
// into the projections natively; the WebAssembly build, whose size counts,
// leaves it to the compiler.
#if defined(__EMSCRIPTEN__)
#define KESTRIN_ELEMENTARY_HOT inline
#else
#define KESTRIN_ELEMENTARY_HOT [[gnu::always_inline]] inline
#endif

namespace kestrin::projection::elementary {

namespace detail {

inline std::uint32_t high_word(double x) { return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x) >> 32); }
inline std::uint32_t low_word(double x) { return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x)); }
inline double from_words(std::uint32_t high, std::uint32_t low) {
    return std::bit_cast<double>(std::uint64_t{high} << 32 | low);
}
inline double with_low_word(double x, std::uint32_t low) { return from_words(high_word(x), low); }

/// x - n pi/2 as hi + lo, |hi| <= pi/4 or so, and n.
struct Reduced {
    int quadrant;
    double hi;
    double lo;
};

/// The reduction of a finite |x| >= 2^20 pi/2, or the NaN of an infinite
/// or NaN x (quadrant 0).
Reduced reduce_large(double x);

/// The reduction of |x| > pi/4; `ix` is the high word of |x|.
inline Reduced reduce(double x, std::uint32_t ix) {
    constexpr double toint = 0x1.8p52;  // 1.5 / DBL_EPSILON
    constexpr double pio4 = 0x1.921fb54442d18p-1;
    constexpr double invpio2 = 6.36619772367581382433e-01;  // 53 bits of 2/pi
    constexpr double pio2_1 = 1.57079632673412561417e+00;   // the first 33 bits of pi/2
    constexpr double pio2_1t = 6.07710050650619224932e-11;  // pi/2 - pio2_1
    constexpr double pio2_2 = 6.07710050630396597660e-11;   // the second 33 bits of pi/2
    constexpr double pio2_2t = 2.02226624879595063154e-21;  // pi/2 - (pio2_1 + pio2_2)
    constexpr double pio2_3 = 2.02226624871116645580e-21;   // the third 33 bits of pi/2
    constexpr double pio2_3t = 8.47842766036889956997e-32;  // pi/2 - (pio2_1 + pio2_2 + pio2_3)

    const bool negative = (std::bit_cast<std::uint64_t>(x) >> 63) != 0;
    // One multiple of pi/2 taken by two constants, good to 85 bits, where
    // the argument is not near a multiple (then cancellation calls for the
    // medium reduction).
    const auto near = [x, negative](double k) {
        if (!negative) {
            const double z = x - k * pio2_1;
            const double hi = z - k * pio2_1t;
            return Reduced{static_cast<int>(k), hi, (z - hi) - k * pio2_1t};
        }
        const double z = x + k * pio2_1;
        const double hi = z + k * pio2_1t;
        return Reduced{-static_cast<int>(k), hi, (z - hi) + k * pio2_1t};
    };
    if (ix <= 0x400f6a7a) {                          // |x| ~<= 5pi/4
        if ((ix & 0xfffff) != 0x921fb) {             // not |x| ~= pi/2 or 2pi/2
            if (ix <= 0x4002d97c) return near(1.0);  // |x| ~<= 3pi/4
            return near(2.0);
        }
    } else if (ix <= 0x401c463b) {                   // |x| ~<= 9pi/4
        if (ix <= 0x4015fdbc) {                      // |x| ~<= 7pi/4
            if (ix != 0x4012d97c) return near(3.0);  // not |x| ~= 3pi/2
        } else if (ix != 0x401921fb) {               // not |x| ~= 4pi/2
            return near(4.0);
        }
    } else if (ix >= 0x413921fb) {  // |x| ~>= 2^20 pi/2
        return reduce_large(x);
    }
    // The medium reduction: n = rint(x / (pi/2)), |n| <= 2^20, then x - n pi/2
    // with as many parts of pi/2 as the cancellation calls for.
    double fn = (x * invpio2 + toint) - toint;
    int n = static_cast<int>(fn);  // |fn| <= 2^20 + 1
    double r = x - fn * pio2_1;
    double w = fn * pio2_1t;  // the first round, good to 85 bits
    if (r - w < -pio4) {      // only with directed rounding
        --n;
        fn -= 1.0;
        r = x - fn * pio2_1;
        w = fn * pio2_1t;
    } else if (r - w > pio4) {
        ++n;
        fn += 1.0;
        r = x - fn * pio2_1;
        w = fn * pio2_1t;
    }
    double hi = r - w;
    const auto exponent = [](double v) { return static_cast<int>(high_word(v) >> 20 & 0x7ff); };
    const int ex = static_cast<int>(ix >> 20);
    if (ex - exponent(hi) > 16) {  // the second round, good to 118 bits
        double t = r;
        w = fn * pio2_2;
        r = t - w;
        w = fn * pio2_2t - ((t - r) - w);
        hi = r - w;
        if (ex - exponent(hi) > 49) {  // the third round, good to 151 bits: every case
            t = r;
            w = fn * pio2_3;
            r = t - w;
            w = fn * pio2_3t - ((t - r) - w);
            hi = r - w;
        }
    }
    return Reduced{n, hi, (r - hi) - w};
}

/// The sine kernel's first coefficient, and the rest of its polynomial in
/// z = x^2 (musl's __sin: r), shared by both kernels.
inline constexpr double sin_s1 = -1.66666666666666324348e-01;
inline double sin_rest(double z) {
    constexpr double S2 = 8.33333333332248946124e-03;
    constexpr double S3 = -1.98412698298579493134e-04;
    constexpr double S4 = 2.75573137070700676789e-06;
    constexpr double S5 = -2.50507602534068634195e-08;
    constexpr double S6 = 1.58969099521155010221e-10;
    const double w = z * z;
    return (S2 + z * (S3 + z * S4)) + z * w * (S5 + z * S6);
}

/// sin on [-pi/4, pi/4] of x alone (x not -0; tiny x handled by the caller).
inline double kernel_sin(double x) {
    const double z = x * x;
    const double r = sin_rest(z);
    const double v = z * x;
    return x + v * (sin_s1 + z * r);
}

/// sin on [-pi/4, pi/4] of x + y, y the tail of x.
inline double kernel_sin(double x, double y) {
    const double z = x * x;
    const double r = sin_rest(z);
    const double v = z * x;
    return x - ((z * (0.5 * y - v * r) - y) - v * sin_s1);
}

/// cos on [-pi/4, pi/4] of x + y, y the tail of x.
inline double kernel_cos(double x, double y) {
    constexpr double C1 = 4.16666666666666019037e-02;
    constexpr double C2 = -1.38888888888741095749e-03;
    constexpr double C3 = 2.48015872894767294178e-05;
    constexpr double C4 = -2.75573143513906633035e-07;
    constexpr double C5 = 2.08757232129817482790e-09;
    constexpr double C6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    const double one_less = 1.0 - hz;
    return one_less + (((1.0 - one_less) - hz) + (z * r - x * y));
}

/// musl's atan coefficients aT: atan x = x - x (aT[0] z + aT[1] z^2 + ...), z = x^2.
inline constexpr double atan_coefficients[] = {
    3.33333333333329318027e-01, -1.99999999998764832476e-01, 1.42857142725034663711e-01, -1.11111104054623557880e-01,
    9.09088713343650656196e-02, -7.69187620504482999495e-02, 6.66107313738753120669e-02, -5.83357013379057348645e-02,
    4.97687799461593236017e-02, -3.65315727442169155270e-02, 1.62858201153657823623e-02,
};

/// atan on [-0.4375, 0.4375] less x, over x: x - x (s1 + s2) is atan x.
inline double atan_polynomial(double x) {
    const auto& aT = atan_coefficients;
    const double z = x * x;
    const double w = z * z;
    // The sum of aT[i] z^(i+1), by its odd and even parts.
    const double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    return s1 + s2;
}

/// The same polynomial as atan_polynomial, by Estrin's scheme in z = x^2,
/// z^2, z^4 and z^8: a shorter chain of dependent operations, other
/// roundings.
inline double atan_polynomial_estrin(double x) {
    const auto& aT = atan_coefficients;
    const double z = x * x;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double z8 = z4 * z4;
    const double q0 = (aT[0] + aT[1] * z) + (aT[2] + aT[3] * z) * z2;
    const double q1 = (aT[4] + aT[5] * z) + (aT[6] + aT[7] * z) * z2;
    const double q2 = (aT[8] + aT[9] * z) + aT[10] * z2;
    return z * ((q0 + q1 * z4) + q2 * z8);
}

}  // namespace detail

/// The sine of x radians.
inline double sin(double x) {
    const std::uint32_t ix = detail::high_word(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb) {             // |x| ~<= pi/4
        if (ix < 0x3e500000) return x;  // |x| < 2^-26
        return detail::kernel_sin(x);
    }
    if (ix >= 0x7ff00000) return x - x;  // NaN for an infinity or a NaN
    const detail::Reduced y = detail::reduce(x, ix);
    switch (static_cast<unsigned>(y.quadrant) & 3U) {
    case 0:
        return detail::kernel_sin(y.hi, y.lo);
    case 1:
        return detail::kernel_cos(y.hi, y.lo);
    case 2:
        return -detail::kernel_sin(y.hi, y.lo);
    default:
        return -detail::kernel_cos(y.hi, y.lo);
    }
}

/// The cosine of x radians.
inline double cos(double x) {
    const std::uint32_t ix = detail::high_word(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb) {               // |x| ~<= pi/4
        if (ix < 0x3e46a09e) return 1.0;  // |x| < 2^-27 sqrt 2
        return detail::kernel_cos(x, 0.0);
    }
    if (ix >= 0x7ff00000) return x - x;
    const detail::Reduced y = detail::reduce(x, ix);
    switch (static_cast<unsigned>(y.quadrant) & 3U) {
    case 0:
        return detail::kernel_cos(y.hi, y.lo);
    case 1:
        return -detail::kernel_sin(y.hi, y.lo);
    case 2:
        return -detail::kernel_cos(y.hi, y.lo);
    default:
        return detail::kernel_sin(y.hi, y.lo);
    }
}

/// The sine and the cosine of x radians, to the bit sin(x) and cos(x),
/// with one reduction.
struct SinCos {
    double sin;
    double cos;
};
KESTRIN_ELEMENTARY_HOT SinCos sin_cos(double x) {
    const std::uint32_t ix = detail::high_word(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb) {
        return SinCos{ix < 0x3e500000 ? x : detail::kernel_sin(x), ix < 0x3e46a09e ? 1.0 : detail::kernel_cos(x, 0.0)};
    }
    if (ix >= 0x7ff00000) return SinCos{x - x, x - x};
    const detail::Reduced y = detail::reduce(x, ix);
    const double s = detail::kernel_sin(y.hi, y.lo);
    const double c = detail::kernel_cos(y.hi, y.lo);
    switch (static_cast<unsigned>(y.quadrant) & 3U) {
    case 0:
        return SinCos{s, c};
    case 1:
        return SinCos{c, -s};
    case 2:
        return SinCos{-s, -c};
    default:
        return SinCos{-c, s};
    }
}

/// The tangent of x radians.
double tan(double x);

/// The arc tangent of x, radians in [-pi/2, pi/2].
inline double atan(double x) {
    static constexpr double atanhi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                        9.82793723247329054082e-01, 1.57079632679489655800e+00};
    static constexpr double atanlo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                        1.39033110312309984516e-17, 6.12323399573676603587e-17};
    const std::uint32_t hx = detail::high_word(x);
    const bool negative = (hx >> 31) != 0;
    const std::uint32_t ix = hx & 0x7fffffff;
    if (ix >= 0x44100000) {  // |x| >= 2^66, or NaN
        if (std::isnan(x)) return x;
        const double z = atanhi[3] + 0x1p-120;
        return negative ? -z : z;
    }
    int id = -1;
    if (ix < 0x3fdc0000) {              // |x| < 0.4375
        if (ix < 0x3e400000) return x;  // |x| < 2^-27
    } else {
        x = std::fabs(x);
        if (ix < 0x3ff30000) {      // |x| < 1.1875
            if (ix < 0x3fe60000) {  // 7/16 <= |x| < 11/16
                id = 0;
                x = (2.0 * x - 1.0) / (2.0 + x);
            } else {  // 11/16 <= |x| < 19/16
                id = 1;
                x = (x - 1.0) / (x + 1.0);
            }
        } else if (ix < 0x40038000) {  // |x| < 2.4375
            id = 2;
            x = (x - 1.5) / (1.0 + 1.5 * x);
        } else {  // 2.4375 <= |x| < 2^66
            id = 3;
            x = -1.0 / x;
        }
    }
    const double s = detail::atan_polynomial(x);
    if (id < 0) return x - x * s;
    const auto k = static_cast<unsigned>(id);
    const double z = atanhi[k] - ((x * s - atanlo[k]) - x);
    return negative ? -z : z;
}

/// The argument of (x, y), radians in [-pi, pi]: y first, as std::atan2.
inline double atan2(double y, double x) {
    constexpr double pi = 3.1415926535897931160E+00;
    constexpr double pi_lo = 1.2246467991473531772E-16;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    std::uint32_t ix = detail::high_word(x);
    const std::uint32_t lx = detail::low_word(x);
    std::uint32_t iy = detail::high_word(y);
    const std::uint32_t ly = detail::low_word(y);
    if (((ix - 0x3ff00000) | lx) == 0) return atan(y);            // x = 1
    const std::uint32_t m = ((iy >> 31) & 1) | ((ix >> 30) & 2);  // 2 sign(x) + sign(y)
    ix &= 0x7fffffff;
    iy &= 0x7fffffff;
    if ((iy | ly) == 0) {  // y = 0
        switch (m) {
        case 0:
        case 1:
            return y;
        case 2:
            return pi;
        default:
            return -pi;
        }
    }
    if ((ix | lx) == 0) return (m & 1) != 0 ? -pi / 2 : pi / 2;  // x = 0
    if (ix == 0x7ff00000) {                                      // x infinite
        if (iy == 0x7ff00000) {
            switch (m) {
            case 0:
                return pi / 4;
            case 1:
                return -pi / 4;
            case 2:
                return 3 * pi / 4;
            default:
                return -3 * pi / 4;
            }
        }
        switch (m) {
        case 0:
            return 0.0;
        case 1:
            return -0.0;
        case 2:
            return pi;
        default:
            return -pi;
        }
    }
    if (ix + (64U << 20) < iy || iy == 0x7ff00000) return (m & 1) != 0 ? -pi / 2 : pi / 2;  // |y/x| > 2^64
    // atan(|y/x|) without a spurious underflow.
    double z = 0.0;
    if ((m & 2) == 0 || iy + (64U << 20) >= ix) {
        const double q = y / x;
        z = atan(std::fabs(q));
    }
    switch (m) {
    case 0:
        return z;
    case 1:
        return -z;
    case 2:
        return pi - (z - pi_lo);
    default:
        return (z - pi_lo) - pi;
    }
}

/// The argument of (x, y), radians in [-pi, pi], as atan2 gives it: by the
/// same polynomial as atan, within the same unit in the last place, but
/// reduced without a branch on the data and with one division: the ratio
/// of the smaller to the larger of |x| and |y| below tan(pi/8), else
/// pi/4 + atan((|y| - |x|) / (|y| + |x|)). Not musl's bits: the core's
/// own, the same on every system. Zeros, infinities, NaN and arguments
/// beyond 2^500 or below 2^-500 go to atan2.
KESTRIN_ELEMENTARY_HOT double atan2_branchless(double y, double x) {
    constexpr double tan_pi_8 = 0.41421356237309503;
    // pi/4 and pi/2 as high and low parts.
    static constexpr double turn_hi[] = {0.0, 7.85398163397448278999e-01, 1.57079632679489655800e+00};
    static constexpr double turn_lo[] = {0.0, 3.06161699786838301793e-17, 6.12323399573676603587e-17};
    constexpr double pi = 3.1415926535897931160E+00;
    constexpr double pi_lo = 1.2246467991473531772E-16;
    constexpr double high = 0x1p500;
    constexpr double low = 0x1p-500;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (!(ax < high && ay < high) || !(ax > low && ay > low)) return atan2(y, x);  // NaN fails both
    // The angle of (ax, ay), in [0, pi/2]: atan(t) turned by 0, pi/4 or pi/2.
    const unsigned k = static_cast<unsigned>(ay > tan_pi_8 * ax) + static_cast<unsigned>(ax < tan_pi_8 * ay);
    const double numerators[] = {ay, ay - ax, -ax};
    const double denominators[] = {ax, ay + ax, ay};
    const double t = numerators[k] / denominators[k];
    const double s = detail::atan_polynomial_estrin(t);
    double z = turn_hi[k] - ((t * s - turn_lo[k]) - t);
    if (std::signbit(x)) z = pi - (z - pi_lo);
    return std::copysign(z, y);
}

/// e^x - 1, without cancellation near 0.
inline double expm1(double x) {
    constexpr double o_threshold = 7.09782712893383973096e+02;
    constexpr double ln2_hi = 6.93147180369123816490e-01;
    constexpr double ln2_lo = 1.90821492927058770002e-10;
    constexpr double invln2 = 1.44269504088896338700e+00;
    constexpr double Q1 = -3.33333333333331316428e-02;
    constexpr double Q2 = 1.58730158725481460165e-03;
    constexpr double Q3 = -7.93650757867487942473e-05;
    constexpr double Q4 = 4.00821782732936239552e-06;
    constexpr double Q5 = -2.01099218183624371326e-07;
    const std::uint32_t hx = detail::high_word(x) & 0x7fffffff;
    const bool negative = (detail::high_word(x) >> 31) != 0;

    if (hx >= 0x4043687A) {  // |x| >= 56 ln 2, or NaN
        if (std::isnan(x)) return x;
        if (negative) return -1.0;
        if (x > o_threshold) return x * 0x1p1023;  // overflows to infinity
    }
    int k = 0;
    double c = 0.0;
    if (hx > 0x3fd62e42) {  // |x| > ln 2 / 2: x - k ln 2, |k| <= 1024 (|x| <= o_threshold here)
        double hi = 0.0;
        double lo = 0.0;
        if (hx < 0x3FF0A2B2) {  // and |x| < 3 ln 2 / 2
            if (!negative) {
                hi = x - ln2_hi;
                lo = ln2_lo;
                k = 1;
            } else {
                hi = x + ln2_hi;
                lo = -ln2_lo;
                k = -1;
            }
        } else {
            k = static_cast<int>(invln2 * x + (negative ? -0.5 : 0.5));
            const double t = k;
            hi = x - t * ln2_hi;  // exact
            lo = t * ln2_lo;
        }
        x = hi - lo;
        c = (hi - x) - lo;
    } else if (hx < 0x3c900000) {  // |x| < 2^-54
        return x;
    }
    // x is now in the primary range.
    const double hfx = 0.5 * x;
    const double hxs = x * hfx;
    const double r1 = 1.0 + hxs * (Q1 + hxs * (Q2 + hxs * (Q3 + hxs * (Q4 + hxs * Q5))));
    const double t = 3.0 - r1 * hfx;
    double e = hxs * ((r1 - t) / (6.0 - x * t));
    if (k == 0) return x - (x * e - hxs);  // c is 0
    e = x * (e - c) - c;
    e -= hxs;
    // exp(x) ~ 2^k (x_reduced - e + 1)
    if (k == -1) return 0.5 * (x - e) - 0.5;
    if (k == 1) {
        if (x < -0.25) return -2.0 * (e - (x + 0.5));
        return 1.0 + 2.0 * (x - e);
    }
    const double twopk = std::bit_cast<double>(static_cast<std::uint64_t>(0x3ff + k) << 52);  // 2^k
    if (k < 0 || k > 56) {
        double y = x - e + 1.0;
        if (k == 1024) {
            y = y * 2.0 * 0x1p1023;
        } else {
            y = y * twopk;
        }
        return y - 1.0;
    }
    const double two_minus_k = std::bit_cast<double>(static_cast<std::uint64_t>(0x3ff - k) << 52);  // 2^-k
    if (k < 20) return (x - e + (1 - two_minus_k)) * twopk;
    return (x - (e + two_minus_k) + 1) * twopk;
}

/// log(1 + x), without cancellation near 0.
inline double log1p(double x) {
    constexpr double ln2_hi = 6.93147180369123816490e-01;
    constexpr double ln2_lo = 1.90821492927058770002e-10;
    constexpr double Lg1 = 6.666666666666735130e-01;
    constexpr double Lg2 = 3.999999999940941908e-01;
    constexpr double Lg3 = 2.857142874366239149e-01;
    constexpr double Lg4 = 2.222219843214978396e-01;
    constexpr double Lg5 = 1.818357216161805012e-01;
    constexpr double Lg6 = 1.531383769920937332e-01;
    constexpr double Lg7 = 1.479819860511658591e-01;
    const std::uint32_t hx = detail::high_word(x);
    int k = 1;
    double c = 0.0;
    double f = 0.0;
    if (hx < 0x3fda827a || (hx >> 31) != 0) {  // 1 + x < sqrt 2
        if (hx >= 0xbff00000) {                // x <= -1
            if (x == -1.0) return -std::numeric_limits<double>::infinity();
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (hx << 1 < 0x3ca00000U << 1) return x;  // |x| < 2^-53
        if (hx <= 0xbfd2bec4) {                    // sqrt(2)/2 <= 1 + x < sqrt 2
            k = 0;
            f = x;
        }
    } else if (hx >= 0x7ff00000) {
        return x;
    }
    if (k != 0) {
        const double u = 1 + x;
        std::uint32_t hu = detail::high_word(u);
        hu += 0x3ff00000 - 0x3fe6a09e;
        k = static_cast<int>(hu >> 20) - 0x3ff;
        // A correction term ~ log(1 + x) - log(u), without an underflow in c / u.
        if (k < 54) {
            c = k >= 2 ? 1 - (u - x) : x - (u - 1);
            c /= u;
        }
        // u brought into [sqrt(2)/2, sqrt 2].
        hu = (hu & 0x000fffff) + 0x3fe6a09e;
        f = detail::from_words(hu, detail::low_word(u)) - 1;
    }
    const double hfsq = 0.5 * f * f;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
    const double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
    const double R = t2 + t1;
    const double dk = k;
    return s * (hfsq + R) + (dk * ln2_lo + c) - hfsq + f + dk * ln2_hi;
}

}  // namespace kestrin::projection::elementary
