// musl's reduction of huge arguments by pi/2, its tangent, its exponential
// and its hyperbolic sine and cosine (elementary.hpp has the notices, the
// origins and the promises), operation for operation.
#include "projection/elementary.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace projection::elementary {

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
            at(f, jx + i) = static_cast<double>(ipio2[static_cast<std::size_t>(jv + i)]);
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

// 2^(k/128) ~= H[k] (1 + T[k]) for k in [0, 128): tab[2k] holds the bits
// of T[k], tab[2k + 1] those of H[k] less (k << 52) / 128.
constexpr int exp_table_bits = 7;
constexpr std::uint64_t exp_table_size = 1U << exp_table_bits;
constexpr std::array<std::uint64_t, 2 * exp_table_size> exp_table{
    0x0000000000000000, 0x3ff0000000000000, 0x3c9b3b4f1a88bf6e, 0x3feff63da9fb3335, 0xbc7160139cd8dc5d,
    0x3fefec9a3e778061, 0xbc905e7a108766d1, 0x3fefe315e86e7f85, 0x3c8cd2523567f613, 0x3fefd9b0d3158574,
    0xbc8bce8023f98efa, 0x3fefd06b29ddf6de, 0x3c60f74e61e6c861, 0x3fefc74518759bc8, 0x3c90a3e45b33d399,
    0x3fefbe3ecac6f383, 0x3c979aa65d837b6d, 0x3fefb5586cf9890f, 0x3c8eb51a92fdeffc, 0x3fefac922b7247f7,
    0x3c3ebe3d702f9cd1, 0x3fefa3ec32d3d1a2, 0xbc6a033489906e0b, 0x3fef9b66affed31b, 0xbc9556522a2fbd0e,
    0x3fef9301d0125b51, 0xbc5080ef8c4eea55, 0x3fef8abdc06c31cc, 0xbc91c923b9d5f416, 0x3fef829aaea92de0,
    0x3c80d3e3e95c55af, 0x3fef7a98c8a58e51, 0xbc801b15eaa59348, 0x3fef72b83c7d517b, 0xbc8f1ff055de323d,
    0x3fef6af9388c8dea, 0x3c8b898c3f1353bf, 0x3fef635beb6fcb75, 0xbc96d99c7611eb26, 0x3fef5be084045cd4,
    0x3c9aecf73e3a2f60, 0x3fef54873168b9aa, 0xbc8fe782cb86389d, 0x3fef4d5022fcd91d, 0x3c8a6f4144a6c38d,
    0x3fef463b88628cd6, 0x3c807a05b0e4047d, 0x3fef3f49917ddc96, 0x3c968efde3a8a894, 0x3fef387a6e756238,
    0x3c875e18f274487d, 0x3fef31ce4fb2a63f, 0x3c80472b981fe7f2, 0x3fef2b4565e27cdd, 0xbc96b87b3f71085e,
    0x3fef24dfe1f56381, 0x3c82f7e16d09ab31, 0x3fef1e9df51fdee1, 0xbc3d219b1a6fbffa, 0x3fef187fd0dad990,
    0x3c8b3782720c0ab4, 0x3fef1285a6e4030b, 0x3c6e149289cecb8f, 0x3fef0cafa93e2f56, 0x3c834d754db0abb6,
    0x3fef06fe0a31b715, 0x3c864201e2ac744c, 0x3fef0170fc4cd831, 0x3c8fdd395dd3f84a, 0x3feefc08b26416ff,
    0xbc86a3803b8e5b04, 0x3feef6c55f929ff1, 0xbc924aedcc4b5068, 0x3feef1a7373aa9cb, 0xbc9907f81b512d8e,
    0x3feeecae6d05d866, 0xbc71d1e83e9436d2, 0x3feee7db34e59ff7, 0xbc991919b3ce1b15, 0x3feee32dc313a8e5,
    0x3c859f48a72a4c6d, 0x3feedea64c123422, 0xbc9312607a28698a, 0x3feeda4504ac801c, 0xbc58a78f4817895b,
    0x3feed60a21f72e2a, 0xbc7c2c9b67499a1b, 0x3feed1f5d950a897, 0x3c4363ed60c2ac11, 0x3feece086061892d,
    0x3c9666093b0664ef, 0x3feeca41ed1d0057, 0x3c6ecce1daa10379, 0x3feec6a2b5c13cd0, 0x3c93ff8e3f0f1230,
    0x3feec32af0d7d3de, 0x3c7690cebb7aafb0, 0x3feebfdad5362a27, 0x3c931dbdeb54e077, 0x3feebcb299fddd0d,
    0xbc8f94340071a38e, 0x3feeb9b2769d2ca7, 0xbc87deccdc93a349, 0x3feeb6daa2cf6642, 0xbc78dec6bd0f385f,
    0x3feeb42b569d4f82, 0xbc861246ec7b5cf6, 0x3feeb1a4ca5d920f, 0x3c93350518fdd78e, 0x3feeaf4736b527da,
    0x3c7b98b72f8a9b05, 0x3feead12d497c7fd, 0x3c9063e1e21c5409, 0x3feeab07dd485429, 0x3c34c7855019c6ea,
    0x3feea9268a5946b7, 0x3c9432e62b64c035, 0x3feea76f15ad2148, 0xbc8ce44a6199769f, 0x3feea5e1b976dc09,
    0xbc8c33c53bef4da8, 0x3feea47eb03a5585, 0xbc845378892be9ae, 0x3feea34634ccc320, 0xbc93cedd78565858,
    0x3feea23882552225, 0x3c5710aa807e1964, 0x3feea155d44ca973, 0xbc93b3efbf5e2228, 0x3feea09e667f3bcd,
    0xbc6a12ad8734b982, 0x3feea012750bdabf, 0xbc6367efb86da9ee, 0x3fee9fb23c651a2f, 0xbc80dc3d54e08851,
    0x3fee9f7df9519484, 0xbc781f647e5a3ecf, 0x3fee9f75e8ec5f74, 0xbc86ee4ac08b7db0, 0x3fee9f9a48a58174,
    0xbc8619321e55e68a, 0x3fee9feb564267c9, 0x3c909ccb5e09d4d3, 0x3feea0694fde5d3f, 0xbc7b32dcb94da51d,
    0x3feea11473eb0187, 0x3c94ecfd5467c06b, 0x3feea1ed0130c132, 0x3c65ebe1abd66c55, 0x3feea2f336cf4e62,
    0xbc88a1c52fb3cf42, 0x3feea427543e1a12, 0xbc9369b6f13b3734, 0x3feea589994cce13, 0xbc805e843a19ff1e,
    0x3feea71a4623c7ad, 0xbc94d450d872576e, 0x3feea8d99b4492ed, 0x3c90ad675b0e8a00, 0x3feeaac7d98a6699,
    0x3c8db72fc1f0eab4, 0x3feeace5422aa0db, 0xbc65b6609cc5e7ff, 0x3feeaf3216b5448c, 0x3c7bf68359f35f44,
    0x3feeb1ae99157736, 0xbc93091fa71e3d83, 0x3feeb45b0b91ffc6, 0xbc5da9b88b6c1e29, 0x3feeb737b0cdc5e5,
    0xbc6c23f97c90b959, 0x3feeba44cbc8520f, 0xbc92434322f4f9aa, 0x3feebd829fde4e50, 0xbc85ca6cd7668e4b,
    0x3feec0f170ca07ba, 0x3c71affc2b91ce27, 0x3feec49182a3f090, 0x3c6dd235e10a73bb, 0x3feec86319e32323,
    0xbc87c50422622263, 0x3feecc667b5de565, 0x3c8b1c86e3e231d5, 0x3feed09bec4a2d33, 0xbc91bbd1d3bcbb15,
    0x3feed503b23e255d, 0x3c90cc319cee31d2, 0x3feed99e1330b358, 0x3c8469846e735ab3, 0x3feede6b5579fdbf,
    0xbc82dfcd978e9db4, 0x3feee36bbfd3f37a, 0x3c8c1a7792cb3387, 0x3feee89f995ad3ad, 0xbc907b8f4ad1d9fa,
    0x3feeee07298db666, 0xbc55c3d956dcaeba, 0x3feef3a2b84f15fb, 0xbc90a40e3da6f640, 0x3feef9728de5593a,
    0xbc68d6f438ad9334, 0x3feeff76f2fb5e47, 0xbc91eee26b588a35, 0x3fef05b030a1064a, 0x3c74ffd70a5fddcd,
    0x3fef0c1e904bc1d2, 0xbc91bdfbfa9298ac, 0x3fef12c25bd71e09, 0x3c736eae30af0cb3, 0x3fef199bdd85529c,
    0x3c8ee3325c9ffd94, 0x3fef20ab5fffd07a, 0x3c84e08fd10959ac, 0x3fef27f12e57d14b, 0x3c63cdaf384e1a67,
    0x3fef2f6d9406e7b5, 0x3c676b2c6c921968, 0x3fef3720dcef9069, 0xbc808a1883ccb5d2, 0x3fef3f0b555dc3fa,
    0xbc8fad5d3ffffa6f, 0x3fef472d4a07897c, 0xbc900dae3875a949, 0x3fef4f87080d89f2, 0x3c74a385a63d07a7,
    0x3fef5818dcfba487, 0xbc82919e2040220f, 0x3fef60e316c98398, 0x3c8e5a50d5c192ac, 0x3fef69e603db3285,
    0x3c843a59ac016b4b, 0x3fef7321f301b460, 0xbc82d52107b43e1f, 0x3fef7c97337b9b5f, 0xbc892ab93b470dc9,
    0x3fef864614f5a129, 0x3c74b604603a88d3, 0x3fef902ee78b3ff6, 0x3c83c5ec519d7271, 0x3fef9a51fbc74c83,
    0xbc8ff7128fd391f0, 0x3fefa4afa2a490da, 0xbc8dae98e223747d, 0x3fefaf482d8e67f1, 0x3c8ec3bc41aa2008,
    0x3fefba1bee615a27, 0x3c842b94c3a9eb32, 0x3fefc52b376bba97, 0x3c8a64a931d185ee, 0x3fefd0765b6e4540,
    0xbc8e37bae43be3ed, 0x3fefdbfdad9cbe14, 0x3c77893b4d91cd9d, 0x3fefe7c1819e90d8, 0x3c5305c14160cc89,
    0x3feff3c22b8f71f1,
};

// The result scale (1 + tmp) of exp where it may overflow or underflow,
// without an intermediate rounding: sbits holds the bits of scale, its
// exponent perhaps overflowed into the sign bit; ki's sign says which.
double exp_special_case(double tmp, std::uint64_t sbits, std::uint64_t ki) {
    if ((ki & 0x80000000) == 0) {
        // k > 0: the exponent of scale may have overflowed by 460 or less.
        sbits -= 1009ULL << 52;
        const double scale = std::bit_cast<double>(sbits);
        return 0x1p1009 * (scale + scale * tmp);
    }
    // k < 0: care in the subnormal range.
    sbits += 1022ULL << 52;
    const double scale = std::bit_cast<double>(sbits);
    double y = scale + scale * tmp;
    if (y < 1.0) {
        // y rounded to its precision before it is scaled into the subnormal
        // range, against a double rounding.
        double lo = scale - y + scale * tmp;
        const double hi = 1.0 + y;
        lo = 1.0 - hi + y + lo;
        y = (hi + lo) - 1.0;
        if (y == 0.0) y = 0.0;  // no -0
    }
    return 0x1p-1022 * y;
}

std::uint32_t top12(double x) { return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x) >> 52); }

// exp(x) / 2 times sign for x >= log(DBL_MAX), with k ln 2 of the least
// relative error taken off and x - k ln 2 > log(DBL_MIN).
double exp_over_2(double x, double sign) {
    constexpr int k = 2043;
    constexpr double kln2 = 0x1.62066151add8bp+10;
    // k is odd and scale * scale overflows.
    const double scale = detail::from_words(static_cast<std::uint32_t>(0x3ff + k / 2) << 20, 0);
    return exp(x - kln2) * (sign * scale) * scale;  // exp(x - k ln 2) 2^(k - 1)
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

double exp(double x) {
    constexpr double N = exp_table_size;
    constexpr double invln2N = 0x1.71547652b82fep0 * N;
    constexpr double negln2hiN = -0x1.62e42fefa0000p-8;
    constexpr double negln2loN = -0x1.cf79abc9e3b3ap-47;
    constexpr double shift = 0x1.8p52;
    constexpr double C2 = 0x1.ffffffffffdbdp-2;
    constexpr double C3 = 0x1.555555555543cp-3;
    constexpr double C4 = 0x1.55555cf172b91p-5;
    constexpr double C5 = 0x1.1111167a4d017p-7;

    std::uint32_t abstop = top12(x) & 0x7ff;
    if (abstop - top12(0x1p-54) >= top12(512.0) - top12(0x1p-54)) {
        if (abstop - top12(0x1p-54) >= 0x80000000) return 1.0 + x;  // tiny, and 0
        if (abstop >= top12(1024.0)) {
            if (x == -std::numeric_limits<double>::infinity()) return 0.0;
            if (abstop >= top12(std::numeric_limits<double>::infinity())) return 1.0 + x;
            if ((std::bit_cast<std::uint64_t>(x) >> 63) != 0) return 0.0;  // underflow
            return std::numeric_limits<double>::infinity();                // overflow
        }
        abstop = 0;  // large x: the special case below
    }
    // exp(x) = 2^(k/N) exp(r), exp(r) in [2^(-1/2N), 2^(1/2N)];
    // x = ln2/N k + r, k an integer, r in [-ln2/2N, ln2/2N].
    const double z = invln2N * x;
    double kd = z + shift;
    const std::uint64_t ki = std::bit_cast<std::uint64_t>(kd);
    kd -= shift;
    const double r = x + kd * negln2hiN + kd * negln2loN;
    // 2^(k/N) ~= scale (1 + tail)
    const std::uint64_t idx = 2 * (ki % exp_table_size);
    const std::uint64_t top = ki << (52 - exp_table_bits);
    const double tail = std::bit_cast<double>(exp_table[idx]);
    // A valid scale only for -1023 N < k < 1024 N.
    const std::uint64_t sbits = exp_table[idx + 1] + top;
    // exp(x) = 2^(k/N) exp(r) ~= scale + scale (tail + exp(r) - 1).
    const double r2 = r * r;
    const double tmp = tail + r + r2 * (C2 + r * C3) + r2 * r2 * (C4 + r * C5);
    if (abstop == 0) return exp_special_case(tmp, sbits, ki);
    const double scale = std::bit_cast<double>(sbits);
    return scale + scale * tmp;
}

double sinh(double x) {
    // sinh(x) = (exp(x) - 1/exp(x)) / 2 = (exp(x) - 1 + (exp(x) - 1) / exp(x)) / 2
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const double h = (bits >> 63) != 0 ? -0.5 : 0.5;
    const double absx = std::bit_cast<double>(bits & ~std::uint64_t{0} >> 1);
    const auto w = static_cast<std::uint32_t>((bits & ~std::uint64_t{0} >> 1) >> 32);
    if (w < 0x40862e42) {  // |x| < log(DBL_MAX)
        const double t = expm1(absx);
        if (w < 0x3ff00000) {
            if (w < 0x3ff00000 - (26U << 20)) return x;
            return h * (2 * t - t * t / (t + 1));
        }
        return h * (t + t / (t + 1));
    }
    return exp_over_2(absx, 2 * h);  // |x| >= log(DBL_MAX), or NaN
}

double cosh(double x) {
    // cosh(x) = (exp(x) + 1/exp(x)) / 2 = 1 + 0.5 (exp(x) - 1)^2 / exp(x)
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x) & ~std::uint64_t{0} >> 1;
    x = std::bit_cast<double>(bits);
    const auto w = static_cast<std::uint32_t>(bits >> 32);
    if (w < 0x3fe62e42) {  // |x| < log 2
        if (w < 0x3ff00000 - (26U << 20)) return 1;
        const double t = expm1(x);
        return 1 + t * t / (2 * (1 + t));
    }
    if (w < 0x40862e42) {  // |x| < log(DBL_MAX)
        const double t = exp(x);
        return 0.5 * (t + 1 / t);
    }
    return exp_over_2(x, 1.0);  // |x| >= log(DBL_MAX), or NaN
}

}  // namespace projection::elementary
