// kestrin-conv's line reader: every input form, every refusal, and the
// exact reading of degrees, minutes and seconds.
#include "coords/angle.hpp"
#include "coords/fast_path.hpp"
#include "kestrin/coords.hpp"
#include "kestrin/line_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrin::coords::LineKind;
using kestrin::coords::ReadContext;
using kestrin::coords::Reading;
using kestrin::coords::RefKind;

Reading read(std::string_view line) {
    ReadContext context;
    return kestrin::coords::read_line(line, context);
}

// Positions in every spelling: the value must be the double nearest to
// what is written, so the expected values are written as the same decimals
// (or as a sum the compiler rounds once, where it is exact).
TEST(ConvRead, PositionsInEveryForm) {
    struct Case {
        std::string line;
        double latitude;
        double longitude;
    };
    const double dms_lat = 45.0 + 49.0 / 60.0 + 57.4 / 3600.0;  // only a check of closeness below
    const std::vector<Case> cases = {
        {"45.8326 6.8652", 45.8326, 6.8652},
        {"  45.8326\t6.8652  ", 45.8326, 6.8652},
        {"-33.9249, 18.4241", -33.9249, 18.4241},
        {"-33.9249,18.4241", -33.9249, 18.4241},
        {"+45 -7", 45.0, -7.0},
        {"45,8326 6,8652", 45.8326, 6.8652},
        {"45,8326;6,8652", 45.8326, 6.8652},
        {"45,8326 ; 6,8652", 45.8326, 6.8652},
        {"45.5;7.5", 45.5, 7.5},
        {"45,8", 45.0, 8.0},  // only the separator reading has two values
        {"45,5 7", 45.5, 7.0},
        {".5 7.", 0.5, 7.0},
        {"4.5e1 7E0", 45.0, 7.0},  // an exponent: E before a digit
        {"4.5E+1 -7e-0", 45.0, -7.0},
        {"45N 7E", 45.0, 7.0},
        {"-4.9406564584124654e-324 1e-5", -4.9406564584124654e-324, 1e-5},
        {"N45.5 E7.5", 45.5, 7.5},
        {"45.5N 7.5E", 45.5, 7.5},
        {"45.5 N 7.5 E", 45.5, 7.5},
        {"N 45.5 E 7.5", 45.5, 7.5},
        {"7.5E 45.5N", 45.5, 7.5},
        {"E 7.5 N 45.5", 45.5, 7.5},
        {"45.5 S 7.5 W", -45.5, -7.5},
        {"45.5s 7.5o", -45.5, -7.5},
        {"S45.5, O7.5", -45.5, -7.5},
        {"45:30 7:15", 45.5, 7.25},
        {"45d30m 7d15m", 45.5, 7.25},
        {"45d30m0s 7d15m0s", 45.5, 7.25},
        {"45\xC2\xB0"
         "30' 7\xC2\xB0"
         "15'",
         45.5, 7.25},
        {"45\xB0"
         "30' 7\xB0"
         "15'",
         45.5, 7.25},
        {"45\xC2\xB0 30' 0\" N 7\xC2\xB0 15' 0\" E", 45.5, 7.25},
        {"45\xC2\xB0"
         "30'0''N 7\xC2\xB0"
         "15'0''E",
         45.5, 7.25},
        {"45\xC2\xB0"
         "30\xE2\x80\xB2"
         "0\xE2\x80\xB3N 7\xC2\xB0"
         "15\xE2\x80\xB2"
         "0\xE2\x80\xB3"
         "E",
         45.5, 7.25},
        {"45:30.5 7", 45.0 + 30.5 / 60.0, 7.0},
        {"-45:30 -7:15", -45.5, -7.25},
        {"45,5d 7,5d", 45.5, 7.5},
        {"45d49m57.4s 6d51m54.7s", dms_lat, 6.0 + 51.0 / 60.0 + 54.7 / 3600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Reading r = read(c.line);
        ASSERT_EQ(r.kind, LineKind::references) << kestrin::reason_name(r.reason);
        ASSERT_TRUE(r.has_position);
        EXPECT_FALSE(r.has_utm || r.has_mgrs);
        EXPECT_EQ(r.first, RefKind::position);
        EXPECT_NEAR(r.position.latitude, c.latitude, 1e-12);
        EXPECT_NEAR(r.position.longitude, c.longitude, 1e-12);
    }
}

TEST(ConvRead, GridReferences) {
    struct Case {
        std::string line;
        bool utm;
        int zone;
        char band;  // UTM: the band, or 0 for a hemisphere; MGRS: the band
        bool north;
        double easting;
        double northing;
    };
    const std::vector<Case> cases = {
        {"32T 0334200 5077665", true, 32, 'T', true, 334200, 5077665},
        {"32 T 334200 5077665", true, 32, 'T', true, 334200, 5077665},
        {"32T,334200,5077665", true, 32, 'T', true, 334200, 5077665},
        {"32T;334200,5;5077665,25", true, 32, 'T', true, 334200.5, 5077665.25},
        {"32T 334200,5 5077665,25", true, 32, 'T', true, 334200.5, 5077665.25},
        {"33S 500000 4000000", true, 33, 'S', true, 500000, 4000000},  // the band S
        {"31N 500000 100", true, 31, 'N', true, 500000, 100},          // the band N
        {"33s 500000 4000000", true, 33, 0, false, 500000, 4000000},   // the southern hemisphere
        {"33n 500000 4000000", true, 33, 0, true, 500000, 4000000},
        {"33 sud 500000 4000000", true, 33, 0, false, 500000, 4000000},
        {"33 NORD 500000 4000000", true, 33, 0, true, 500000, 4000000},
        {"33 south 500000 4000000", true, 33, 0, false, 500000, 4000000},
        {"33 North 500000 4000000", true, 33, 0, true, 500000, 4000000},
        {"01C 500000 1200000", true, 1, 'C', false, 500000, 1200000},
        {"32TLR3420077664", false, 32, 'T', true, 34200, 77664},
        {"32T LR 34200 77664", false, 32, 'T', true, 34200, 77664},
        {"32 T LR 34200 77664", false, 32, 'T', true, 34200, 77664},  // blanks after the zone, as in UTM
        {"32\t t  lr 342 776", false, 32, 'T', true, 342, 776},
        {"32 T LR", false, 32, 'T', true, 0, 0},
        {"32TLR 3420077664", false, 32, 'T', true, 34200, 77664},
        {"32tlr3420077664", false, 32, 'T', true, 34200, 77664},
        {"  32T LR 342 776 ", false, 32, 'T', true, 342, 776},
        {"32TLR", false, 32, 'T', true, 0, 0},
        // UPS: no zone; a polar band letter (upper case) or a hemisphere.
        {"Z 2000000 2000000", true, 0, 'Z', true, 2000000, 2000000},
        {"Y,1903546,1452981", true, 0, 'Y', true, 1903546, 1452981},
        {"A 1999999 2000000", true, 0, 'A', false, 1999999, 2000000},
        {"B 2096454 2547019", true, 0, 'B', false, 2096454, 2547019},
        {"N 2000000 1333272", true, 0, 0, true, 2000000, 1333272},  // no band N in UPS
        {"n 2096454.164 1452981.254", true, 0, 0, true, 2096454.164, 1452981.254},
        {"S 2000000 2000000", true, 0, 0, false, 2000000, 2000000},
        {"sud 2000000 2000000", true, 0, 0, false, 2000000, 2000000},
        {"North 2000000 2000000", true, 0, 0, true, 2000000, 2000000},
        {"ZAH0000000000", false, 0, 'Z', true, 0, 0},
        {"Z AH 00000 00000", false, 0, 'Z', true, 0, 0},
        {"bat9645447018", false, 0, 'B', false, 96454, 47018},
        {" YZG ", false, 0, 'Y', true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Reading r = read(c.line);
        ASSERT_EQ(r.kind, LineKind::references) << kestrin::reason_name(r.reason);
        EXPECT_FALSE(r.has_position);
        if (c.utm) {
            ASSERT_TRUE(r.has_utm);
            EXPECT_EQ(r.first, RefKind::utm);
            EXPECT_EQ(r.utm.zone, c.zone);
            EXPECT_EQ(r.utm.band, c.band);
            EXPECT_EQ(r.utm.north, c.north);
            EXPECT_EQ(r.utm.easting, c.easting);
            EXPECT_EQ(r.utm.northing, c.northing);
        } else {
            ASSERT_TRUE(r.has_mgrs);
            EXPECT_EQ(r.first, RefKind::mgrs);
            EXPECT_EQ(r.mgrs.zone, c.zone);
            EXPECT_EQ(r.mgrs.band, c.band);
            EXPECT_EQ(r.mgrs.east, static_cast<std::int32_t>(c.easting));
            EXPECT_EQ(r.mgrs.north, static_cast<std::int32_t>(c.northing));
        }
    }
}

// The lines the program writes: several references, then its extras.
TEST(ConvRead, ProgramLinesWithSeveralReferences) {
    const Reading all = read(
        "45.832600000 6.865200000 32T 0334201 5077665 32TLR3420077664 k=0.999937959 distorsion=-62.041 "
        "convergence=-1.531654770");
    ASSERT_EQ(all.kind, LineKind::references) << kestrin::reason_name(all.reason);
    EXPECT_TRUE(all.has_position && all.has_utm && all.has_mgrs);
    EXPECT_EQ(all.first, RefKind::position);
    EXPECT_EQ(all.utm.easting, 334201);
    EXPECT_EQ(all.mgrs.column, 'L');

    const Reading dialogue = read("34H 0259583 ******* 34H BH 59583 45888 k=1.000312594 distorsion=313");
    ASSERT_EQ(dialogue.kind, LineKind::references) << kestrin::reason_name(dialogue.reason);
    EXPECT_TRUE(dialogue.has_utm && dialogue.has_mgrs);
    EXPECT_TRUE(std::isnan(dialogue.utm.northing));

    // Bare extras only after a header that names them.
    ReadContext context;
    EXPECT_EQ(kestrin::coords::read_line("45.8,6.8,0.9996", context).kind, LineKind::error);
    // Not headers: a column alone that is no reference, a group cut short.
    for (const char* not_header : {"nord", "est", "k,distorsion_mm_km", "latitude,k,distorsion_mm_km", "zone,est"}) {
        EXPECT_EQ(kestrin::coords::read_line(not_header, context).kind, LineKind::error) << not_header;
    }
    EXPECT_EQ(kestrin::coords::read_line("latitude,longitude,convergence_degres", context).kind, LineKind::passthrough);
    EXPECT_EQ(context.csv_extras, 1);
    EXPECT_EQ(kestrin::coords::read_line("45.8,6.8,0.9996", context).kind, LineKind::references);
    EXPECT_EQ(kestrin::coords::read_line("45.8,6.8,0.9996,1", context).kind, LineKind::error);
    EXPECT_EQ(kestrin::coords::read_line("latitude;longitude;zone;est;nord;mgrs", context).kind, LineKind::passthrough);
    EXPECT_EQ(context.csv_extras, 0);
}

// The text column of the program's CSV header: in a row with as many
// fields, the last is the text whatever it holds (digits, the separator
// inside quotes, a quote as a seconds mark before it); the outline, quoted
// in CSV and bare in the plain layout, is no text.
TEST(ConvRead, TextAfterTheProgramsOwnFields) {
    const std::string outline = "POLYGON((6.8628 45.8266, 6.8757 45.8268, 6.8754 45.8358, 6.8628 45.8266))";
    const struct {
        std::string header;  // empty: none
        std::string line;
        double latitude;  // of a position; an MGRS reference has none
        std::string trailing;
    } cases[] = {
        {"latitude,longitude,texte", "45.8,6.8,Mont Blanc", 45.8, "Mont Blanc"},
        {"latitude,longitude,texte", "45.8,6.8,", 45.8, ""},
        {"latitude,longitude,texte", "45.8,6.8,1200", 45.8, "1200"},
        {"latitude,longitude,texte", "45.8,6.8,\"Paris, \"\"France\"\"\"", 45.8, "\"Paris, \"\"France\"\"\""},
        {"latitude,longitude,texte", "45.8,6.8,W", 45.8, "W"},
        {"latitude;longitude;texte", "45,8;6,8;a,b", 45.8, "a,b"},
        {"latitude,longitude,texte", "45d48'N,6d48'E,x", 45.8, "x"},
        {"latitude,longitude,texte", "45d48'0\"N,6d48'0\"E,\"1200\"", 45.8, "\"1200\""},
        {"mgrs,k,distorsion_mm_km,texte", "32TLR3420077664,0.999937959,-62.041,12", 0, "12"},
        {"mgrs,contour_wkt,texte", "32TLR3477,\"" + outline + "\",Mont Blanc", 0, "Mont Blanc"},
        {"mgrs,texte", "45.8,6.8", 45.8, ""},  // another shape: read as any line
        {"", "32TLR3477 " + outline + " Mont Blanc", 0, "Mont Blanc"},
        {"", "32TLR3477 " + outline, 0, ""},
        // An outline inside the text is text (once the text lost its head).
        {"", "45.8 6.8 Mont " + outline + " fin", 45.8, "Mont " + outline + " fin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ReadContext context;
        if (!c.header.empty()) {
            ASSERT_EQ(kestrin::coords::read_line(c.header, context).kind, LineKind::passthrough);
        }
        const Reading r = kestrin::coords::read_line(c.line, context);
        ASSERT_EQ(r.kind, LineKind::references) << kestrin::reason_name(r.reason);
        EXPECT_EQ(r.trailing, c.trailing);
        if (r.has_position) {
            EXPECT_EQ(r.position.latitude, c.latitude);
        } else {
            EXPECT_TRUE(r.has_mgrs);
        }
    }
    // The text field is text: printable UTF-8.
    ReadContext context;
    ASSERT_EQ(kestrin::coords::read_line("latitude,longitude,texte", context).kind, LineKind::passthrough);
    EXPECT_EQ(kestrin::reason_text(kestrin::coords::read_line("45.8,6.8,a\xFF", context).reason),
              "caractere non reconnu");
}

TEST(ConvRead, PassedThrough) {
    for (const std::string line : {"", "   ", "\t", "# un commentaire", "  #45 7", "# accents \xC3\xA9t\xC3\xA9"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(read(line).kind, LineKind::passthrough);
    }
}

TEST(ConvRead, Refusals) {
    struct Case {
        std::string line;
        std::string_view reason;
    };
    using namespace std::string_literals;
    const std::string_view form = "ni position, ni reference UTM ou MGRS";
    const std::vector<Case> cases = {
        {"45 7\0"s, "caractere nul (octet 0)"},
        {"# commentaire \0"s, "caractere nul (octet 0)"},
        {"45\xC3\xA9 7", "caractere non reconnu"},
        {"45\xC2 7", "caractere non reconnu"},
        {"45 7\r", "caractere non reconnu"},
        {"45 7 \x7F", "caractere non reconnu"},
        {"45 7 \xFF", "caractere non reconnu"},  // as text too: text is UTF-8
        {"45 7 ab\xC3", "caractere non reconnu"},
        {"45 7 \xED\xA0\x80", "caractere non reconnu"},  // a surrogate
        {"45 .", "point decimal sans chiffres"},
        {"45 -", "signe sans nombre"},
        {"45", form},
        {"pqr", form},
        // Three letters in lower case that name no polar square (band A,
        // column B) are a word, not a wrong reference; in capitals, a
        // reference whose letter is wrong.
        {"abc", form},
        {"Abc", form},
        {"ABC", "lettre de colonne hors de la zone"},
        {"y 2000000 2000000", form},  // a band letter is upper case
        {"Z 2000000", form},
        {"4.5e1 7e400", "nombre hors des limites des doubles"},
        {"45,5,7", form},  // neither reading of the commas has two values
        {"45;;7", "champ vide entre deux separateurs"},
        {";45;7", "champ vide entre deux separateurs"},
        {"45;7;", "champ vide entre deux separateurs"},
        {"45 N 7", form},
        {"45N 7", form},
        {"45N 7N", "deux latitudes (N ou S deux fois)"},
        {"45E 7W", "deux longitudes (E, W ou O deux fois)"},
        {"-45S 7E", "signe et lettre d'hemisphere sur la meme valeur"},
        {"45:60 7", "minutes ou secondes hors de 0 a 60"},
        {"45:30:60 7", "minutes ou secondes hors de 0 a 60"},
        {"45:30.5:10 7", "degres, minutes, secondes mal ecrits"},
        {"45.5:30 7", "degres, minutes, secondes mal ecrits"},
        {"30' 7", "degres, minutes, secondes mal ecrits"},
        {"- 7", "signe sans nombre"},
        // A number with two decimal separators was read as two glued ones.
        {"4.27.1", "deux separateurs decimaux dans un nombre"},
        {"1..2", "deux separateurs decimaux dans un nombre"},
        {"45.5.7 3", "deux separateurs decimaux dans un nombre"},
        // A zone with an exponent was read as its digits before the e.
        {"3e1T 334200 5077665", form},
        {std::string(101, '1') + " 7", "nombre trop long"},
        {"x 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32",
         "trop d'elements sur la ligne"},
        {"32I 334200 5077665", form},
        {"32TLI3420077664", "lettre de ligne inconnue"},  // the grid's own words
        {"32T LR 342 77664", "reference MGRS illisible"},
        {"32T -334200 5077665", form},
        {"32 X 334200", form},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Reading r = read(c.line);
        EXPECT_EQ(r.kind, LineKind::error);
        EXPECT_EQ(kestrin::reason_text(r.reason), c.reason);
    }
}

// What phone keyboards and word processors type for the marks, once
// refused as "caractere non reconnu": the ordinal and the ring for degrees,
// the right quotes (smart punctuation's ' and " after a digit) for minutes
// and seconds, the minus sign. Each line reads as its ASCII twin does, to
// the bit, its digit units and its free-text rules included; the opening
// quotes stay unknown, and the reader's offset names the character.
TEST(ConvRead, TypographicMarksReadAsTheirAsciiTwins) {
    struct Case {
        std::string line;
        std::string twin;
    };
    const std::string ordinal = "\xC2\xBA";
    const std::string ring = "\xCB\x9A";
    const std::string quote = "\xE2\x80\x99";         // right single quote
    const std::string double_quote = "\xE2\x80\x9D";  // right double quote
    const std::string prime = "\xE2\x80\xB2";
    const std::string double_prime = "\xE2\x80\xB3";
    const std::string minus = "\xE2\x88\x92";
    const std::vector<Case> cases = {
        {"45" + ordinal + "49" + quote + "57.4" + double_quote + "N 6" + ordinal + "51" + quote + "54.7" +
             double_quote + "E",
         "45d49'57.4\"N 6d51'54.7\"E"},
        {"45" + ring + "49" + prime + "57.4" + double_prime + " 6" + ring + "51" + prime + "54.7" + double_prime,
         "45d49'57.4\" 6d51'54.7\""},
        {"45\xC2\xB0 49" + quote + " 57.4" + double_quote + " N, 6\xC2\xB0 51" + quote + " 54.7" + double_quote + " E",
         "45d 49' 57.4\" N, 6d 51' 54.7\" E"},
        {"45" + ordinal + "30" + quote + " 7" + ring + "15" + quote, "45d30' 7d15'"},
        {"N 45" + ordinal + " 49.957 E 006" + ring + " 51.912", "N 45\xC2\xB0 49.957 E 006\xC2\xB0 51.912"},
        {minus + "33.9249 18.4241", "-33.9249 18.4241"},
        {minus + "33,9249;" + minus + "18,4241", "-33,9249;-18,4241"},
        {"45:49:57.4 " + minus + "6:51:54.7", "45:49:57.4 -6:51:54.7"},
        {minus + "45" + ordinal + "30" + quote + " 7", "-45d30' 7"},
        // The free text's rules know the minus sign as a sign.
        {"45.8326 6.8652 " + minus + "30 N", "45.8326 6.8652 -30 N"},
        {"45.8326 6.8652 " + minus + "12 foo 7", "45.8326 6.8652 -12 foo 7"},
        {"32T 0334200 5077665 " + minus + "5", "32T 0334200 5077665 -5"},
        {"45 W" + minus + "7", "45 W-7"},
        {minus + "inf 7", "-inf 7"},
        {minus + " 7", "- 7"},
        {"49" + quote + " 7", "49' 7"},
        {"4" + minus + "5 7", "4-5 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Reading r = read(c.line);
        const Reading twin = read(c.twin);
        EXPECT_TRUE(kestrin::coords::identical(r, twin))
            << kestrin::reason_name(r.reason) << " for " << kestrin::reason_name(twin.reason);
        EXPECT_EQ(r.trailing.size(), twin.trailing.size());
        EXPECT_EQ(kestrin::unknown_character_at(c.line), c.line.size());
    }
    // The opening quotes open a quotation, never follow a value as its
    // mark: unknown in the references, text after them.
    struct Refused {
        std::string line;
        std::size_t at;  // the refused character's first byte
    };
    const std::vector<Refused> refused = {
        {"45\xC2\xB0"
         "49\xE2\x80\x98"
         "57.4\xE2\x80\x9C 6\xC2\xB0"
         "51' 54\"",
         6},
        {"45.8 6.8\xE2\x80\x9C", 8},
        {"45 7" + ordinal + "\xC3\xA9", 6},
        {"45\xC2 7", 2},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.line);
        const Reading r = read(c.line);
        EXPECT_EQ(r.kind, LineKind::error);
        EXPECT_EQ(r.reason, kestrin::Reason::unknown_byte);
        EXPECT_EQ(kestrin::unknown_character_at(c.line), c.at);
    }
    const std::string quoted = "45.8 6.8 \xE2\x80\x9CMont Blanc\xE2\x80\x9D";
    const Reading text = read(quoted);
    ASSERT_EQ(text.kind, LineKind::references);
    EXPECT_EQ(text.trailing, "\xE2\x80\x9CMont Blanc\xE2\x80\x9D");
    EXPECT_EQ(kestrin::unknown_character_at(quoted), 9U);
}

// Free text after the references (a name, an altitude, a remark, many
// words of it) is the Reading's trailing text, from its first byte: such
// lines were refused (45 7 8, 45 7 with an accented word, more than 32
// tokens). Digits after a grid reference are no text but its own, cut
// short or run long; a control byte is no text either.
TEST(ConvRead, FreeTextAfterTheReferences) {
    struct Case {
        std::string line;
        std::string trailing;
    };
    std::string words;
    for (int i = 0; i < 40; ++i) words += " mot";
    const std::vector<Case> cases = {
        {"45 7 8", "8"},
        {"45 7 \xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"45.8326, 6.8652, # Mont Blanc", "# Mont Blanc"},
        {"45.8326 6.8652" + words, words.substr(1)},
        {"32TLR3420077664 sommet 4808", "sommet 4808"},
        {"32T 334200 5077665\tborne", "borne"},
        {"45.8326 6.8652 1200 Mont Blanc", "1200 Mont Blanc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Reading r = read(c.line);
        EXPECT_EQ(r.kind, LineKind::references);
        EXPECT_EQ(r.trailing, c.trailing);
    }
    // Nor is what a misread value would leave: the rest of degrees, minutes
    // and seconds spelt with blanks (read as 45, 49 and a text, a point
    // 3000 km off), a hemisphere, an extra's label, a reference mistyped.
    for (const std::string line :
         {"32T LR 342 77664", "32T 334200 5077665 12", "45 7 \x7F", "45 7 a\x01", "45 49 57 6 51 54",
          "45 49.957 6 51.912", "45 7 N", "45 7 nord", "45 7 k=abc", "45 7 32TLI3420077664", "45 7 8 9"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(read(line).kind, LineKind::error);
    }
    // A line that reads whole has no text.
    EXPECT_EQ(read("45.8326 6.8652").trailing, "");
}

// A hemisphere after an unlettered pair is half of a lettered position
// written whole, a separator or not between them: never free text (this
// read 40.7128, 74.0060 W as 74 degrees east), and the line says why. The
// text may still open with a number (an altitude) or a word.
TEST(ConvRead, AHemisphereAfterAnUnletteredPairIsNoText) {
    const std::string_view why =
        "lettre d'hemisphere apres une position sans lettres : les deux valeurs ont une lettre, ou aucune";
    for (const std::string line : {
             "40.7128, 74.0060 W, New York",
             "40.7128 74.0060 W New York",
             "40.7128 74.0060 ouest, New York",
             "40.7128 74.0060 west; New York",
             "40.7128 74.0060 O;",
             "33.9249, 18.4241 S, Le Cap",
             "48\xC2\xB0"
             "51\xE2\x80\xB2"
             "30\xE2\x80\xB3, 2\xC2\xB0"
             "17\xE2\x80\xB2"
             "40\xE2\x80\xB3 ouest, Paris",
             "45 7 30 N",
             "45 7 30, N",
             "45 7 30,N",
             "45 7 30;N",
             "45 7 30 nord du col",
             "45 7 W74",
             "45 7 E.5",
         }) {
        SCOPED_TRACE(line);
        const Reading r = read(line);
        EXPECT_EQ(r.kind, LineKind::error);
        EXPECT_EQ(kestrin::reason_text(r.reason), why);
    }
    for (const std::string_view line : {"45.8326 6.8652 Mont Blanc", "45.8326 6.8652 1200", "45.8326 6.8652 1200 m",
                                        "45 7 E. Leclerc", "45 7 Estienne", "45 7 30 m"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(read(line).kind, LineKind::references);
    }
}

// A comma between two numbers, the second with a decimal point, is a
// separator: 4,27 glued to .1 is no number, so the decimal-comma reading
// fails whatever the digits. Before, the fast path read the short lines
// and the general reader refused the long ones as ambiguous; and a long
// decimal-comma number was refused where the same with a point was read.
TEST(ConvRead, TheCommaReadsAlikeOnEitherPath) {
    const struct {
        std::string line;
        double latitude, longitude;
    } cases[] = {
        {"4,27.1", 4.0, 27.1},
        {"4,27.1000000000000000", 4.0, 27.1},
        {"4,27.10000000000000000000000000000001", 4.0, 27.1},
        {"-4,27.1", -4.0, 27.1},
        {"4,5.5", 4.0, 5.5},
        {"4.5,5", 4.5, 5.0},
        {"4,27", 4.0, 27.0},
        {" 4 , 27.1 ", 4.0, 27.1},
        {"45,11111111111111111111111111111111111111111 7", 45.11111111111111111111111111111111111111111, 7.0},
        {".11111111111111111111111111111111111111111 7", 0.11111111111111111111111111111111111111111, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        for (const bool general : {false, true}) {
            ReadContext context;
            const Reading r = general ? kestrin::coords::read_line_general(c.line, context)
                                      : kestrin::coords::read_line(c.line, context);
            ASSERT_EQ(r.kind, LineKind::references) << kestrin::reason_name(r.reason);
            EXPECT_TRUE(r.has_position && !r.has_utm && !r.has_mgrs);
            EXPECT_EQ(r.position.latitude, c.latitude);
            EXPECT_EQ(r.position.longitude, c.longitude);
        }
    }
}

// --- Exact degrees, minutes and seconds.

// Wide enough for the exact comparisons below (the compilers' own type,
// outside ISO C++).
__extension__ typedef __int128 wide;  // NOLINT(modernize-use-using)

// The exact test of a double against a fraction N / D (both positive):
// whether N / D lies strictly below, on, or above the midpoint between
// `value` and the next double up, in 128-bit integers.
int compare_with_midpoint(double value, wide numerator, wide denominator, bool upper) {
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);        // value = m 2^e, 0.5 <= m < 1
    const auto m = static_cast<wide>(std::ldexp(mantissa, 53));  // value = m 2^(e - 53)
    // Midpoint (2m +- 1) 2^(e - 54).
    const wide twice = upper ? 2 * m + 1 : 2 * m - 1;
    const int shift = exponent - 54;
    // Compare numerator / denominator with twice * 2^shift.
    wide left = numerator;
    wide right = twice * denominator;
    if (shift < 0) {
        left <<= -shift;
    } else {
        right <<= shift;
    }
    return left < right ? -1 : (left == right ? 0 : 1);
}

TEST(ConvAngle, DegreesMinutesSecondsAreCorrectlyRounded) {
    std::mt19937_64 random(20261220);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same values every run
    std::uniform_int_distribution<int> degrees(0, 180);
    std::uniform_int_distribution<int> sixty(0, 59);
    std::uniform_int_distribution<int> fraction_digits(0, 8);
    std::uniform_int_distribution<std::int64_t> any(0, 999999999);
    for (int i = 0; i < 200000; ++i) {
        const int d = degrees(random);
        const int m = sixty(random);
        const int s = sixty(random);
        const int f = fraction_digits(random);
        std::int64_t scale = 1;
        for (int k = 0; k < f; ++k) scale *= 10;
        const std::int64_t fraction = any(random) % scale;
        std::string fraction_text = std::to_string(fraction);
        fraction_text.insert(0, static_cast<std::size_t>(f) - std::min<std::size_t>(fraction_text.size(), f), '0');
        if (f == 0) fraction_text.clear();
        const std::string dt = std::to_string(d);
        const std::string mt = std::to_string(m);
        const std::string st = std::to_string(s);
        const kestrin::coords::Digits parts[3] = {{dt, {}}, {mt, {}}, {st, fraction_text}};
        const auto value = kestrin::coords::exact_angle(parts, 3);
        ASSERT_TRUE(value);
        // The exact value: (d 3600 + m 60 + s + fraction / scale) / 3600.
        const wide numerator = (static_cast<wide>(d) * 3600 + static_cast<wide>(m) * 60 + s) * scale + fraction;
        const wide denominator = static_cast<wide>(3600) * scale;
        if (numerator == 0) {
            EXPECT_EQ(*value, 0.0);
            continue;
        }
        SCOPED_TRACE(std::string(dt).append(":").append(mt).append(":").append(st).append(".").append(fraction_text));
        // Correctly rounded: the exact value lies within the two midpoints
        // around the result, and on one only if the result is even.
        const int below = compare_with_midpoint(*value, numerator, denominator, false);
        const int above = compare_with_midpoint(*value, numerator, denominator, true);
        int exponent = 0;
        const bool even = (static_cast<std::int64_t>(std::ldexp(std::frexp(*value, &exponent), 53)) & 1) == 0;
        EXPECT_TRUE(below > 0 || (below == 0 && even));
        EXPECT_TRUE(above < 0 || (above == 0 && even));
    }
}

TEST(ConvAngle, DecimalsAndMinutes) {
    // The shapes with two and three components, and a value a naive sum
    // gets wrong: 0 + 7/60 + 11/3600 in doubles is 0.11972222222222223, one
    // ulp above the double nearest to 431/3600.
    const kestrin::coords::Digits minutes[2] = {{"45", {}}, {"30", "6"}};
    EXPECT_EQ(kestrin::coords::exact_angle(minutes, 2), 45.51);
    const kestrin::coords::Digits seconds[3] = {{"0", {}}, {"7", {}}, {"11", {}}};
    EXPECT_EQ(kestrin::coords::exact_angle(seconds, 3), 0.11972222222222222);
    const kestrin::coords::Digits too_long[2] = {{"1", {}}, {"1234567890123456789012345678901234567890", "1"}};
    EXPECT_FALSE(kestrin::coords::exact_angle(too_long, 2));
    const kestrin::coords::Digits fraction_first[2] = {{"45", "5"}, {"30", {}}};
    EXPECT_FALSE(kestrin::coords::exact_angle(fraction_first, 2));
}

// The one decimal route, on both sides of its exact division (15 digits)
// and with exponents, against the C library's correctly rounded strtod.
TEST(ConvDecimal, EqualsStrtod) {
    const struct {
        std::string_view whole, fraction, exponent;
        kestrin::coords::DecimalStatus status;
    } cases[] = {
        {"45", "8326", "", kestrin::coords::DecimalStatus::ok},
        {"0", "3", "", kestrin::coords::DecimalStatus::ok},
        {"", "5", "", kestrin::coords::DecimalStatus::ok},
        {"7", "", "", kestrin::coords::DecimalStatus::ok},
        {"123456789012345", "", "", kestrin::coords::DecimalStatus::ok},
        {"12345678901234", "5", "", kestrin::coords::DecimalStatus::ok},
        {"1234567890", "1234567", "", kestrin::coords::DecimalStatus::ok},
        {"9007199254740993", "", "", kestrin::coords::DecimalStatus::ok},  // 2^53 + 1: a tie, to even
        {"0", "1000000000000000055511151231257827021181583404541015625", "", kestrin::coords::DecimalStatus::ok},
        {"4", "5", "1", kestrin::coords::DecimalStatus::ok},
        {"4", "5", "+1", kestrin::coords::DecimalStatus::ok},
        {"7", "", "-0", kestrin::coords::DecimalStatus::ok},
        {"4", "9406564584124654", "-324", kestrin::coords::DecimalStatus::ok},
        {"1", "", "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
         kestrin::coords::DecimalStatus::ok},
        {"0", "", "999999999999999999999999", kestrin::coords::DecimalStatus::ok},
        {"7", "", "400", kestrin::coords::DecimalStatus::out_of_range},
        {"1", "", "-400", kestrin::coords::DecimalStatus::out_of_range},
        {"1", "", "999999999999999999999999", kestrin::coords::DecimalStatus::out_of_range},
        {std::string_view(
             "1111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111"
             "1"),
         "", "", kestrin::coords::DecimalStatus::too_long},
    };
    for (const auto& c : cases) {
        std::string text(c.whole);
        text.append(".").append(c.fraction);
        if (!c.exponent.empty()) text.append("e").append(c.exponent);
        SCOPED_TRACE(text);
        double value = -1.0;
        const kestrin::coords::Digits digits{c.whole, c.fraction};
        ASSERT_EQ(kestrin::coords::decimal_value(digits, c.exponent, value), c.status);
        if (c.status == kestrin::coords::DecimalStatus::ok) {
            EXPECT_EQ(value, std::strtod(text.c_str(), nullptr));
        }
    }
}

}  // namespace
