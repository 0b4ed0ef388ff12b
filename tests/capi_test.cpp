// The C interface against the C++ one it stands on: the same codes and the
// same bits for positions of every kind, the arrays as the C++ arrays, and
// what it refuses before calling anything: null pointers, buffers too
// small, counts no array can hold, references no call could give. A
// refused call writes nothing.
#include "kestrin/kestrin.h"

#include "kestrin/bulk.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/utmups.hpp"
#include "kestrin/version.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrin::Error;

// Each position goes through the C++ function and its C counterpart with the same arguments, and
// the two must agree in error code and in the bits of their results. The C++ answer is the
// expected value throughout, so these tests tell whether the C layer passes things on faithfully,
// not whether the geodesy is right. The refusal tests work the other way round: they fill the
// outputs with marker values, make a call that must fail, and look for the markers afterwards. One
// table of cases serves both the single-point test and the array test, which adds pseudo-random
// points to it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Compares representations, not values: a NaN equals a NaN of the same bits, where == would be
// false, and 0.0 differs from -0.0, where == would be true. Results of failed calls can therefore
// be compared like any others.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The C codes must be the numbers of the C++ enumeration, since the tests compare them after this
// plain cast.
int code(Error e) { return static_cast<int>(e); }

// One row feeds the projection, the distortion and the MGRS calls; precision is read by the MGRS
// call alone. The zone goes unchanged to the C call and into kestrin::Zone, so the KESTRIN_ZONE_
// constants have to mean the same number on both sides.
struct Case {
    double latitude;
    double longitude;
    int zone;
    int precision;
};

// Zones and precisions differ from each other, so that two arguments
// swapped change the answer; errors of every call among them.
constexpr std::array<Case, 11> cases = {{
    {45.8326, 6.8652, KESTRIN_ZONE_STANDARD, 5},
    {-33.9, 18.4, 33, 3},
    {60.0, 5.5, 31, 11},
    {89.5, 120.0, KESTRIN_ZONE_UPS, 2},
    {-85.0, -60.0, KESTRIN_ZONE_STANDARD, KESTRIN_MGRS_GRID_ZONE_ONLY},
    {10.0, 5.0, 33, 4},  // easting below 0: written all the same
    {10.0, 10.0, 60, 0},
    {86.0, 10.0, 32, 5},
    {45.0, 7.0, 61, 5},
    {91.0, 0.0, KESTRIN_ZONE_STANDARD, 12},
    {nan, 0.0, KESTRIN_ZONE_STANDARD, 5},
}};

// The steps build on each other: the projected point feeds the reverse projection, and the MGRS
// reference feeds writing, parsing and its own reverse. A step that fails is compared by its code,
// and the steps that need its result are skipped.
TEST(CInterface, SinglePointCallsAreTheCppResults) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.latitude << ' ' << c.longitude << " zone " << c.zone);

        // A marker no case uses as a zone. When the call fails the variable must still hold -7,
        // which shows that an error leaves the output alone.
        std::int32_t zone = -7;
        int cpp_zone = 0;
        const Error z = kestrin::standard_zone(c.latitude, c.longitude, cpp_zone);
        EXPECT_EQ(kestrin_standard_zone(c.latitude, c.longitude, &zone), code(z));
        EXPECT_EQ(zone, z == Error::none ? cpp_zone : -7);

        // Convergence and scale are compared in both rounds, so without extras the C struct must
        // still show what the C++ one shows.
        for (const int extras : {0, 1}) {
            kestrin::Projected p{};
            const Error e =
                kestrin::utmups_forward(c.latitude, c.longitude, kestrin::Zone{c.zone}, p,
                                        extras != 0 ? kestrin::Extras::convergence_and_scale : kestrin::Extras::none);
            kestrin_projected out{};
            EXPECT_EQ(kestrin_utmups_forward(c.latitude, c.longitude, c.zone, extras, &out), code(e));
            // An easting error comes with a usable result, so the fields are compared for it too.
            // For 10 N 5 E forced into zone 33, whose central meridian is 15 E, the point lies ten
            // degrees to the west, over 1000 km, and the false easting of 500 km cannot keep the
            // easting positive.
            if (e == Error::none || e == Error::easting) {
                EXPECT_EQ(out.point.zone, p.point.zone);
                // The C struct has no bool: north is exactly 1 or 0, not just any nonzero value.
                EXPECT_EQ(out.point.north, p.point.north ? 1 : 0);
                EXPECT_EQ(out.point.band, p.point.band);
                EXPECT_TRUE(same_bits(out.point.easting, p.point.easting) &&
                            same_bits(out.point.northing, p.point.northing) &&
                            same_bits(out.convergence, p.convergence) && same_bits(out.scale, p.scale));
            }
            // Only a clean forward result is taken back. This leaves the current round of extras,
            // not the case: distortion and MGRS below are still tried.
            if (e != Error::none) continue;
            kestrin::Geographic g{};
            const Error back = kestrin::utmups_reverse(
                p.point, g, extras != 0 ? kestrin::Extras::convergence_and_scale : kestrin::Extras::none);
            kestrin_geographic c_back{};
            // The C call reads the point the C forward call wrote, so a field that the C structs
            // carry wrongly between two calls would show here.
            EXPECT_EQ(kestrin_utmups_reverse(&out.point, extras, &c_back), code(back));
            EXPECT_TRUE(same_bits(c_back.position.latitude, g.position.latitude) &&
                        same_bits(c_back.position.longitude, g.position.longitude) &&
                        same_bits(c_back.convergence, g.convergence) && same_bits(c_back.scale, g.scale));
        }

        kestrin::Distortion d{};
        const Error de = kestrin::distortion(c.latitude, c.longitude, kestrin::Zone{c.zone}, d);
        kestrin_distortion_at cd{};
        EXPECT_EQ(kestrin_distortion(c.latitude, c.longitude, c.zone, &cd), code(de));
        // Distortion follows the same rule as the forward projection: an easting error still
        // delivers its values.
        if (de == Error::none || de == Error::easting) {
            EXPECT_TRUE(same_bits(cd.scale, d.scale) && same_bits(cd.mm_per_km, d.mm_per_km) &&
                        same_bits(cd.convergence, d.convergence));
        }

        kestrin::Mgrs m{};
        const Error me =
            kestrin::to_mgrs(c.latitude, c.longitude, kestrin::Zone{c.zone}, kestrin::Precision{c.precision}, m);
        kestrin_mgrs cm{};
        EXPECT_EQ(kestrin_to_mgrs(c.latitude, c.longitude, c.zone, c.precision, &cm), code(me));
        // Without a reference there is nothing to write, parse or take back, so the rest of the
        // case is dropped.
        if (me != Error::none) continue;
        EXPECT_TRUE(cm.zone == m.zone && cm.band == m.band && cm.column == m.column && cm.row == m.row &&
                    cm.precision == m.precision && cm.east == m.east && cm.north == m.north);

        // Both spellings, with and without blanks, have to be the C++ text and have to parse back
        // to the same fields.
        for (const int spaced : {0, 1}) {
            std::array<char, kestrin::mgrs_max_length> cpp_text{};
            std::size_t cpp_length = 0;
            ASSERT_EQ(kestrin::write_mgrs(m, spaced != 0, cpp_text.data(), cpp_text.size(), cpp_length), Error::none);
            // The view is built from the reported length, because the C++ buffer has no room set
            // aside for a NUL.
            const std::string_view expected(cpp_text.data(), cpp_length);
            // KESTRIN_MGRS_MAX_LENGTH counts the characters of the text alone; the C call also
            // needs a byte for the NUL.
            std::array<char, KESTRIN_MGRS_MAX_LENGTH + 1> text{};
            std::size_t length = 0;
            ASSERT_EQ(kestrin_write_mgrs(&cm, spaced, text.data(), text.size(), &length), KESTRIN_ERROR_NONE);
            EXPECT_EQ(std::string_view(text.data(), length), expected);
            EXPECT_EQ(text[length], '\0');

            // The parser gets the length without the NUL. Every field must survive the round trip,
            // the precision included, as it depends on how many digits were written.
            kestrin_mgrs parsed{};
            ASSERT_EQ(kestrin_parse_mgrs(text.data(), length, &parsed), KESTRIN_ERROR_NONE) << expected;
            EXPECT_TRUE(parsed.zone == cm.zone && parsed.band == cm.band && parsed.column == cm.column &&
                        parsed.row == cm.row && parsed.precision == cm.precision && parsed.east == cm.east &&
                        parsed.north == cm.north)
                << expected;
        }
        // The C side takes a plain int, so each constant is paired here with its CellPoint by
        // hand.
        for (const int where : {KESTRIN_CELL_CORNER, KESTRIN_CELL_CENTRE}) {
            kestrin::LatLon back{};
            const Error be = kestrin::mgrs_reverse(
                m, where == KESTRIN_CELL_CENTRE ? kestrin::CellPoint::centre : kestrin::CellPoint::corner, back);
            kestrin_lat_lon c_back{};
            EXPECT_EQ(kestrin_mgrs_reverse(&cm, where, &c_back), code(be));
            EXPECT_TRUE(same_bits(c_back.latitude, back.latitude) && same_bits(c_back.longitude, back.longitude));
        }
    }
}

TEST(CInterface, ErrorNamesAreTheCppNames) {
    // The loop counts on the codes running from 0 without gaps and on mgrs_range being the last;
    // an error added after it must move this bound.
    for (int e = 0; e <= static_cast<int>(Error::mgrs_range); ++e) {
        // Both names become strings, so that the characters are compared and not the pointers.
        EXPECT_EQ(std::string(kestrin_error_name(e)), std::string(kestrin::error_name(static_cast<Error>(e))));
    }
    // The argument error belongs to the C interface only and lies outside the range walked above.
    EXPECT_STREQ(kestrin_error_name(KESTRIN_ERROR_ARGUMENT), "argument");
    // Values just outside the C++ range on both sides, and two at the edge of a byte: 256 cut to
    // eight bits would be 0 and take the name of the first code.
    for (const int other : {-1, static_cast<int>(Error::mgrs_range) + 1, 99, 255, 256}) {
        EXPECT_STREQ(kestrin_error_name(other), "unknown") << other;
    }
    EXPECT_EQ(std::string_view(kestrin_version()), kestrin::version());
}

// A C caller can hand over any bytes: a reference no call could give is
// an error, never a read outside the library's tables.
TEST(CInterface, ReferencesNoCallGivesAreErrors) {
    // The sound reference that the rows below are varied from. It is written successfully at the
    // end, so the refusals come from the changed fields and not from the way the call is made.
    const kestrin_mgrs valid{32, 'T', 'L', 'R', 5, 34200, 77664};
    struct Bad {
        kestrin_mgrs ref;
        int error;
    };
    const std::array<Bad, 7> bad = {{
        {{32, 'T', 'L', 'R', 50, 0, 0}, KESTRIN_ERROR_PRECISION},
        {{32, 'T', 'L', 'R', -9, 0, 0}, KESTRIN_ERROR_PRECISION},
        {{32, 'T', 'L', 'R', 5, 100000, 0}, KESTRIN_ERROR_MGRS_DIGITS},
        {{32, 'T', 'L', 'R', 5, -1, 0}, KESTRIN_ERROR_MGRS_DIGITS},
        {{99, 'T', 'L', 'R', 5, 0, 0}, KESTRIN_ERROR_ZONE},
        {{32, '?', 'L', 'R', 5, 0, 0}, KESTRIN_ERROR_MGRS_BAND},
        {{32, 'T', 'I', 'R', 5, 0, 0}, KESTRIN_ERROR_MGRS_COLUMN},
    }};
    for (const Bad& b : bad) {
        std::array<char, KESTRIN_MGRS_MAX_LENGTH + 1> text{};
        // The filler makes a write to the first byte visible even if that byte were a NUL.
        text.fill('#');
        // The length pointer may be null, as the valid call below shows, so it is not what causes
        // the error.
        EXPECT_EQ(kestrin_write_mgrs(&b.ref, 0, text.data(), text.size(), nullptr), b.error) << b.ref.precision;
        EXPECT_EQ(text[0], '#');
        // The position starts with values of its own, and a refused reverse must leave both of
        // them.
        kestrin_lat_lon out{1.0, 2.0};
        EXPECT_EQ(kestrin_mgrs_reverse(&b.ref, KESTRIN_CELL_CENTRE, &out), b.error);
        EXPECT_TRUE(out.latitude == 1.0 && out.longitude == 2.0);
    }
    std::array<char, KESTRIN_MGRS_MAX_LENGTH + 1> text{};
    EXPECT_EQ(kestrin_write_mgrs(&valid, 0, text.data(), text.size(), nullptr), KESTRIN_ERROR_NONE);
}

// Each refused call, and that it wrote nothing.
TEST(CInterface, PointersAndSizesAreChecked) {
    const kestrin_mgrs ref{32, 'T', 'L', 'R', 5, 34200, 77664};  // "32TLR3420077664", 15 bytes
    // The same place as ref in UTM coordinates: column L of zone 32 begins at 300 km, and 34200 m
    // more gives the easting 334200.
    const kestrin_grid_point point{32, 1, 'T', 334200.0, 5077664.0};
    const double lat[2] = {45.0, 46.0};
    const double lon[2] = {7.0, 8.0};
    // A quarter of the largest size still overflows once multiplied by the 8 bytes of a double, so
    // no array can have that many elements.
    const std::size_t huge = std::numeric_limits<std::size_t>::max() / 4;
    // Sixteen bytes hold the 15 of the unspaced reference and its NUL exactly; a single blank more
    // and the text no longer fits.
    std::array<char, 16> text{};
    text.fill('#');
    // These markers are shared by all the calls below, so one check after the table covers every
    // one of them.
    double sink[2] = {-1.0, -1.0};
    std::uint8_t codes[2] = {77, 77};
    std::size_t length = 99;
    kestrin_mgrs parsed{};
    kestrin_geographic geographic{};
    kestrin_lat_lon position{};

    // The calls run while the table is being filled, and only their codes are kept; the outputs
    // are inspected once all of them are done.
    struct Refused {
        const char* what;
        int error;
    };
    // Each row has one reason to be refused and is sound otherwise: the null text comes with a
    // size of 64, so that the size cannot be the cause. A limit of 15 holds the text but not its
    // NUL. In the to_mgrs_n row two rows of half the largest size make the largest size less one,
    // a product that does not wrap, so a check for overflow alone would let it through. Other null
    // outputs in the array calls are optional ones.
    const std::array<Refused, 21> refused = {{
        {"standard_zone, no zone", kestrin_standard_zone(45.0, 7.0, nullptr)},
        {"utmups_forward, no out", kestrin_utmups_forward(45.0, 7.0, KESTRIN_ZONE_STANDARD, 1, nullptr)},
        {"utmups_reverse, no point", kestrin_utmups_reverse(nullptr, 0, &geographic)},
        {"utmups_reverse, no out", kestrin_utmups_reverse(&point, 0, nullptr)},
        {"distortion, no out", kestrin_distortion(45.0, 7.0, KESTRIN_ZONE_STANDARD, nullptr)},
        {"to_mgrs, no out", kestrin_to_mgrs(45.0, 7.0, KESTRIN_ZONE_STANDARD, 5, nullptr)},
        {"write_mgrs, no ref", kestrin_write_mgrs(nullptr, 0, text.data(), text.size(), &length)},
        {"write_mgrs, no text", kestrin_write_mgrs(&ref, 0, nullptr, 64, &length)},
        {"write_mgrs, no room for the NUL", kestrin_write_mgrs(&ref, 0, text.data(), 15, &length)},
        {"write_mgrs, no room at all", kestrin_write_mgrs(&ref, 0, text.data(), 0, &length)},
        {"write_mgrs spaced, 16 bytes", kestrin_write_mgrs(&ref, 1, text.data(), text.size(), &length)},
        {"parse_mgrs, no text but a length", kestrin_parse_mgrs(nullptr, 3, &parsed)},
        {"parse_mgrs, no out", kestrin_parse_mgrs("32T", 3, nullptr)},
        {"mgrs_reverse, no out", kestrin_mgrs_reverse(&ref, KESTRIN_CELL_CENTRE, nullptr)},
        {"mgrs_reverse, a point that is neither", kestrin_mgrs_reverse(&ref, 2, &position)},
        {"utmups_forward_n, no latitudes", kestrin_utmups_forward_n(2, nullptr, lon, 0, nullptr, nullptr, nullptr, sink,
                                                                    nullptr, nullptr, nullptr, codes)},
        {"utmups_forward_n, a count no array holds",
         kestrin_utmups_forward_n(huge, lat, lon, 0, nullptr, nullptr, nullptr, sink, nullptr, nullptr, nullptr,
                                  codes)},
        {"utmups_reverse_n, no eastings",
         kestrin_utmups_reverse_n(2, &point.zone, nullptr, nullptr, nullptr, lat, sink, nullptr, codes)},
        {"to_mgrs_n, rows no memory holds",
         kestrin_to_mgrs_n(2, lat, lon, 0, 5, text.data(), std::numeric_limits<std::size_t>::max() / 2, codes)},
        {"mgrs_reverse_n, rows of 0 bytes", kestrin_mgrs_reverse_n(2, text.data(), 0, 0, sink, nullptr, codes)},
        {"distortion_n, no longitudes", kestrin_distortion_n(2, lat, nullptr, 0, sink, nullptr, nullptr, codes)},
    }};
    for (const Refused& r : refused) EXPECT_EQ(r.error, KESTRIN_ERROR_ARGUMENT) << r.what;
    EXPECT_EQ(text[0], '#');
    EXPECT_EQ(length, 99U);
    EXPECT_TRUE(sink[0] == -1.0 && sink[1] == -1.0);
    EXPECT_TRUE(codes[0] == 77 && codes[1] == 77);
    EXPECT_TRUE(geographic.position.latitude == 0.0 && position.latitude == 0.0);

    // What fits, just: the text and its NUL; an empty text; no points.
    EXPECT_EQ(kestrin_write_mgrs(&ref, 0, text.data(), 16, &length), KESTRIN_ERROR_NONE);
    // The length reported is that of the text, without the NUL that took the sixteenth byte.
    EXPECT_EQ(length, 15U);
    // A null pointer with length 0 is an empty text: it reaches the parser and fails there as
    // syntax, unlike the null with length 3 above.
    EXPECT_EQ(kestrin_parse_mgrs(nullptr, 0, &parsed), KESTRIN_ERROR_MGRS_SYNTAX);
    // With no points nothing is read or written, so every pointer may be null, the codes included.
    EXPECT_EQ(kestrin_utmups_forward_n(0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr),
              KESTRIN_ERROR_NONE);
    // A row size of 0 is accepted too when there are no rows, though it is refused above for two.
    EXPECT_EQ(kestrin_mgrs_reverse_n(0, nullptr, 0, KESTRIN_CELL_CORNER, nullptr, nullptr, nullptr),
              KESTRIN_ERROR_NONE);
}

// Points everywhere, errors among them, through the C arrays and the C++.
TEST(CInterface, ArraysAreTheCppArrays) {
    std::vector<double> lat;
    std::vector<double> lon;
    // A fixed start makes every run use the same points, so a failing index can be found again.
    std::uint64_t state = 7;
    auto unit = [&state] {
        // A linear congruential step modulo 2^64, which relies on unsigned wrap-around. The upper
        // 53 bits are kept, as many as a double holds exactly, and scaled by 2^-53 into 0 to just
        // below 1: a result of 0.5 gives latitude 0 and longitude 0.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * 0x1p-53;
    };
    for (int i = 0; i < 600; ++i) {
        lat.push_back(-90.0 + 180.0 * unit());
        lon.push_back(-180.0 + 360.0 * unit());
    }
    // The positions of the table bring in the NaN and the latitude of 91; their own zones and
    // precisions are not used here.
    for (const Case& c : cases) {
        lat.push_back(c.latitude);
        lon.push_back(c.longitude);
    }
    const std::size_t n = lat.size();
    // Each zone is applied to the whole array, so zone 31 is forced on points all round the earth.
    for (const int zone : {KESTRIN_ZONE_STANDARD, KESTRIN_ZONE_UPS, 31}) {
        SCOPED_TRACE(zone);
        // A leading c marks what the C call fills, beside the C++ array of the same kind; nn is
        // paired with cn because n is the count.
        std::vector<std::int32_t> z(n);
        std::vector<std::int32_t> cz(n);
        std::vector<std::uint8_t> h(n);
        std::vector<std::uint8_t> ch(n);
        std::vector<std::uint8_t> codes(n);
        std::vector<char> b(n);
        std::vector<char> cb(n);
        std::vector<double> e(n);
        std::vector<double> ce(n);
        std::vector<double> nn(n);
        std::vector<double> cn(n);
        std::vector<double> k(n);
        std::vector<double> ck(n);
        std::vector<double> g(n);
        std::vector<double> cg(n);
        std::vector<Error> errors(n);
        kestrin::utmups_forward_n(n, lat.data(), lon.data(), kestrin::Zone{zone},
                                  {z.data(), h.data(), b.data(), e.data(), nn.data(), g.data(), k.data()},
                                  errors.data());
        // The C call takes as separate pointers, in the same order, what the C++ call takes as one
        // group of outputs. Every array gets compared, so two pointers swapped would show.
        ASSERT_EQ(kestrin_utmups_forward_n(n, lat.data(), lon.data(), zone, cz.data(), ch.data(), cb.data(), ce.data(),
                                           cn.data(), cg.data(), ck.data(), codes.data()),
                  KESTRIN_ERROR_NONE);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(codes[i], code(errors[i])) << i;
            // Entries of failed points are compared as well: both sides must leave the same bits
            // there.
            ASSERT_TRUE(cz[i] == z[i] && ch[i] == h[i] && cb[i] == b[i] && same_bits(ce[i], e[i]) &&
                        same_bits(cn[i], nn[i]) && same_bits(cg[i], g[i]) && same_bits(ck[i], k[i]))
                << i;
        }

        std::vector<double> la(n);
        std::vector<double> lo(n);
        std::vector<double> cla(n);
        std::vector<double> clo(n);
        // Both reverse calls read the arrays of the C++ forward call, failed points included, so a
        // difference can only come from the reverse itself.
        kestrin::utmups_reverse_n(n, z.data(), h.data(), b.data(), e.data(), nn.data(), la.data(), lo.data(),
                                  errors.data());
        ASSERT_EQ(kestrin_utmups_reverse_n(n, z.data(), h.data(), b.data(), e.data(), nn.data(), cla.data(), clo.data(),
                                           codes.data()),
                  KESTRIN_ERROR_NONE);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(codes[i], code(errors[i])) << i;
            ASSERT_TRUE(same_bits(cla[i], la[i]) && same_bits(clo[i], lo[i])) << i;
        }

        // The distance from one text to the next, with room for the longest text and its NUL.
        constexpr std::size_t row = KESTRIN_MGRS_MAX_LENGTH + 1;
        std::vector<char> texts(n * row);
        std::vector<char> ctexts(n * row);
        kestrin::to_mgrs_n(n, lat.data(), lon.data(), kestrin::Zone{zone}, kestrin::Precision{4}, texts.data(), row,
                           errors.data());
        ASSERT_EQ(kestrin_to_mgrs_n(n, lat.data(), lon.data(), zone, 4, ctexts.data(), row, codes.data()),
                  KESTRIN_ERROR_NONE);
        // Compares the whole block, including the bytes behind each text and the rows of failed
        // points. Both vectors start zeroed, so bytes left alone by both calls agree.
        ASSERT_EQ(ctexts, texts);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(codes[i], code(errors[i])) << i;

        // Both calls read the same texts, and a point that could not be converted leaves its row
        // in the input here too.
        kestrin::mgrs_reverse_n(n, texts.data(), row, kestrin::CellPoint::corner, la.data(), lo.data(), errors.data());
        ASSERT_EQ(
            kestrin_mgrs_reverse_n(n, texts.data(), row, KESTRIN_CELL_CORNER, cla.data(), clo.data(), codes.data()),
            KESTRIN_ERROR_NONE);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(codes[i], code(errors[i])) << i;
            ASSERT_TRUE(same_bits(cla[i], la[i]) && same_bits(clo[i], lo[i])) << i;
        }

        // The arrays k, e and g serve again as plain outputs. This has to stay behind the reverse
        // projection, which still needs the eastings in e.
        kestrin::distortion_n(n, lat.data(), lon.data(), kestrin::Zone{zone}, k.data(), e.data(), g.data(),
                              errors.data());
        ASSERT_EQ(kestrin_distortion_n(n, lat.data(), lon.data(), zone, ck.data(), ce.data(), cg.data(), codes.data()),
                  KESTRIN_ERROR_NONE);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(codes[i], code(errors[i])) << i;
            ASSERT_TRUE(same_bits(ck[i], k[i]) && same_bits(ce[i], e[i]) && same_bits(cg[i], g[i])) << i;
        }
    }
}

}  // namespace
