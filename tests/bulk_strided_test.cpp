// The strided array forms against the contiguous ones, bit for bit, for
// every column of every call laid out as bindings meet it: a field of an
// array of records, a stride that leaves the elements unaligned, a slice
// taken backwards, and one value read for every point (stride 0). Nothing
// outside an output's elements may be written.
#include "kestrin/bulk.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using kestrin::Error;
using kestrin::Strided;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Columns are filled with this byte before a call, so a stray write shows up as any other value.
constexpr unsigned char untouched = 0xA5;

// Unlike ==, this takes a NaN as equal to a NaN of the same bits, and tells -0.0 from 0.0.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// One layout serves columns of every element type, because the stride counts bytes. Column
// replaces a stride of 0 by sizeof(T), which packs the elements; repeated reading of one value has
// its own test at the end.
struct Layout {
    const char* name;
    std::ptrdiff_t stride;  // bytes; 0 is taken for the inputs alone
    std::size_t offset;     // of element 0 from the start of its buffer
};

// Each buffer has room around its elements, all of it marked untouched.
constexpr std::array<Layout, 4> layouts = {{
    {"a field of 40-byte records", 40, 8},
    {"13 bytes apart, unaligned", 13, 3},
    {"backwards", -24, 0},  // element 0 at the end: offset set below
    {"contiguous", 0, 0},   // the element's own size
}};

// A column of `count` elements of T in a buffer of its own.
template <typename T>
class Column {
public:
    // Size and start leave at least 16 spare bytes at both ends when the offset is no larger than
    // the stride. Twelve doubles 13 bytes apart take 12*13+8+32 = 196 bytes, start at 3+16 = 19
    // and end at 170. With stride -24 the buffer has 328 bytes, element 0 sits at 328-8-16 = 304
    // and element 11 at 40. A stride shorter than sizeof(T) would make elements overlap.
    Column(const Layout& layout, std::size_t count)
        : stride_(layout.stride != 0 ? layout.stride : static_cast<std::ptrdiff_t>(sizeof(T))),
          bytes_(count * static_cast<std::size_t>(stride_ < 0 ? -stride_ : stride_) + sizeof(T) + 32, untouched),
          first_(stride_ < 0 ? bytes_.size() - sizeof(T) - 16 : layout.offset + 16) {}

    // The pointer can be misaligned for T, as with a start at byte 19, so Column itself never
    // dereferences it and leaves the access to the call under test.
    Strided<T> out() { return {reinterpret_cast<T*>(bytes_.data() + first_), stride_}; }
    Strided<const T> in() const { return {reinterpret_cast<const T*>(bytes_.data() + first_), stride_}; }

    // Copies the bytes out, since reading through a T pointer at an unaligned address would be
    // undefined behaviour; set() copies in for the same reason.
    T get(std::size_t i) const {
        T value;
        std::memcpy(&value, at(i), sizeof value);
        return value;
    }
    void set(std::size_t i, T value) { std::memcpy(at(i), &value, sizeof value); }

    // Whether every byte outside the `count` elements is still unwritten.
    bool only_elements_written(std::size_t count) const {
        // Builds a mask of the bytes that belong to elements, then checks all others: the margins
        // at both ends and the gaps between. Doubles 13 bytes apart have 5 gap bytes after each
        // element, while the packed layout has margins alone.
        std::vector<bool> element(bytes_.size(), false);
        for (std::size_t i = 0; i < count; ++i) {
            const auto start = static_cast<std::size_t>(at(i) - bytes_.data());
            for (std::size_t k = 0; k < sizeof(T); ++k) element[start + k] = true;
        }
        for (std::size_t b = 0; b < bytes_.size(); ++b) {
            if (!element[b] && bytes_[b] != untouched) return false;
        }
        return true;
    }

private:
    // The index is made signed before the multiplication, so a negative stride steps down from
    // first_ instead of wrapping as an unsigned product.
    const unsigned char* at(std::size_t i) const {
        return bytes_.data() + first_ + static_cast<std::ptrdiff_t>(i) * stride_;
    }
    unsigned char* at(std::size_t i) { return bytes_.data() + first_ + static_cast<std::ptrdiff_t>(i) * stride_; }

    // Members are initialised in this declaration order, and the constructor computes bytes_ from
    // stride_ and first_ from both, so the three must stay in this order.
    std::ptrdiff_t stride_;
    std::vector<unsigned char> bytes_;
    // An offset rather than a pointer, so it stays right when a Column is copied or moved, as part
    // of an Inputs for example.
    std::size_t first_;
};

// Positions of every kind, errors among them.
constexpr std::array<std::array<double, 2>, 12> positions = {{
    {45.8326, 6.8652},
    {-33.9, 18.4},
    {60.0, 5.5},
    {89.5, 120.0},
    {-85.0, -60.0},
    {0.0, 179.9},
    {-0.0, 3.0},
    {84.0, 3.0},
    {91.0, 0.0},
    {nan, 0.0},
    {0.0, 540.0},
    {72.0, 9.0},
}};
// The length of every column and plain vector in the parameterised tests; adding a position needs
// no other change.
constexpr std::size_t n = positions.size();

// The same positions twice: in strided columns for the form under test, and in plain vectors for
// the contiguous call that supplies the expected results.
struct Inputs {
    Column<double> latitude;
    Column<double> longitude;
    std::vector<double> lat;
    std::vector<double> lon;
};

Inputs inputs(const Layout& layout) {
    Inputs in{Column<double>(layout, n), Column<double>(layout, n), {}, {}};
    for (std::size_t i = 0; i < n; ++i) {
        in.latitude.set(i, positions[i][0]);
        in.longitude.set(i, positions[i][1]);
        in.lat.push_back(positions[i][0]);
        in.lon.push_back(positions[i][1]);
    }
    return in;
}

// Each test below runs once for each entry of layouts.
class BulkStrided : public testing::TestWithParam<Layout> {};

TEST_P(BulkStrided, UtmupsBothWaysAreTheContiguousResults) {
    const Layout& layout = GetParam();
    const Inputs in = inputs(layout);
    // The zone is wrapped in kestrin::Zone at each call; the plain int also serves as the trace,
    // so a failure names the zone it came from.
    for (const int zone : {kestrin::zone_standard, 32, kestrin::zone_ups}) {
        SCOPED_TRACE(zone);
        std::vector<std::int32_t> zones(n);
        // Bytes rather than bool, because std::vector<bool> has no data() to pass as an output
        // array.
        std::vector<std::uint8_t> north(n);
        std::vector<char> band(n);
        std::vector<double> easting(n);
        std::vector<double> northing(n);
        std::vector<double> convergence(n);
        std::vector<double> scale(n);
        std::vector<Error> errors(n);
        // The contiguous call comes first and fixes what the strided one must give. The columns
        // are matched by position: zone, north, band, easting, northing, convergence, scale.
        kestrin::utmups_forward_n(n, in.lat.data(), in.lon.data(), kestrin::Zone{zone},
                                  {zones.data(), north.data(), band.data(), easting.data(), northing.data(),
                                   convergence.data(), scale.data()},
                                  errors.data());

        // Elements of one, four and eight bytes share the layout, so the gaps differ from column
        // to column while the step stays the same, except in the packed layout.
        Column<std::int32_t> z(layout, n);
        Column<std::uint8_t> h(layout, n);
        Column<char> b(layout, n);
        Column<double> e(layout, n);
        Column<double> nn(layout, n);
        Column<double> c(layout, n);
        Column<double> k(layout, n);
        Column<Error> codes(layout, n);
        kestrin::utmups_forward_n(n, in.latitude.in(), in.longitude.in(), kestrin::Zone{zone},
                                  {z.out(), h.out(), b.out(), e.out(), nn.out(), c.out(), k.out()}, codes.out());
        for (std::size_t i = 0; i < n; ++i) {
            // Points in error are not skipped: their codes and their placeholder values must agree
            // as well, NaN bits included.
            EXPECT_EQ(codes.get(i), errors[i]) << i;
            EXPECT_EQ(z.get(i), zones[i]) << i;
            EXPECT_EQ(h.get(i), north[i]) << i;
            EXPECT_EQ(b.get(i), band[i]) << i;
            EXPECT_TRUE(same_bits(e.get(i), easting[i]) && same_bits(nn.get(i), northing[i]) &&
                        same_bits(c.get(i), convergence[i]) && same_bits(k.get(i), scale[i]))
                << i;
        }
        // Looks at whole buffers after the call, so a write into a neighbouring field is caught
        // even when every element is right.
        EXPECT_TRUE(z.only_elements_written(n) && h.only_elements_written(n) && b.only_elements_written(n) &&
                    e.only_elements_written(n) && nn.only_elements_written(n) && c.only_elements_written(n) &&
                    k.only_elements_written(n) && codes.only_elements_written(n));

        // Back, from the strided grid columns, band given and not.
        for (const bool with_band : {true, false}) {
            std::vector<double> lat(n);
            std::vector<double> lon(n);
            // Overwrites errors, whose forward codes have been compared by now. The rows that
            // failed going forward are passed on as they are, so the way back meets bad grid
            // positions too.
            kestrin::utmups_reverse_n(n, zones.data(), north.data(), with_band ? band.data() : nullptr, easting.data(),
                                      northing.data(), lat.data(), lon.data(), errors.data());
            Column<double> la(layout, n);
            Column<double> lo(layout, n);
            Column<Error> back(layout, n);
            // A null data pointer stands for "no band", the strided counterpart of the nullptr
            // above. Clearing it changes this local view and leaves column b as it was for the
            // other pass.
            Strided<const char> bands = b.in();
            if (!with_band) bands.data = nullptr;
            kestrin::utmups_reverse_n(n, z.in(), h.in(), bands, e.in(), nn.in(), la.out(), lo.out(), back.out());
            for (std::size_t i = 0; i < n; ++i) {
                EXPECT_EQ(back.get(i), errors[i]) << i;
                EXPECT_TRUE(same_bits(la.get(i), lat[i]) && same_bits(lo.get(i), lon[i])) << i;
            }
            EXPECT_TRUE(la.only_elements_written(n) && lo.only_elements_written(n) && back.only_elements_written(n));
        }
    }
}

TEST_P(BulkStrided, MgrsAndDistortionAreTheContiguousResults) {
    const Layout& layout = GetParam();
    const Inputs in = inputs(layout);
    // One more than the longest text, for the terminating null.
    constexpr std::size_t row = kestrin::mgrs_max_length + 1;
    for (const int precision : {kestrin::mgrs_grid_zone_only, 2, 5, 11}) {
        SCOPED_TRACE(precision);
        // Both buffers start as zeros, so the comparison of whole buffers below also covers the
        // bytes behind each text.
        std::vector<char> texts(n * row);
        std::vector<char> strided_texts(n * row);
        std::vector<Error> errors(n);
        kestrin::to_mgrs_n(n, in.lat.data(), in.lon.data(), kestrin::Zone{31}, kestrin::Precision{precision},
                           texts.data(), row, errors.data());
        Column<Error> codes(layout, n);
        // The texts keep their plain rows of `row` bytes here too; it is the positions and the
        // codes that are strided.
        kestrin::to_mgrs_n(n, in.latitude.in(), in.longitude.in(), kestrin::Zone{31}, kestrin::Precision{precision},
                           strided_texts.data(), row, codes.out());
        EXPECT_EQ(strided_texts, texts);
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(codes.get(i), errors[i]) << i;
        EXPECT_TRUE(codes.only_elements_written(n));

        // Both calls read the same contiguous texts, so just the outputs differ in layout. The
        // codes of to_mgrs_n were compared above, before errors is reused here.
        for (const auto where : {kestrin::CellPoint::corner, kestrin::CellPoint::centre}) {
            std::vector<double> lat(n);
            std::vector<double> lon(n);
            kestrin::mgrs_reverse_n(n, texts.data(), row, where, lat.data(), lon.data(), errors.data());
            Column<double> la(layout, n);
            Column<double> lo(layout, n);
            Column<Error> back(layout, n);
            kestrin::mgrs_reverse_n(n, texts.data(), row, where, la.out(), lo.out(), back.out());
            for (std::size_t i = 0; i < n; ++i) {
                EXPECT_EQ(back.get(i), errors[i]) << i;
                EXPECT_TRUE(same_bits(la.get(i), lat[i]) && same_bits(lo.get(i), lon[i])) << i;
            }
            EXPECT_TRUE(la.only_elements_written(n) && lo.only_elements_written(n) && back.only_elements_written(n));
        }
    }

    // Outside the precision loop, as distortion_n takes no precision; once per layout is enough.
    std::vector<double> scale(n);
    std::vector<double> mm(n);
    std::vector<double> convergence(n);
    std::vector<Error> errors(n);
    kestrin::distortion_n(n, in.lat.data(), in.lon.data(), kestrin::Zone{33}, scale.data(), mm.data(),
                          convergence.data(), errors.data());
    Column<double> k(layout, n);
    Column<double> d(layout, n);
    Column<double> c(layout, n);
    Column<Error> codes(layout, n);
    kestrin::distortion_n(n, in.latitude.in(), in.longitude.in(), kestrin::Zone{33}, k.out(), d.out(), c.out(),
                          codes.out());
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(codes.get(i), errors[i]) << i;
        EXPECT_TRUE(same_bits(k.get(i), scale[i]) && same_bits(d.get(i), mm[i]) && same_bits(c.get(i), convergence[i]))
            << i;
    }
    EXPECT_TRUE(k.only_elements_written(n) && d.only_elements_written(n) && c.only_elements_written(n) &&
                codes.only_elements_written(n));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BulkStrided, testing::ValuesIn(layouts),
                         [](const testing::TestParamInfo<Layout>& info) {
                             // GoogleTest accepts letters, digits and underscores in a parameter
                             // name, so all else is dropped: "13 bytes apart, unaligned" becomes
                             // "13bytesapartunaligned". The results must stay distinct and not
                             // empty when a layout is added.
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 if ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')) name += *c;
                             }
                             return name;
                         });

// Stride 0: one position read for every point, as a broadcast scalar.
TEST(BulkStridedBroadcast, ZeroStrideReadsOneValueForEveryPoint) {
    // Named variables, because the strided inputs below take their addresses.
    const double latitude = 45.8326;
    const double longitude = 6.8652;
    constexpr std::size_t count = 5;
    std::array<double, count> easting{};
    std::array<Error, count> errors{};
    kestrin::StridedGridColumns out;
    // The stride is left at its default, which must step one double at a time, since the loop
    // below reads easting as an ordinary array.
    out.easting = {easting.data()};
    // With stride 0 the address of every point is that of the single double; any other step would
    // read past it from the second point on.
    kestrin::utmups_forward_n(count, Strided<const double>{&latitude, 0}, Strided<const double>{&longitude, 0},
                              kestrin::Zone::standard(), out, Strided<Error>{errors.data()});
    kestrin::Projected one{};
    // Fatal, because the easting in `one` is the expected value for all five points.
    ASSERT_EQ(kestrin::utmups_forward(latitude, longitude, kestrin::Zone::standard(), one), Error::none);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(errors[i], Error::none);
        EXPECT_TRUE(same_bits(easting[i], one.point.easting)) << i;
    }
}

}  // namespace
