// The core's elementary functions (src/projection/elementary.hpp): musl's
// bits on every system, where the system's own library may give another
// last bit; within a unit in the last place of the system's library over
// every kind of argument; the pair and the branchless atan2 as promised.
#include "projection/elementary.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace e = kestrin::projection::elementary;

// The distance in units in the last place between two finite doubles of
// the same sign, or 0 for the same NaN class.
double ulps(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0.0 : 1e300;
    if (a == b) return 0.0;
    const double unit = std::fabs(std::nextafter(b, std::numeric_limits<double>::infinity()) - b);
    return std::fabs(a - b) / unit;
}

// musl's results, from the C library of the WebAssembly build (musl 1.2,
// emscripten 3.1.6), for arguments where glibc rounds some of them the
// other way: the small, the medium and the huge reductions by pi/2.
struct MuslRow {
    double x;
    double sin;
    double cos;
    double tan;
    double atan;
    double expm1;
    double log1p;
};
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const MuslRow musl_rows[] = {
    {0x1.37c7d30ee472cp+0, 0x1.e072721b8df39p-1, 0x1.61eb3640ceeabp-2, 0x1.5b858b2579c77p+1, 0x1.c44372856c30ep-1,
     0x1.30a5bc71a7d21p+1, 0x1.97d664c8ca93dp-1},
    {-0x1.020eae48c6eeap+1, -0x1.ce135e81f1fe2p-1, -0x1.b90b6a928dcdep-2, 0x1.0c35100197c83p+1, -0x1.1c3f6c969689ep+0,
     -0x1.bbd02b2c0aeb9p-1, nan},
    {0x1.4685b01de422cp+1, 0x1.1d20cddf23a77p-1, -0x1.a94285c280a12p-1, -0x1.574920d7a44a2p-1, 0x1.327b7c33fd4f3p+0,
     0x1.7a3804e0bc372p+3, 0x1.44684d839db0fp+0},
    {0x1.00fe1df055c12p+1, 0x1.cfe4da5476a19p-1, -0x1.b157a3f9a8908p-2, -0x1.120c6f7c6468p+1, 0x1.1bd36e448ad66p+0,
     0x1.9c94c980f5c17p+2, 0x1.19e7d9004a977p+0},
    {-0x1.73dbd00c7554p-2, -0x1.6bbd45c7e3d69p-2, 0x1.de9c216cb83ffp-1, -0x1.851d94353c4d6p-2, -0x1.64b2072135748p-2,
     -0x1.37d24d07e7d68p-2, -0x1.ce0a1d8f5218p-2},
    {0x1.82971c18222p-2, 0x1.7978dddf4ab64p-2, 0x1.dbf1aa5e7fab8p-1, 0x1.9611769a60277p-2, 0x1.71a67377e27eep-2,
     0x1.d5af4f47f60cep-2, 0x1.47fa8daf9f87cp-2},
    {0x1.195f4ad35d818p+9, -0x1.8e2f69c7a09e4p-2, -0x1.d7b49f8fc651fp-1, 0x1.b033073a053bbp-2, 0x1.91ab4017f0b52p+0,
     0x1.d3725103e410cp+811, 0x1.956a1aa96a3a6p+2},
    {0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1, -0x1.a0f79c1b6b258p+0, 0x1.921fb54442d18p+0,
     inf, 0x1.95414621954fep+5},
    {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1, -0x1.4530cfe729484p-8, 0x1.921fb54442d18p+0,
     inf, 0x1.62e42fefa39efp+9},
};

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The same bits, or both NaN.
testing::AssertionResult same_bits(const char* what, double got, double want, double x) {
    if (std::isnan(want) ? std::isnan(got) : bits(got) == bits(want)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << what << " at " << std::hexfloat << x << ": " << got << ", musl " << want;
}

TEST(Elementary, GivesMuslsBits) {
    for (const MuslRow& row : musl_rows) {
        EXPECT_TRUE(same_bits("sin", e::sin(row.x), row.sin, row.x));
        EXPECT_TRUE(same_bits("cos", e::cos(row.x), row.cos, row.x));
        EXPECT_TRUE(same_bits("tan", e::tan(row.x), row.tan, row.x));
        EXPECT_TRUE(same_bits("atan", e::atan(row.x), row.atan, row.x));
        EXPECT_TRUE(same_bits("expm1", e::expm1(row.x), row.expm1, row.x));
        EXPECT_TRUE(same_bits("log1p", e::log1p(row.x), row.log1p, row.x));
    }
    EXPECT_TRUE(same_bits("atan2", e::atan2(-0x1.c4aece4484858p-1, 0x1.dc43eb91f6aa4p+8), -0x1.e6a5c5795b96ep-10,
                          0x1.dc43eb91f6aa4p+8));
    EXPECT_TRUE(same_bits("atan2", e::atan2(0x1.b99f9b1103354p+0, 0x1.d1ea6daaaa7p+5), 0x1.e529c02dfe42dp-6,
                          0x1.d1ea6daaaa7p+5));
}

// Arguments of every kind: the reductions' ranges, huge and tiny ones,
// random bit patterns; the same sequence on every system.
std::vector<double> arguments() {
    std::mt19937_64 random(20261220);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same arguments every run
    std::vector<double> xs;
    const auto unit = [&random] { return static_cast<double>(random() >> 11) * 0x1p-53; };
    for (int i = 0; i < 200000; ++i) {
        const double u = 2.0 * unit() - 1.0;
        switch (i % 5) {
        case 0:
            xs.push_back(4.0 * u);
            break;
        case 1:
            xs.push_back(1000.0 * u);
            break;
        case 2:
            xs.push_back(std::ldexp(u, -static_cast<int>(random() % 64)));
            break;
        case 3:
            xs.push_back(std::ldexp(u, static_cast<int>(random() % 1024)));
            break;
        default:
            xs.push_back(800.0 * u);
            break;
        }
    }
    for (const double x : {0.0, -0.0, inf, -inf, nan, 0x1p-1074, -0x1p-1074, 1.0, -1.0, 0x1.921fb54442d18p+0,
                           0x1.921fb54442d18p+1, 709.78, -709.78, 710.0, -0.9999999999999999}) {
        xs.push_back(x);
    }
    return xs;
}

// glibc's functions as the oracle: MinGW's runtime, for one, gives sines of
// huge arguments that are off altogether and expm1 two units off.
TEST(Elementary, WithinAUnitOfTheSystemLibrary) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the system's library is not glibc, and no oracle";
#endif
    struct Worst {
        const char* name;
        double error;
        double at;
    };
    Worst worst[] = {{"sin", 0, 0},   {"cos", 0, 0},   {"tan", 0, 0},  {"atan", 0, 0},
                     {"expm1", 0, 0}, {"log1p", 0, 0}, {"atan2", 0, 0}};
    const auto note = [](Worst& w, double got, double want, double x) {
        const double error = ulps(got, want);
        if (error > w.error) w = Worst{w.name, error, x};
    };
    const std::vector<double> xs = arguments();
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double x = xs[i];
        const double y = xs[(i + 1) % xs.size()];
        note(worst[6], e::atan2(y, x), std::atan2(y, x), x);
        note(worst[0], e::sin(x), std::sin(x), x);
        note(worst[1], e::cos(x), std::cos(x), x);
        note(worst[2], e::tan(x), std::tan(x), x);
        note(worst[3], e::atan(x), std::atan(x), x);
        if (x < 709.0) note(worst[4], e::expm1(x), std::expm1(x), x);  // glibc overflows a little later
        note(worst[5], e::log1p(x), std::log1p(x), x);
    }
    for (const Worst& w : worst) EXPECT_LE(w.error, 1.0) << w.name << " at " << std::hexfloat << w.at;
}

TEST(Elementary, PairAndAtan2AsPromised) {
    const std::vector<double> xs = arguments();
    double worst = 0.0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const double x = xs[i];
        const e::SinCos pair = e::sin_cos(x);
        ASSERT_TRUE(bits(pair.sin) == bits(e::sin(x)) || std::isnan(x)) << std::hexfloat << x;
        ASSERT_TRUE(bits(pair.cos) == bits(e::cos(x)) || std::isnan(x)) << std::hexfloat << x;
        const double y = xs[i + 1];
        // atan2 against the core's own, whose musl bits are tested above.
        const double branchless = e::atan2_branchless(y, x);
        worst = std::fmax(worst, ulps(branchless, e::atan2(y, x)));
        if (!std::isnan(x) && !std::isnan(y)) {
            EXPECT_EQ(bits(e::atan2_branchless(-y, x)), bits(-branchless)) << std::hexfloat << y << ", " << x;
        }
    }
    EXPECT_LE(worst, 2.0);
    // The zeros and the infinities as atan2 has them.
    for (const double y : {0.0, -0.0, 1.0, -1.0, inf, -inf}) {
        for (const double x : {0.0, -0.0, 1.0, -1.0, inf, -inf}) {
            EXPECT_EQ(bits(e::atan2_branchless(y, x)), bits(e::atan2(y, x))) << y << ", " << x;
        }
    }
}

}  // namespace
