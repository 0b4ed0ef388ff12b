// musl's reduction of huge arguments by pi/2 and its tangent (elementary.hpp
// has the notices, the origins and the promises), operation for operation.
#include "projection/elementary.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kestrin::projection::elementary {

namespace {

// 2/pi in 24-bit pieces: enough for every double.
constexpr std::array<std::int32_t, 66> ipio2{
    0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62, 0x95993C, 0x439041, 0xFE5163, 0xABDEBB, 0xC561B7,
    0x246E3A, 0x424DD2, 0xE00649, 0x2EEA09, 0xD1921C, 0xFE1DEB, 0x1CB129, 0xA73EE8, 0x8235F5, 0x2EBB44, 0x84E99C,
    0x7026B4, 0x5F7E41, 0x3991D6, 0x398353, 0x39F49C, 0x845F8B, 0xBDF928, 0x3B1FF8, 0x97FFDE, 0x05980F, 0xEF2F11,
    0x8B5A0A, 0x6D1F6D, 0x367ECF, 0x27CB09, 0xB74F46, 0x3F669E, 0x5FEA2D, 0x7527BA, 0xC7EBE5, 0xF17B3D, 0x0739F7,
    0x8A5292, 0xEA6BFB, 0x5FB11F, 0x8D5D08, 0x560330, 0x46FC7B, 0x6BABF0, 0xCFBC20, 0x9AF436, 0x1DA9E3, 0x91615E,
    0xE61B08, 0x659985, 0x5F14A0, 0x68408D, 0xFFD880, 0x4D7327, 0x310606, 0x1556CA, 0x73A8C9, 0x60E27B, 0xC08C6B,
};

// pi/2 in pieces of 24 bits and fewer.
constexpr std::array<double, 8> PIo2{
    1.57079625129699707031e+00, 7.54978941586159635335e-08, 5.39030252995776476554e-15, 3.28200341580791294123e-22,
    1.27065575308067607349e-29, 1.22933308981111328932e-36, 2.73370053816464559624e-44, 2.16741683877804819444e-51,
};

// The last three bits of N with y = x - N pi/2, |y| < pi/2, for the
// positive x given as nx pieces of 24 bits times 2^(e0 - 24 i), to double
// precision in y[0] + y[1] (the msun kernel at its "prec" 1, jk = 4).
// Every double that goes into an integer here is an integer below 2^24 in
// magnitude by construction, as in the original.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the exponent, then the count
int reduce_pieces(const double* x, double* y, int e0, int nx) {
    constexpr int jk = 4;
    constexpr int jp = jk;
    std::array<std::int32_t, 20> iq{};
    std::array<double, 20> f{};
    std::array<double, 20> fq{};
    std::array<double, 20> q{};

    // jx, jv and q0 (q0 < 3).
    const int jx = nx - 1;
    int jv = (e0 - 3) / 24;
    if (jv < 0) jv = 0;
    int q0 = e0 - 24 * (jv + 1);

    // f[0] to f[jx + jk], f[jx + jk] = ipio2[jv + jk].
    int j = jv - jx;
    const int m = jx + jk;
    for (int i = 0; i <= m; i++, j++) {
        f[static_cast<std::size_t>(i)] = j < 0 ? 0.0 : static_cast<double>(ipio2[static_cast<std::size_t>(j)]);
    }
    const auto at = [](auto& a, int i) -> auto& { return a[static_cast<std::size_t>(i)]; };

    // q[0] to q[jk].
    for (int i = 0; i <= jk; i++) {
        double fw = 0.0;
        for (j = 0; j <= jx; j++) fw += x[j] * at(f, jx + i - j);
        at(q, i) = fw;
    }

    int jz = jk;
    int n = 0;
    int ih = 0;
    double z = 0.0;
    for (;;) {
        // q[] distilled into iq[], in reverse.
        z = at(q, jz);
        int i = 0;
        for (j = jz; j > 0; i++, j--) {
            const double fw = static_cast<double>(static_cast<std::int32_t>(0x1p-24 * z));
            at(iq, i) = static_cast<std::int32_t>(z - 0x1p24 * fw);
            z = at(q, j - 1) + fw;
        }

        // n
        z = std::ldexp(z, q0);             // the actual value of z
        z -= 8.0 * std::floor(z * 0.125);  // the integer part above 8 dropped
        n = static_cast<std::int32_t>(z);
        z -= static_cast<double>(n);
        ih = 0;
        if (q0 > 0) {  // iq[jz - 1] is needed for n
            i = at(iq, jz - 1) >> (24 - q0);
            n += i;
            at(iq, jz - 1) -= i << (24 - q0);
            ih = at(iq, jz - 1) >> (23 - q0);
        } else if (q0 == 0) {
            ih = at(iq, jz - 1) >> 23;
        } else if (z >= 0.5) {
            ih = 2;
        }

        if (ih > 0) {  // q > 0.5
            n += 1;
            int carry = 0;
            for (i = 0; i < jz; i++) {  // 1 - q
                j = at(iq, i);
                if (carry == 0) {
                    if (j != 0) {
                        carry = 1;
                        at(iq, i) = 0x1000000 - j;
                    }
                } else {
                    at(iq, i) = 0xffffff - j;
                }
            }
            if (q0 == 1) {
                at(iq, jz - 1) &= 0x7fffff;
            } else if (q0 == 2) {
                at(iq, jz - 1) &= 0x3fffff;
            }
            if (ih == 2) {
                z = 1.0 - z;
                if (carry != 0) z -= std::ldexp(1.0, q0);
            }
        }

        // A recomputation with more terms, when z came out 0.
        if (z != 0.0) break;
        j = 0;
        for (i = jz - 1; i >= jk; i--) j |= at(iq, i);
        if (j != 0) break;
        int k = 1;
        while (at(iq, jk - k) == 0) k++;      // the number of terms needed
        for (i = jz + 1; i <= jz + k; i++) {  // q[jz + 1] to q[jz + k]
            at(f, jx + i) = static_cast<double>(at(ipio2, jv + i));
            double fw = 0.0;
            for (j = 0; j <= jx; j++) fw += x[j] * at(f, jx + i - j);
            at(q, i) = fw;
        }
        jz += k;
    }

    // The zero terms chopped off, or z broken into 24 bits.
    if (z == 0.0) {
        jz -= 1;
        q0 -= 24;
        while (at(iq, jz) == 0) {
            jz--;
            q0 -= 24;
        }
    } else {
        z = std::ldexp(z, -q0);
        if (z >= 0x1p24) {
            const double fw = static_cast<double>(static_cast<std::int32_t>(0x1p-24 * z));
            at(iq, jz) = static_cast<std::int32_t>(z - 0x1p24 * fw);
            jz += 1;
            q0 += 24;
            at(iq, jz) = static_cast<std::int32_t>(fw);
        } else {
            at(iq, jz) = static_cast<std::int32_t>(z);
        }
    }

    // The integer chunks as floating-point values.
    double fw = std::ldexp(1.0, q0);
    for (int i = jz; i >= 0; i--) {
        at(q, i) = fw * static_cast<double>(at(iq, i));
        fw *= 0x1p-24;
    }

    // PIo2[0..jp] * q[jz..0]
    for (int i = jz; i >= 0; i--) {
        fw = 0.0;
        for (int k = 0; k <= jp && k <= jz - i; k++) fw += at(PIo2, k) * at(q, i + k);
        at(fq, jz - i) = fw;
    }

    // fq[] compressed into y[].
    fw = 0.0;
    for (int i = jz; i >= 0; i--) fw += at(fq, i);
    y[0] = ih == 0 ? fw : -fw;
    fw = fq[0] - fw;
    for (int i = 1; i <= jz; i++) fw += at(fq, i);
    y[1] = ih == 0 ? fw : -fw;
    return n & 7;
}

// tan on [-pi/4, pi/4] of x + y, y the tail of x, or -1 / tan when odd.
double kernel_tan(double x, double y, bool odd) {
    constexpr std::array<double, 13> T{
        3.33333333333334091986e-01, 1.33333333333201242699e-01, 5.39682539762260521377e-02, 2.18694882948595424599e-02,
        8.86323982359930005737e-03, 3.59207910759131235356e-03, 1.45620945432529025516e-03, 5.88041240820264096874e-04,
        2.46463134818469906812e-04, 7.81794442939557092300e-05, 7.14072491382608190305e-05, -1.85586374855275456654e-05,
        2.59073051863633712884e-05,
    };
    constexpr double pio4 = 7.85398163397448278999e-01;
    constexpr double pio4lo = 3.06161699786838301793e-17;
    const std::uint32_t hx = detail::high_word(x);
    const bool big = (hx & 0x7fffffff) >= 0x3FE59428;  // |x| >= 0.6744
    const bool negative = (hx >> 31) != 0;
    if (big) {
        if (negative) {
            x = -x;
            y = -y;
        }
        x = (pio4 - x) + (pio4lo - y);
        y = 0.0;
    }
    const double z = x * x;
    double w = z * z;
    // x^5 (T[1] + x^2 T[2] + ...) as x^5 (T[1] + x^4 T[3] + ... + x^20 T[11])
    // + x^5 (x^2 (T[2] + x^4 T[4] + ... + x^22 T[12])).
    double r = T[1] + w * (T[3] + w * (T[5] + w * (T[7] + w * (T[9] + w * T[11]))));
    double v = z * (T[2] + w * (T[4] + w * (T[6] + w * (T[8] + w * (T[10] + w * T[12])))));
    double s = z * x;
    r = y + z * (s * (r + v) + y) + s * T[0];
    w = x + r;
    if (big) {
        s = odd ? -1.0 : 1.0;
        v = s - 2.0 * (x + (r - w * w / (w + s)));
        return negative ? -v : v;
    }
    if (!odd) return w;
    // -1 / (x + r) has up to 2 ulp of error: computed with care.
    const double w0 = detail::with_low_word(w, 0);
    v = r - (w0 - x);  // w0 + v = r + x
    const double a = -1.0 / w;
    const double a0 = detail::with_low_word(a, 0);
    return a0 + a * (1.0 + a0 * w0 + a0 * v);
}

}  // namespace

detail::Reduced detail::reduce_large(double x) {
    const std::uint32_t ix = high_word(x) & 0x7fffffff;
    if (ix >= 0x7ff00000) {  // an infinity or NaN
        return Reduced{0, x - x, x - x};
    }
    // z = scalbn(|x|, 23 - ilogb(x)), in three pieces of 24 bits.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    bits &= ~std::uint64_t{0} >> 12;
    bits |= std::uint64_t{0x3ff + 23} << 52;
    double z = std::bit_cast<double>(bits);
    std::array<double, 3> tx{};
    int i = 0;
    for (; i < 2; i++) {
        tx[static_cast<std::size_t>(i)] = static_cast<double>(static_cast<std::int32_t>(z));  // 2^23 <= z < 2^24
        z = (z - tx[static_cast<std::size_t>(i)]) * 0x1p24;
    }
    tx[2] = z;
    while (tx[static_cast<std::size_t>(i)] == 0.0) i--;  // the first piece is never zero
    std::array<double, 2> ty{};
    const int n = reduce_pieces(tx.data(), ty.data(), static_cast<int>(ix >> 20) - (0x3ff + 23), i + 1);
    if ((high_word(x) >> 31) != 0) return Reduced{-n, -ty[0], -ty[1]};
    return Reduced{n, ty[0], ty[1]};
}

double tan(double x) {
    const std::uint32_t ix = detail::high_word(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb) {             // |x| ~<= pi/4
        if (ix < 0x3e400000) return x;  // |x| < 2^-27
        return kernel_tan(x, 0.0, false);
    }
    if (ix >= 0x7ff00000) return x - x;  // NaN for an infinity or a NaN
    const detail::Reduced y = detail::reduce(x, ix);
    return kernel_tan(y.hi, y.lo, (static_cast<unsigned>(y.quadrant) & 1U) != 0);
}

}  // namespace kestrin::projection::elementary
