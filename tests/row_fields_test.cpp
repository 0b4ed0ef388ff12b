// A table row's coordinate fields, each read as the value its column holds,
// against the line reader on the same fields side by side: wherever each
// field holds one value (and the last, perhaps, text after it), the two
// readings must be the same to the bit, their reasons too.
#include "coords/fast_path.hpp"
#include "kestrin/line_reader.hpp"
#include "kestrin/table_fields.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace {

using kestrin::TableColumns;
using kestrin::coords::Reading;

struct Case {
    TableColumns::Source source;
    std::array<std::string_view, 3> fields;
};

TEST(RowFields, ReadAsTheirLineReads) {
    using S = TableColumns::Source;
    const Case cases[] = {
        {S::position, {"45.8326", "6.8652"}},
        {S::position, {"-45.83260000001", "+186.8652"}},
        {S::position, {"4.58326e1", "6.8652E0"}},
        {S::position, {"45d49m57.4s N", "6d51m54.7s E"}},
        {S::position, {"N45:49:57.4", "W6:51:54.7"}},
        {S::position,
         {"45\xC2\xB0"
          "49'57.4\"N",
          "6\xC2\xB0"
          "51'54.7\"O"}},
        {S::position, {"S 45 49.957", "E 6 51.912"}},
        {S::position, {"6.8652 E", "45.8326 N"}},  // the letters say which is which
        {S::position, {"45.8326 nord", "ouest 6.8652"}},
        {S::position,
         {"45.8326\xC2\xA0N",
          "6.8652\xE2\x80\xAF"
          "E"}},
        {S::position, {"45.8326", "6.8652 Mont Blanc"}},
        {S::position, {"45.8326", "6.8652 1200 Mont Blanc"}},
        {S::position, {"45.8326 N", "6.8652 E sommet"}},
        // Refused, for the line's reasons.
        {S::position, {"45.8326 N", "46 S"}},
        {S::position, {"45.8326", "6.8652 E"}},
        {S::position, {"-45.8326 N", "6.8652 E"}},
        {S::position, {"45:60:00", "6"}},
        {S::position, {"45.5.5", "6"}},
        {S::position, {"1e999", "6"}},
        {S::position, {"nan", "6"}},
        {S::position, {"45", "inf"}},
        {S::position, {"45", "6/7"}},
        {S::position, {"#45", "6"}},
        {S::position, {"abc", "6"}},
        {S::position, {"45", "6 7 8"}},
        {S::utm, {"32T", "334200", "5077665"}},
        {S::utm, {"32 T", "334200.25", "5077665.5"}},
        {S::utm, {"32n", "334200", "5077665"}},
        {S::utm, {"58 sud", "334200", "5077665"}},
        {S::utm, {"Z", "2000000", "2000000"}},
        {S::utm, {"nord", "2000000", "2000000"}},
        {S::utm, {"32T", "334200", "*****"}},
        {S::utm, {"32T", "334200", "5077665 sommet"}},
        {S::utm, {"32T", "334200", "5077665 12"}},
        {S::utm, {"32T", "-334200", "5077665"}},
        {S::utm, {"32", "334200", "5077665"}},
        {S::mgrs, {"32TLR3420077664"}},
        {S::mgrs, {"32T LR 34200 77664"}},
        {S::mgrs, {"32 T LR 34200 77664"}},
        {S::mgrs, {"ZAH0000000000"}},
        {S::mgrs, {"32T"}},
        {S::mgrs, {"32TLR3420077664 sommet"}},
        {S::mgrs, {"32TLR342"}},
        {S::mgrs, {"32TLR34200 77664 12"}},
        {S::mgrs, {"32TIO3420077664"}},
    };
    for (const Case& c : cases) {
        const std::size_t count = c.source == S::position ? 2 : c.source == S::mgrs ? 1 : 3;
        std::string line;
        for (std::size_t k = 0; k < count; ++k) line += std::string(k > 0 ? ";" : "") + std::string(c.fields[k]);
        kestrin::coords::ReadContext context;
        Reading expected = kestrin::coords::read_line(line, context);
        if (expected.kind == kestrin::coords::LineKind::passthrough) {
            // A comment's line holds no coordinate: a row's fields so are none.
            expected.kind = kestrin::coords::LineKind::error;
            expected.reason = kestrin::Reason::not_understood;
        }
        Reading got;
        kestrin::coords::read_fields(c.source, c.fields, got);
        EXPECT_TRUE(kestrin::coords::identical(got, expected))
            << line << ": " << kestrin::reason_name(got.reason) << " for " << kestrin::reason_name(expected.reason);
        EXPECT_EQ(got.trailing, expected.trailing) << line;
    }
}

}  // namespace
