// kestrin-conv's conversion of whole lines: wired to the core as
// GeographicLib's GeoConvert is (tests/data/conv_points.tsv, made by
// tools/make_conv_fixture.sh, and on the polar caps and their seams
// tests/data/conv_polar.tsv, made by tools/make_conv_polar_fixture.sh) and
// as its MGRS::Reverse is
// (tests/data/mgrs_reverse.tsv), its own output read
// back to the same point under every option, and the dialogue's
// conventions equal to the dialogue's own numbers and texts.
#include "conv/convert.hpp"

#include "kestrin/ellipsoid.hpp"
#include "kestrin/mgrs.hpp"
#include "kestrin/reasons.hpp"
#include "kestrin/utmups.hpp"

#include "grid/references.hpp"
#include "grid/rounding.hpp"
#include "grid/utm_zone.hpp"
#include "projection/utm.hpp"
#include "support/data_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using conv::Converter;
using conv::LineResult;
using conv::Options;

using testing_support::read_table;

// strtod, not stod: the data hold subnormal numbers, which stod refuses.
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

struct Converted {
    LineResult result;
    std::string text;
};

Converted convert(Converter& converter, const std::string& line) {
    char out[conv::max_output_line];
    const LineResult r = converter.convert(line, out);
    return {r, std::string(out, r.length)};
}

Options with(std::initializer_list<bool Options::*> flags) {
    Options o;
    for (auto f : flags) o.*f = true;
    o.chosen = o.geographic || o.utm || o.mgrs;
    return o;
}

std::vector<std::string> fields_of(const std::string& text) {
    std::vector<std::string> fields;
    std::istringstream split(text);
    std::string f;
    while (split >> f) fields.push_back(f);
    return fields;
}

// The positions of tests/data/conv_points.tsv or conv_polar.tsv with
// GeoConvert's results.
struct Row {
    std::string latitude, longitude;
    int zone;  // 0 for UPS
    bool north;
    double easting, northing;  // to the millimetre
    std::string mgrs, mgrs_km;
    double centre[2], centre_km[2];
    double convergence, scale;
};

std::vector<Row> points(const char* name) {
    std::vector<Row> rows;
    for (const auto& f : read_table(name, 250, 11)) {
        const int zone = f[2] == "n" || f[2] == "s" ? 0 : std::stoi(f[2]);
        Row r{f[0], f[1], zone, f[2].back() == 'n', number(f[3]), number(f[4]), f[5],
              f[6], {},   {},   number(f[9]),       number(f[10])};
        std::istringstream centre(f[7]);
        centre >> r.centre[0] >> r.centre[1];
        std::istringstream centre_km(f[8]);
        centre_km >> r.centre_km[0] >> r.centre_km[1];
        rows.push_back(r);
    }
    return rows;
}

// Both tables: the UTM domain, then the caps and their seams.
std::vector<Row> points() {
    std::vector<Row> rows = points("conv_points.tsv");
    const std::vector<Row> polar = points("conv_polar.tsv");
    rows.insert(rows.end(), polar.begin(), polar.end());
    return rows;
}

std::vector<Row> ups_points() {
    std::vector<Row> rows;
    for (const Row& row : points("conv_polar.tsv")) {
        if (row.zone == 0) rows.push_back(row);
    }
    return rows;
}

// Metres rounded halves away from zero, unless within a millimetre of a
// half, where the two projections may fall on either side.
bool rounds_to(double metres, const std::string& printed) {
    const double fraction = metres - std::floor(metres);
    if (std::fabs(fraction - 0.5) <= 0.0015) return true;
    return std::stoll(printed) == static_cast<long long>(std::floor(metres + 0.5));
}

// Also for convergences, where 180 and -180 are one bearing.
double longitude_difference(double a, double b) {
    double d = a - b;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// In the standard zones, both hemispheres, the exceptions, the caps and
// both sides of their seams: GeoConvert's zone (UTM or UPS), hemisphere,
// easting and northing, and its MGRS letters and digits at every precision
// (a coarser reference is the finer one cut).
TEST(ConvConvert, PositionsGiveGeoConvertsUtmAndMgrs) {
    const std::vector<Row> rows = points();
    ASSERT_GT(rows.size(), 550u);
    for (int precision = 0; precision <= 5; ++precision) {
        Options o = with({&Options::utm, &Options::mgrs});
        o.mgrs_precision = precision;
        Converter converter(o);
        for (const Row& row : rows) {
            const std::string line = row.latitude + " " + row.longitude;
            SCOPED_TRACE(line);
            const Converted c = convert(converter, line);
            ASSERT_EQ(c.result.kind, LineResult::Kind::converted) << c.text;
            const auto f = fields_of(c.text);
            ASSERT_EQ(f.size(), 4u) << c.text;
            if (row.zone == 0) {
                EXPECT_EQ(f[0], row.mgrs.substr(0, 1));  // the polar band letter stands for the zone
                EXPECT_EQ(f[0][0] >= 'Y', row.north);
            } else {
                EXPECT_EQ(std::stoi(f[0].substr(0, 2)), row.zone);
                EXPECT_EQ(f[0][2], row.mgrs[2]);  // the band letter
                EXPECT_EQ(f[0][2] >= 'N', row.north);
            }
            EXPECT_TRUE(rounds_to(row.easting, f[1])) << c.text << " vs " << row.easting;
            EXPECT_TRUE(rounds_to(row.northing, f[2])) << c.text << " vs " << row.northing;
            const std::size_t digits = static_cast<std::size_t>(precision);
            const std::size_t letters = row.mgrs.size() - 10;
            EXPECT_EQ(f[3], row.mgrs.substr(0, letters) + row.mgrs.substr(letters, digits) +
                                row.mgrs.substr(letters + 5, digits));
        }
    }
}

// The scale, the distortion and the convergence, as GeoConvert -c gives
// them, to the printed decimals.
TEST(ConvConvert, ScaleDistortionAndConvergence) {
    Converter converter(with({&Options::scale, &Options::convergence}));
    for (const Row& row : points()) {
        SCOPED_TRACE(row.latitude + " " + row.longitude);
        const Converted c = convert(converter, row.latitude + " " + row.longitude);
        ASSERT_EQ(c.result.kind, LineResult::Kind::converted) << c.text;
        auto f = fields_of(c.text);
        ASSERT_EQ(f.size(), 7u) << c.text;  // UTM, MGRS, then the three
        f.erase(f.begin(), f.begin() + 4);
        ASSERT_EQ(f[0].substr(0, 2), "k=");
        ASSERT_EQ(f[1].substr(0, 11), "distorsion=");
        ASSERT_EQ(f[2].substr(0, 12), "convergence=");
        EXPECT_NEAR(number(f[0].substr(2)), row.scale, 6e-10);
        EXPECT_NEAR(number(f[1].substr(11)), (row.scale - 1.0) * 1e6, 6e-4);
        EXPECT_NEAR(longitude_difference(number(f[2].substr(12)), row.convergence), 0.0, 6e-10);
    }
}

// UTM and UPS references (GeoConvert's, to the millimetre or finer) back
// to the positions.
TEST(ConvConvert, UtmReferencesGiveTheirPositions) {
    Converter converter(with({&Options::geographic}));
    for (const Row& row : points()) {
        std::ostringstream line;
        line.precision(17);
        if (row.zone != 0) line << row.zone << ' ';
        line << (row.north ? "n " : "s ") << row.easting << ' ' << row.northing;
        SCOPED_TRACE(line.str());
        const Converted c = convert(converter, line.str());
        ASSERT_EQ(c.result.kind, LineResult::Kind::converted) << c.text;
        const auto f = fields_of(c.text);
        ASSERT_EQ(f.size(), 2u);
        // A millimetre is 9e-9 degree of latitude.
        EXPECT_NEAR(number(f[0]), number(row.latitude), 1.2e-8);
        EXPECT_NEAR(longitude_difference(number(f[1]), number(row.longitude)), 0.0,
                    1.2e-8 / std::cos(number(row.latitude) * 0.017453292519943295));
    }
}

// MGRS references to the centres of their cells, as GeoConvert gives them.
TEST(ConvConvert, MgrsReferencesGiveTheirCentres) {
    Converter converter(Options{});
    for (const Row& row : points()) {
        for (const bool km : {false, true}) {
            const std::string& ref = km ? row.mgrs_km : row.mgrs;
            const double* centre = km ? row.centre_km : row.centre;
            SCOPED_TRACE(ref);
            const Converted c = convert(converter, ref);
            ASSERT_EQ(c.result.kind, LineResult::Kind::converted) << c.text;
            const auto f = fields_of(c.text);
            ASSERT_EQ(f.size(), 2u);
            EXPECT_NEAR(number(f[0]), centre[0], 1e-9);
            EXPECT_NEAR(longitude_difference(number(f[1]), centre[1]), 0.0, 1e-9);
        }
    }
}

// The centre (or with --coin the corner) of an MGRS cell: its UTM
// reference, printed back in the same zone, is GeographicLib's; on the
// caps, its position is that of GeographicLib's UPS grid point.
TEST(ConvConvert, MgrsReferencesGiveGeographicLibsCentreOrCorner) {
    int checked = 0;
    int polar = 0;
    for (const bool corner : {false, true}) {
        Options o = with({&Options::utm});
        o.corner = corner;
        for (const auto& f : read_table("mgrs_reverse.tsv", 201, 2)) {
            SCOPED_TRACE(f[0]);
            if (f[1] == "error") {
                Converter converter(o);
                EXPECT_EQ(convert(converter, f[0]).result.kind, LineResult::Kind::error);
                continue;
            }
            const int zone = std::stoi(f[1]);
            if (zone == 0) {
                Options g = with({&Options::geographic});
                g.corner = corner;
                Converter converter(g);
                const Converted c = convert(converter, f[0]);
                ASSERT_EQ(c.result.kind, LineResult::Kind::converted) << c.text;
                // GeographicLib's cell, on the caps' own projection.
                kestrin::Mgrs ref{};
                ASSERT_EQ(kestrin::parse_mgrs(f[0], ref), kestrin::Error::none);
                kestrin::GridPoint cell{};
                double size = 0;
                ASSERT_EQ(kestrin::mgrs_cell(ref, cell, size), kestrin::Error::none);
                EXPECT_EQ(cell.easting + (corner ? 0.0 : size / 2), number(corner ? f[5] : f[3]));
                EXPECT_EQ(cell.northing + (corner ? 0.0 : size / 2), number(corner ? f[6] : f[4]));
                kestrin::LatLon position{};
                ASSERT_EQ(kestrin::mgrs_reverse(ref, corner ? kestrin::CellPoint::corner : kestrin::CellPoint::centre,
                                                position),
                          kestrin::Error::none);
                const kestrin::LatLon* expected = &position;
                const auto fields = fields_of(c.text);
                ASSERT_EQ(fields.size(), 2u);
                // To the printed 1e-9 degree.
                EXPECT_NEAR(number(fields[0]), expected->latitude, 5.1e-10);
                EXPECT_NEAR(longitude_difference(number(fields[1]), expected->longitude), 0.0, 5.1e-10);
                ++polar;
                continue;
            }
            o.forced_zone = zone;
            Converter converter(o);
            const Converted c = convert(converter, f[0]);
            if (c.result.kind != LineResult::Kind::converted) {
                // Only a cell whose centre or corner lies beyond the UTM
                // domain, on the polar caps, or too far from its own zone's
                // meridian for a forced zone (near the caps, where the
                // meridians close in).
                EXPECT_TRUE(c.text.find("calotte polaire") != std::string::npos ||
                            c.text.find("trop loin de la zone") != std::string::npos)
                    << c.text;
                continue;
            }
            const auto fields = fields_of(c.text);
            ASSERT_EQ(fields.size(), 3u);
            const double easting = number(corner ? f[5] : f[3]);
            const double northing = number(corner ? f[6] : f[4]);
            // A 1 m cell's centre lies on a half metre: either rounding.
            EXPECT_LE(std::fabs(number(fields[1]) - easting), 0.5 + 1e-6) << c.text;
            EXPECT_LE(std::fabs(number(fields[2]) - northing), 0.5 + 1e-6) << c.text;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
    EXPECT_GT(polar, 150);
}

// Metres on the ground between two positions a few micrometres apart: the
// chord on a sphere of the largest radius of curvature (at the poles),
// which holds at the poles too.
double ground_metres(double latitude_a, double longitude_a, double latitude_b, double longitude_b) {
    constexpr double radius = 6399593.6;
    constexpr double degree = 0.017453292519943295;
    const double xa = std::cos(latitude_a * degree) * std::cos(longitude_a * degree);
    const double ya = std::cos(latitude_a * degree) * std::sin(longitude_a * degree);
    const double xb = std::cos(latitude_b * degree) * std::cos(longitude_b * degree);
    const double yb = std::cos(latitude_b * degree) * std::sin(longitude_b * degree);
    const double z = std::sin(latitude_a * degree) - std::sin(latitude_b * degree);
    return radius * std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb) + z * z);
}

// The caps' grid, as kestrin-conv computes it for its lines: within 1
// micrometre of GeographicLib's UPS (GeoConvert to the nanometre) forward,
// on the ground reverse, and forward of reverse; the band letter of the
// easting's side as MGRS gives it.
TEST(ConvUps, WithinAMicrometreOfGeographicLib) {
    const std::vector<Row> rows = ups_points();
    ASSERT_GT(rows.size(), 200u);
    double forward = 0;
    double reverse = 0;
    double round_trip = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.latitude + " " + row.longitude);
        const kestrin::LatLon p{number(row.latitude), number(row.longitude)};
        kestrin::Projected u{};
        ASSERT_EQ(kestrin::utmups_forward(p.latitude, p.longitude, kestrin::Zone::standard(), u,
                                          kestrin::Extras::convergence_and_scale),
                  kestrin::Error::none);
        EXPECT_EQ(u.point.zone, kestrin::zone_ups);
        EXPECT_EQ(u.point.north, row.north);
        EXPECT_EQ(u.point.band, row.mgrs[0]);
        forward =
            std::max({forward, std::fabs(u.point.easting - row.easting), std::fabs(u.point.northing - row.northing)});
        EXPECT_NEAR(longitude_difference(u.convergence, row.convergence), 0.0, 1e-9);
        EXPECT_NEAR(u.scale, row.scale, 1e-14);
        kestrin::Geographic back{};
        ASSERT_EQ(kestrin::utmups_reverse(kestrin::GridPoint{0, row.north, 0, row.easting, row.northing}, back),
                  kestrin::Error::none);
        reverse =
            std::max(reverse, ground_metres(back.position.latitude, back.position.longitude, p.latitude, p.longitude));
        kestrin::Projected again{};
        ASSERT_EQ(kestrin::utmups_forward(back.position.latitude, back.position.longitude, kestrin::Zone::ups(), again),
                  kestrin::Error::none);
        round_trip = std::max(
            {round_trip, std::fabs(again.point.easting - row.easting), std::fabs(again.point.northing - row.northing)});
    }
    // GeoConvert's nanometre rounding is within the margin.
    EXPECT_LE(forward, 1e-6);
    EXPECT_LE(reverse, 1e-6);
    EXPECT_LE(round_trip, 1e-6);
}

// What the program writes, under every layout and choice, read back by a
// converter with no options gives the same point within what was printed.
TEST(ConvConvert, EveryOutputReadsBackToItsPoint) {
    struct Variant {
        const char* name;
        Options options;
        double metres;  // how far the read-back point may lie
    };
    std::vector<Variant> variants;
    variants.push_back({"default", Options{}, 0.75});
    variants.push_back(
        {"all", with({&Options::geographic, &Options::utm, &Options::mgrs, &Options::scale, &Options::convergence}),
         0.001});
    variants.push_back({"dms", with({&Options::geographic, &Options::dms}), 0.001});
    variants.push_back({"utm", with({&Options::utm}), 0.75});
    for (int p = 0; p <= 5; ++p) {
        Options o = with({&Options::mgrs});
        o.mgrs_precision = p;
        variants.push_back({"mgrs", o, 0.75 * std::pow(10.0, 5 - p) + 0.01});
    }
    for (const auto layout : {conv::Layout::csv, conv::Layout::spreadsheet}) {
        Options o = with({&Options::scale, &Options::convergence});
        o.layout = layout;
        variants.push_back({"csv", o, 0.001});
        Options d = with({&Options::geographic, &Options::dms, &Options::scale});
        d.layout = layout;
        variants.push_back({"csv dms", d, 0.001});
    }
    Options dialogue = with({&Options::scale});
    dialogue.dialogue = true;
    variants.push_back({"dialogue", dialogue, 1.5});
    Options forced = with({&Options::utm, &Options::mgrs});
    forced.forced_zone = 32;
    variants.push_back({"forced", forced, 0.75});
    Options forced_far = with({&Options::utm});  // up to 40 degrees away, eastings beyond a zone's
    forced_far.forced_zone = 31;
    variants.push_back({"forced far", forced_far, 0.75});

    const std::vector<Row> rows = points();
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        Converter writer(v.options);
        // Geographic output only: the point itself, with no grid of its own
        // (a latitude printed as 84.000000000 is a polar one).
        Converter reader(with({&Options::geographic}));
        char header[conv::max_output_line];
        const std::size_t n = writer.header(header);
        if (n != 0) {
            const std::string h(header, n);
            EXPECT_EQ(convert(reader, h).result.kind, LineResult::Kind::passthrough) << h;
        }
        int converted = 0;
        for (const Row& row : rows) {
            const std::string line = row.latitude + " " + row.longitude;
            const Converted out = convert(writer, line);
            if (out.result.kind != LineResult::Kind::converted) {
                // A forced zone too far away, the dialogue's zone 61 at 180.
                continue;
            }
            // The dialogue's MGRS just south of the equator names a square
            // (band M, row A) that standard MGRS does not have.
            if (v.options.dialogue && std::fabs(number(row.latitude)) < 1e-5 && number(row.latitude) < 0) continue;
            // Nor has it a zone 61, its zone of the longitude 180.
            if (v.options.dialogue && number(row.longitude) >= 180.0) continue;
            ++converted;
            const Converted back = convert(reader, out.text);
            SCOPED_TRACE(line + " -> " + out.text + " -> " + back.text);
            ASSERT_EQ(back.result.kind, LineResult::Kind::converted);
            const double latitude = number(row.latitude);
            const double north = (back.result.point.latitude - latitude) * 111400.0;
            double difference = back.result.point.longitude - number(row.longitude);
            if (difference > 180) difference -= 360;
            if (difference < -180) difference += 360;
            const double east = difference * 111400.0 * std::cos(latitude * 0.017453292519943295);
            EXPECT_LE(std::hypot(north, east), v.metres * 1.0000001 + 1e-6);
        }
        EXPECT_GT(converted, v.options.forced_zone != 0 ? 40 : 250);
    }
}

// With the dialogue's conventions: its projection's numbers, its metre-row
// texts and its whole distortion, for positions in both hemispheres, in the
// zone exceptions and on zone edges.
TEST(ConvConvert, DialogueConventionsAreTheDialogues) {
    Options o = with({&Options::utm, &Options::mgrs, &Options::scale});
    o.dialogue = true;
    Converter converter(o);
    for (const Row& row : points("conv_points.tsv")) {
        const double latitude = number(row.latitude);
        const double longitude = number(row.longitude);
        const kestrin::projection::UtmResult d = kestrin::projection::dialogue_utm(latitude, longitude);
        if (d.zone < 1 || d.zone > 60 || std::fabs(longitude) > 180.0) continue;
        kestrin::grid::References texts{};
        kestrin::grid::BUILD_REFERENCES(texts, d.zone, d.band, d.easting, d.northing);
        const Converted c = convert(converter, row.latitude + " " + row.longitude);
        SCOPED_TRACE(row.latitude + " " + row.longitude);
        ASSERT_EQ(c.result.kind, LineResult::Kind::converted) << c.text;
        std::string expected = std::string(kestrin::grid::view(texts.UTM_M)) + " " +
                               std::string(kestrin::grid::view(texts.MGRS_M)) + " k=";
        // Just south of the equator the northing rounds to the equator, and
        // kestrin-conv writes its band, N, where the dialogue keeps M.
        if (expected.substr(2, 1) == "M" && expected.substr(12, 7) == "0000000") expected[2] = expected[22] = 'N';
        EXPECT_EQ(c.text.substr(0, expected.size()), expected);
        const double distortion = (d.scale_factor - 1.0) * 1000000.0;
        EXPECT_EQ(c.text.substr(c.text.find("distorsion=") + 11),
                  std::to_string(kestrin::grid::ROUND_NEAREST(distortion)));
    }
}

TEST(ConvConvert, Refusals) {
    struct Case {
        Options options;
        std::string line;
        std::string_view reason;
    };
    Options forced = with({&Options::utm});
    forced.forced_zone = 30;
    Options dialogue;
    dialogue.dialogue = true;
    const std::vector<Case> cases = {
        {Options{}, "91 7", "latitude hors de -90 a 90 degres"},
        // 540 itself is outside, as the message says (once "hors de -540 a 540").
        {Options{}, "45 540", "longitude hors de -540 (compris) a 540 (exclu) degres"},
        {dialogue, "84.0001 7",
         "au nord de 84 degres Nord : calotte polaire, hors des limites du dialogue (--dialogue)"},
        {dialogue, "-80.0001 7",
         "au sud de 80 degres Sud : calotte polaire, hors des limites du dialogue (--dialogue)"},
        {forced, "84 7", "calotte polaire (UPS) : pas de zone UTM imposee (--zone)"},
        {forced, "-80.0001 7", "calotte polaire (UPS) : pas de zone UTM imposee (--zone)"},
        {forced, "Z 2000000 2000000", "calotte polaire (UPS) : pas de zone UTM imposee (--zone)"},
        // A band letter on the wrong side of the meridians 0 and 180, beyond
        // the metre's rounding.
        {Options{}, "Y 2000001 2000000", "le point n'est pas du cote du meridien 0 que dit la bande polaire ecrite"},
        {Options{}, "B 1999998.9 2000000", "le point n'est pas du cote du meridien 0 que dit la bande polaire ecrite"},
        {Options{}, "n 1299999 2000000", "abscisse ou ordonnee hors du domaine UPS de la calotte"},
        {Options{}, "n 2000000 2700001", "abscisse ou ordonnee hors du domaine UPS de la calotte"},
        {Options{}, "s 3200001 2000000", "abscisse ou ordonnee hors du domaine UPS de la calotte"},
        {Options{}, "s 2000000 799999", "abscisse ou ordonnee hors du domaine UPS de la calotte"},
        // Squares the caps do not have: columns and rows outside their sets.
        {Options{}, "YAA0000000000", "lettre de colonne hors de la zone"},
        {Options{}, "ZKA", "lettre de colonne hors de la zone"},
        {Options{}, "AAN", "lettre de colonne hors de la zone"},
        {Options{}, "BSN", "lettre de colonne hors de la zone"},
        {Options{}, "ZAQ", "lettre de ligne inconnue"},
        {Options{}, "Y ZI 00000 00000", "lettre de ligne inconnue"},
        {Options{}, "0N 500000 0", "zone hors de 1 a 60"},
        {Options{}, "85.000000000 10.000000000 Z 2096454 1452984",
         "les references de la ligne ne designent pas le meme point"},
        {Options{}, "85 10 s 2096454 1452981", "les references de la ligne ne designent pas le meme point"},
        {Options{}, "85.000000000 10.000000000 ZAB9645452984",
         "les references de la ligne ne designent pas le meme point"},
        {Options{}, "Z 2096454 1452981 ZAB9645452984", "les references de la ligne ne designent pas le meme point"},
        {forced, "45 50", "trop loin de la zone imposee (plus de 40 degres de son meridien central)"},
        // Band S is 32 to 40 degrees north, never the south: the message says how to write that.
        {Options{}, "33S 500000 1200000",
         "le point n'est pas dans la bande S (32 a 40 degres Nord) : pour l'hemisphere sud, ecrire s ou sud apres la "
         "zone (33s, 33 sud)"},
        {Options{}, "33T 500000 4000000", "le point n'est pas dans la bande de latitude ecrite"},
        {Options{}, "61N 500000 0", "zone hors de 1 a 60"},
        {Options{}, "31n 6000001 0", "abscisse (est) hors de 0 a 6000000 m"},
        {Options{}, "31n 5500000 8000000", "point a plus de 40 degres du meridien central de la zone"},
        {Options{}, "31s 500000 700000", "ordonnee (nord) hors du domaine de l'hemisphere"},
        // In range for a forced zone, but at the meridian south of 80S.
        {Options{}, "31s 500000 900000", "le point est hors du domaine UTM (80 degres Sud a 84 degres Nord)"},
        {Options{}, "31n 500000 9700000", "ordonnee (nord) hors du domaine de l'hemisphere"},
        {Options{}, "34H 0259583 *******", "ordonnee (nord) inconnue (asterisques)"},
        {Options{}, "45.000000000 7.000000000 32T 0342369 4984999",
         "les references de la ligne ne designent pas le meme point"},
        {Options{}, "32T 0342369 4984896 32TLQ4236984899", "les references de la ligne ne designent pas le meme point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Converter converter(c.options);
        const Converted r = convert(converter, c.line);
        EXPECT_EQ(r.result.kind, LineResult::Kind::error);
        EXPECT_EQ(r.result.reason, c.reason);
        EXPECT_EQ(r.text, "ERREUR : " + std::string(c.reason));
    }
    // Agreeing references within their rounding convert.
    Converter converter(Options{});
    EXPECT_EQ(convert(converter, "45 7 32T 0342369 4984896 32TLQ4236984896").result.kind, LineResult::Kind::converted);
    EXPECT_EQ(convert(converter, "85 10 Z 2096454 1452981 ZAB9645452981").result.kind, LineResult::Kind::converted);
    EXPECT_EQ(convert(converter, "Y 2000000 2000000").result.kind, LineResult::Kind::converted);
    // The whole of a cap's MGRS squares reads, as their MGRS references do:
    // 700 km from the pole, 83.7 degrees north; 1190 km, 79.3 south.
    EXPECT_EQ(convert(converter, "n 2000000 1300000").result.kind, LineResult::Kind::converted);
    EXPECT_EQ(convert(converter, "s 2000000 3190000").result.kind, LineResult::Kind::converted);
}

}  // namespace

namespace {

// The library's MGRS errors, said in kestrin-conv's French.
// The references of a line agree within the spread of the first one's
// digits and no further: a position stands for the positions within half
// the unit of its latitude's and its longitude's last digits, a grid
// reference for those within half its unit, an MGRS cell for itself, and
// 1.5 m more for the metre's roundings. References made by the library for
// points just inside each side and corner of a position's spread agree;
// for points north, south, east or west of it by three quarters of its
// resolution (the larger unit on the ground: half of it, and the turn of
// the grid against the meridian) and 3 m, they do not: at whole degrees
// and whole minutes too, on a cap, across the equator and 27 degrees from a
// forced zone's meridian. Fine references once agreed with a coarse
// position within 1.5 m only.
TEST(ConvConvert, ReferencesAgreeWithinTheSpreadOfTheirDigits) {
    struct Case {
        std::string position;
        double latitude, longitude;  // as written
        double unit_latitude, unit_longitude;
        int zone;  // the UTM reference's, or the standard zone; MGRS only there
    };
    const double minute = 1.0 / 60.0;
    const Case cases[] = {
        {"45.83 6.87", 45.83, 6.87, 0.01, 0.01, kestrin::zone_standard},
        {"-33.9 18.4", -33.9, 18.4, 0.1, 0.1, kestrin::zone_standard},
        {"46 7", 46.0, 7.0, 1.0, 1.0, kestrin::zone_standard},
        {"85 10", 85.0, 10.0, 1.0, 1.0, kestrin::zone_standard},  // UPS
        {"-85.0 -150.0", -85.0, -150.0, 0.1, 0.1, kestrin::zone_standard},
        {"60.5 5.5", 60.5, 5.5, 0.1, 0.1, kestrin::zone_standard},  // zone 32V, widened
        {"0 9", 0.0, 9.0, 1.0, 1.0, kestrin::zone_standard},        // across the equator
        {"78.50 15.2", 78.5, 15.2, 0.01, 0.1, kestrin::zone_standard},
        {"45d50'N 6d52'E", 45.0 + 50 * minute, 6.0 + 52 * minute, minute, minute, kestrin::zone_standard},
        {"45 30", 45.0, 30.0, 1.0, 1.0, 31},
    };
    Converter converter(Options{});
    int checked = 0;
    for (const Case& c : cases) {
        kestrin::Projected own{};
        ASSERT_EQ(kestrin::utmups_forward(c.latitude, c.longitude, kestrin::Zone{c.zone}, own), kestrin::Error::none);
        const int zone = own.point.zone;
        const kestrin::DegreeLengths degree = kestrin::degree_lengths(c.latitude);
        // Three quarters of the position's resolution, the larger of its
        // units on the ground, and 3 m: past half of it and the grid's turn.
        const double beyond =
            0.75 * std::max(c.unit_latitude * degree.meridian, c.unit_longitude * degree.parallel) + 3.0;
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                if (i == 0 && j == 0) continue;
                for (const bool inside : {true, false}) {
                    // North, south, east or west.
                    if (!inside && i != 0 && j != 0) continue;
                    const double dlat = inside ? 0.98 * c.unit_latitude / 2 : beyond / degree.meridian;
                    const double dlon = inside ? 0.98 * c.unit_longitude / 2 : beyond / degree.parallel;
                    const double latitude = std::clamp(c.latitude + i * dlat, -90.0, 90.0);
                    const double longitude = c.longitude + j * dlon;
                    kestrin::Projected q{};
                    const kestrin::Error e = zone == kestrin::zone_ups
                                                 ? kestrin::utmups_forward(latitude, longitude, kestrin::Zone{zone}, q)
                                                 : kestrin::utm_forward(latitude, longitude, kestrin::Zone{zone}, q);
                    ASSERT_EQ(e, kestrin::Error::none) << latitude << ' ' << longitude;
                    // The hemisphere, not the band, whichever side of a band's edge; no zone in UPS.
                    std::array<char, 64> utm{};
                    static_cast<void>(std::snprintf(utm.data(), utm.size(), "%.*d%s %.3f %.3f",
                                                    zone == kestrin::zone_ups ? 0 : 2, zone, q.point.north ? "n" : "s",
                                                    q.point.easting, q.point.northing));
                    std::vector<std::string> lines = {c.position + " " + utm.data()};
                    if (c.zone == kestrin::zone_standard) {
                        kestrin::Mgrs cell{};
                        ASSERT_EQ(kestrin::mgrs_forward(q.point, latitude,
                                                        kestrin::Precision{kestrin::mgrs_max_precision}, cell),
                                  kestrin::Error::none);
                        std::array<char, kestrin::mgrs_max_length> text{};
                        std::size_t length = 0;
                        ASSERT_EQ(kestrin::write_mgrs(cell, false, text.data(), text.size(), length),
                                  kestrin::Error::none);
                        lines.push_back(c.position + " " + std::string(text.data(), length));
                    }
                    for (const std::string& line : lines) {
                        const Converted r = convert(converter, line);
                        EXPECT_EQ(r.result.kind, inside ? LineResult::Kind::converted : LineResult::Kind::error)
                            << (inside ? "inside: " : "beyond: ") << line << "\n"
                            << r.text;
                        if (!inside) {
                            EXPECT_EQ(r.result.code, kestrin::Reason::disagree) << line;
                        }
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, (8 + 4) * (2 * 9 + 1));  // 8 inside, 4 beyond, UTM and MGRS but in the forced zone
    // A UTM reference first: its own unit, apparent in its zeros (1 km,
    // 1 m), and the metre's roundings, for an 11-digit cell east, north,
    // west or south of it.
    for (const auto& [utm, easting, northing, unit] : {std::tuple{"32n 334000 5078000", 334000.0, 5078000.0, 1000.0},
                                                       std::tuple{"32n 334201 5077665", 334201.0, 5077665.0, 1.0}}) {
        for (const bool inside : {true, false}) {
            const double reach = unit / 2 + 1.5;
            const double off = inside ? reach - 0.05 : reach + 0.3;
            for (const auto& [de, dn] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
                // West and south, the cell's far side is what must reach.
                const double far = inside && (de < 0 || dn < 0) ? 1e-6 : 0.0;
                const kestrin::GridPoint g{32, true, 0, easting + de * (off + far), northing + dn * (off + far)};
                kestrin::Mgrs cell{};
                ASSERT_EQ(kestrin::mgrs_forward(g, 45.8, kestrin::Precision{kestrin::mgrs_max_precision}, cell),
                          kestrin::Error::none);
                std::array<char, kestrin::mgrs_max_length> text{};
                std::size_t length = 0;
                ASSERT_EQ(kestrin::write_mgrs(cell, false, text.data(), text.size(), length), kestrin::Error::none);
                const std::string line = std::string(utm) + " " + std::string(text.data(), length);
                EXPECT_EQ(convert(converter, line).result.kind,
                          inside ? LineResult::Kind::converted : LineResult::Kind::error)
                    << (inside ? "inside: " : "beyond: ") << line;
            }
        }
    }
}

TEST(ConvReasons, EveryMgrsErrorHasAFrenchAsciiReason) {
    using kestrin::Error;
    EXPECT_EQ(kestrin::reason_text(kestrin::mgrs_reason(Error::none)), "");
    for (Error error :
         {Error::mgrs_syntax, Error::precision, Error::zone, Error::mgrs_band, Error::mgrs_column, Error::mgrs_row,
          Error::mgrs_square, Error::mgrs_digits, Error::mgrs_range, Error::not_finite, Error::band}) {
        const std::string_view reason = kestrin::reason_text(kestrin::mgrs_reason(error));
        EXPECT_FALSE(reason.empty());
        EXPECT_NE(reason, "erreur inconnue") << kestrin::error_name(error);
        for (char c : reason) EXPECT_TRUE(c >= ' ' && c <= '~') << reason;
    }
}

}  // namespace
