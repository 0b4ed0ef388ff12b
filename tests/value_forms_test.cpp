// The forms that return a Result against the ones that write through a
// reference: the same error and, where there is a value, the same bits,
// over positions in standard, forced and UPS zones, each precision's edge
// and the errors of each call; and the promises the API makes of every
// function (noexcept, and Error not to be dropped).
#include "kestrin/bulk.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/utmups.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace {

using kestrin::Error;
using kestrin::Extras;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool same_bytes(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Structs compared field by field: padding is not theirs.
bool same(const kestrin::GridPoint& a, const kestrin::GridPoint& b) {
    return a.zone == b.zone && a.north == b.north && a.band == b.band && same_bytes(a.easting, b.easting) &&
           same_bytes(a.northing, b.northing);
}
bool same(const kestrin::Projected& a, const kestrin::Projected& b) {
    return same(a.point, b.point) && same_bytes(a.convergence, b.convergence) && same_bytes(a.scale, b.scale);
}
bool same(const kestrin::LatLon& a, const kestrin::LatLon& b) {
    return same_bytes(a.latitude, b.latitude) && same_bytes(a.longitude, b.longitude);
}
bool same(const kestrin::Geographic& a, const kestrin::Geographic& b) {
    return same(a.position, b.position) && same_bytes(a.convergence, b.convergence) && same_bytes(a.scale, b.scale);
}
bool same(const kestrin::Mgrs& a, const kestrin::Mgrs& b) {
    return a.zone == b.zone && a.band == b.band && a.column == b.column && a.row == b.row &&
           a.precision == b.precision && a.east == b.east && a.north == b.north;
}
bool same(const kestrin::Distortion& a, const kestrin::Distortion& b) {
    return same_bytes(a.scale, b.scale) && same_bytes(a.mm_per_km, b.mm_per_km) &&
           same_bytes(a.convergence, b.convergence);
}

struct Case {
    double latitude;
    double longitude;
    int zone;
    int precision;
    Error forward;  // what utmups_forward says, so that the table covers the errors
};

// Zones and precisions differ from case to case and from each other, so
// that an argument passed in the wrong place changes the answer.
constexpr std::array<Case, 10> cases = {{
    {45.8326, 6.8652, kestrin::zone_standard, 5, Error::none},
    {-33.9, 18.4, 33, 3, Error::none},
    {60.0, 5.5, 31, 11, Error::none},  // a forced zone beside Norway's exception
    {89.5, 120.0, kestrin::zone_ups, 2, Error::none},
    {-85.0, -60.0, kestrin::zone_standard, kestrin::mgrs_grid_zone_only, Error::none},
    {10.0, 5.0, 33, 4, Error::easting},  // far west of the point: written all the same
    {10.0, 10.0, 60, 0, Error::far_from_meridian},
    {86.0, 10.0, 32, 5, Error::forced_zone_on_cap},
    {91.0, 0.0, kestrin::zone_standard, 5, Error::latitude},
    {nan, 0.0, kestrin::zone_standard, 5, Error::not_finite},
}};

TEST(ValueForms, AgreeWithTheReferenceForms) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ' ' << c.longitude << " zone " << c.zone);

        int zone = 0;
        const Error zone_error = kestrin::standard_zone(c.latitude, c.longitude, zone);
        const kestrin::Result<int> z = kestrin::standard_zone(c.latitude, c.longitude);
        EXPECT_EQ(z.error, zone_error);
        if (zone_error == Error::none) {
            EXPECT_EQ(z.value, zone);
        }

        for (const Extras extras : {Extras::none, Extras::convergence_and_scale}) {
            kestrin::Projected p{};
            const Error e = kestrin::utmups_forward(c.latitude, c.longitude, kestrin::Zone{c.zone}, p, extras);
            ASSERT_EQ(e, c.forward);
            const auto r = kestrin::utmups_forward(c.latitude, c.longitude, kestrin::Zone{c.zone}, extras);
            EXPECT_EQ(r.error, e);
            EXPECT_EQ(static_cast<bool>(r), e == Error::none);
            if (e == Error::none || e == Error::easting) {
                EXPECT_TRUE(same(r.value, p));
            }
            if (e != Error::none) continue;

            kestrin::Geographic g{};
            const Error back = kestrin::utmups_reverse(p.point, g, extras);
            const auto rg = kestrin::utmups_reverse(p.point, extras);
            EXPECT_EQ(rg.error, back);
            if (back == Error::none) {
                EXPECT_TRUE(same(rg.value, g));
            }
        }

        kestrin::Distortion d{};
        const Error de = kestrin::distortion(c.latitude, c.longitude, kestrin::Zone{c.zone}, d);
        const auto rd = kestrin::distortion(c.latitude, c.longitude, kestrin::Zone{c.zone});
        EXPECT_EQ(rd.error, de);
        if (de == Error::none || de == Error::easting) {
            EXPECT_TRUE(same(rd.value, d));
        }

        kestrin::Mgrs m{};
        const Error me =
            kestrin::to_mgrs(c.latitude, c.longitude, kestrin::Zone{c.zone}, kestrin::Precision{c.precision}, m);
        const auto rm =
            kestrin::to_mgrs(c.latitude, c.longitude, kestrin::Zone{c.zone}, kestrin::Precision{c.precision});
        EXPECT_EQ(rm.error, me);
        if (me != Error::none) continue;
        EXPECT_TRUE(same(rm.value, m));

        std::array<char, kestrin::mgrs_max_length> text{};
        std::size_t length = 0;
        ASSERT_EQ(kestrin::write_mgrs(m, true, text.data(), text.size(), length), Error::none);
        const std::string_view written(text.data(), length);
        kestrin::Mgrs parsed{};
        ASSERT_EQ(kestrin::parse_mgrs(written, parsed), Error::none) << written;
        const auto rp = kestrin::parse_mgrs(written);
        ASSERT_TRUE(rp) << written;
        EXPECT_TRUE(same(rp.value, parsed)) << written;

        for (const kestrin::CellPoint where : {kestrin::CellPoint::corner, kestrin::CellPoint::centre}) {
            kestrin::LatLon back{};
            const Error be = kestrin::mgrs_reverse(parsed, where, back);
            const auto rb = kestrin::mgrs_reverse(parsed, where);
            EXPECT_EQ(rb.error, be);
            if (be == Error::none) {
                EXPECT_TRUE(same(rb.value, back)) << written;
            }
        }
    }
}

TEST(ValueForms, TextErrorsComeBack) {
    constexpr std::array<std::pair<std::string_view, Error>, 5> texts = {{
        {"32TLR3420077664", Error::none},
        {"32TLR342007766", Error::mgrs_syntax},
        {"61TLR3420077664", Error::zone},
        {"32ILR3420077664", Error::mgrs_band},
        {"", Error::mgrs_syntax},
    }};
    for (const auto& [text, error] : texts) {
        kestrin::Mgrs out{};
        EXPECT_EQ(kestrin::parse_mgrs(text, out), error) << text;
        EXPECT_EQ(kestrin::parse_mgrs(text).error, error) << text;
    }
}

// A function that could throw, or an Error that could be dropped silently,
// would break the bindings' promise of no exception and no lost error.
static_assert(noexcept(kestrin::utmups_forward(0.0, 0.0, kestrin::Zone::standard())));
static_assert(noexcept(kestrin::mgrs_reverse(kestrin::Mgrs{}, kestrin::CellPoint::centre)));
static_assert(noexcept(kestrin::utmups_forward_n(0, nullptr, nullptr, kestrin::Zone{0}, kestrin::GridColumns{},
                                                 nullptr)));
static_assert(noexcept(kestrin::error_name(Error::none)));
static_assert(std::is_same_v<decltype(kestrin::parse_mgrs("")), kestrin::Result<kestrin::Mgrs>>);

// A zone and a precision are never plain numbers, nor each other: the
// arguments that sit side by side cannot be swapped and still compile.
template <typename Z, typename P>
concept takes_zone_then_precision = requires(Z zone, P precision, kestrin::Mgrs& out) {
    {kestrin::to_mgrs(0.0, 0.0, zone, precision, out)};
};
static_assert(takes_zone_then_precision<kestrin::Zone, kestrin::Precision>);
static_assert(!takes_zone_then_precision<kestrin::Precision, kestrin::Zone>);
static_assert(!takes_zone_then_precision<int, int>);
template <typename Z>
concept takes_zone = requires(Z zone, kestrin::Projected& out) {
    {kestrin::utmups_forward(0.0, 0.0, zone, out)};
};
static_assert(takes_zone<kestrin::Zone> && !takes_zone<int> && !takes_zone<kestrin::Precision>);
static_assert(!std::is_convertible_v<int, kestrin::Zone> && !std::is_convertible_v<int, kestrin::Precision>);

}  // namespace
