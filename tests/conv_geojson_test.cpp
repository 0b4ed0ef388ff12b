// kestrin-conv's GeoJSON, end to end on the built program: --geojson's
// FeatureCollection (every byte, and GDAL's and Python's reading of it),
// GeoJSON files read by their content, what they give back, and hostile
// documents. The references are GeoConvert's, as in conv_program_test.cpp.
#include "kestrin/geojson.hpp"
#include "support/run_program.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testing_support::ProgramRun;
using testing_support::run_program;
using testing_support::RunOptions;

const std::string conv_path = KESTRIN_CONV_BINARY;

// Runs the program with input on its standard input; messages about that input name it "-", as the
// expected errors show.
ProgramRun conv(const std::vector<std::string>& args, const std::string& input, RunOptions options = {}) {
    return run_program(conv_path, args, input, options);
}

// Writes contents to a new file and returns its path; the caller must unlink it. mkstemp needs the
// six X at the end of its template, so the suffix is added by a rename once the file is written
// and closed.
std::string temporary_file(const std::string& contents, const char* suffix = "") {
    char name[] = "/tmp/kestrin-geojson-test-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    close(fd);
    std::string named = std::string(name) + suffix;
    if (named != name) {
        EXPECT_EQ(std::rename(name, named.c_str()), 0);
    }
    return named;
}

// True when the path exists, whatever it is; it does not check that it can be run.
bool installed(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0;
}

// What every collection starts and ends with. Features between them are joined by ",\n" and the
// last one ends in "\n", so an input without any feature gives exactly head + tail.
const std::string head = "{\"type\":\"FeatureCollection\",\"features\":[\n";
const std::string tail = "]}\n";
// est is 334201 while the reference says 34200, and both are right: MGRS names the metre square
// that holds the point, cutting the fraction off, whereas est and nord are not cut. Making them
// agree would break the tests.
const std::string mont_blanc_properties =
    "\"latitude\":45.832600000,\"longitude\":6.865200000,\"zone\":\"32T\",\"est\":334201,\"nord\":5077665,"
    "\"mgrs\":\"32TLR3420077664\"";
// GeoJSON puts the longitude first. The text stops inside the open properties object, so that each
// case adds its own columns before or in place of the usual results.
const std::string mont_blanc_point =
    "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[6.8652,45.8326]},\"properties\":{";

struct OutCase {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
    int status;
};

TEST(ConvGeoJson, WritesAFeatureCollectionOfLinesAndTables) {
    // In a table, a column stays a string if it has a decimal comma ("45,8326") and becomes a
    // number if JSON can hold it as written (4808); latitude and longitude are not repeated. The
    // distortion follows from k: (0.999937959 - 1) x 1000000 = -62.041 mm per km. EPSG 32632 is
    // 32600 plus zone 32, for the north. With -p 2 the reference keeps two digits each way, a cell
    // of 1 km, and its ring lists five points because the first comes back at the end.
    const std::vector<OutCase> cases = {
        {"empty input", {"--geojson"}, "", head + tail, "", 0},
        {"errors only",
         {"--geojson"},
         "pas une position\n",
         head + tail,
         "kestrin-conv: -:1: ni position, ni reference UTM ou MGRS\n",
         1},
        {"a line, its free text, a comment and an error",
         {"--geojson"},
         "# sommets\n45.8326 6.8652 Mont \"Blanc\"\nnon\n-33.9249, 18.4241\n",
         head + mont_blanc_point + "\"texte\":\"Mont \\\"Blanc\\\"\"," + mont_blanc_properties + "}},\n" +
             "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[18.4241,-33.9249]},"
             "\"properties\":{\"latitude\":-33.924900000,\"longitude\":18.424100000,\"zone\":\"34H\",\"est\":261882,"
             "\"nord\":6243182,\"mgrs\":\"34HBH6188143182\"}}\n" +
             tail,
         "kestrin-conv: -:3: ni position, ni reference UTM ou MGRS\n",
         1},
        {"a table: its columns, then the results; a row in error",
         {"--geojson"},
         "nom;lat;lon;alt\nMont Blanc;45,8326;6,8652;4808\nPole;95;0;0\n",
         head + mont_blanc_point +
             "\"nom\":\"Mont Blanc\",\"lat\":\"45,8326\",\"lon\":\"6,8652\",\"alt\":4808,\"zone\":\"32T\","
             "\"est\":334201,\"nord\":5077665,\"mgrs\":\"32TLR3420077664\"}}\n" +
             tail,
         "kestrin-conv: -:3: latitude hors de -90 a 90 degres\n",
         1},
        {"at a step, -k, --epsg; a column that is not UTF-8 made U+FFFD",
         {"--geojson", "--pas=10m", "-k", "--epsg"},
         "nom;lat;lon\ncaf\xe9;45,8326;6,8652\n",
         head + mont_blanc_point +
             "\"nom\":\"caf\xef\xbf\xbd\",\"lat\":\"45,8326\",\"lon\":\"6,8652\",\"zone\":\"32T\","
             "\"est\":334200,\"nord\":5077660,\"mgrs\":\"32TLR34207766\",\"k\":0.999937959,"
             "\"distorsion_mm_km\":-62.041,\"epsg\":32632}}\n" +
             tail,
         "",
         0},
        {"--contour: the cell, a closed ring, counter-clockwise",
         {"--geojson", "--contour", "-p", "2"},
         "45.8326 6.8652\n",
         head +
             "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[6.8628,45.8266],"
             "[6.8757,45.8268],[6.8754,45.8358],[6.8625,45.8356],[6.8628,45.8266]]]},\"properties\":{"
             "\"latitude\":45.832600000,\"longitude\":6.865200000,\"zone\":\"32T\",\"est\":334201,\"nord\":5077665,"
             "\"mgrs\":\"32TLR3477\"}}\n" +
             tail,
         "",
         0},
        {"no --csv beside it",
         {"--geojson", "--csv"},
         "",
         "",
         "kestrin-conv: --geojson ecrit du GeoJSON (pas de --csv ni de --tableur) : --geojson\n"
         "Essayez kestrin-conv --help.\n",
         2},
    };
    // Output, messages and status are compared whole, so a change of one byte in the format or in
    // a message must be made here too.
    for (const OutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = conv(c.args, c.input);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, c.status);
    }
}

TEST(ConvGeoJson, StopsQuietlyWhenItsReaderLeaves) {
    std::string input;
    // Each feature takes over 200 bytes, so the whole output is about 4 MB. That is far more than
    // a pipe holds, and the program is sure to be still writing when its reader stops after 4096
    // bytes.
    for (int i = 0; i < 20000; ++i) input += "45.8326 6.8652\n";
    RunOptions options;
    options.output_taken = 4096;
    const ProgramRun run = conv({"--geojson"}, input, options);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
}

// Four features, each with its own difficulty: an altitude, a comma and a nested object in the
// properties; two points under one set of properties, the second at latitude 95; null properties
// with two lines of one vertex each; and a Polygon, from which no point is read.
const std::string collection =
    "{ \"type\": \"FeatureCollection\", \"features\": [\n"
    "  {\"type\": \"Feature\", \"properties\": {\"nom\": \"Mont, Blanc\", \"n\": 1, \"x\": {\"a\": [1, 2]}},\n"
    "   \"geometry\": {\"type\": \"Point\", \"coordinates\": [6.8652, 45.8326, 4808.5]}},\n"
    "  {\"type\": \"Feature\", \"properties\": {\"n\": 2, \"autre\": true},\n"
    "   \"geometry\": {\"type\": \"MultiPoint\", \"coordinates\": [[18.4241, -33.9249], [6.8652, 95]]}},\n"
    "  {\"type\": \"Feature\", \"properties\": null,\n"
    "   \"geometry\": {\"type\": \"MultiLineString\", \"coordinates\": [[[18.4241, -33.9249]], [[6.8652, "
    "45.8326]]]}},\n"
    "  {\"type\": \"Feature\", \"properties\": {}, \"geometry\": {\"type\": \"Polygon\", \"coordinates\": []}}\n"
    "]}\n";

TEST(ConvGeoJson, ReadsPointsAndVerticesWithTheirProperties) {
    // A build without simdjson (the cross builds) writes GeoJSON but reads none.
    if (!kestrin::geojson::GeoJsonReader::available()) GTEST_SKIP() << "built without simdjson";
    const std::string name = temporary_file(collection, ".json");
    const std::string err = "kestrin-conv: " + name + ":2: latitude hors de -90 a 90 degres\n" +
                            "kestrin-conv: " + name +
                            ":4: geometrie GeoJSON sans point lu (Polygon, MultiPolygon, GeometryCollection)\n";
    const std::string cape_town_results = "-33.924900000,18.424100000,34H,0261882,6243182,34HBH6188143182";
    const std::string mont_blanc_results = "45.832600000,6.865200000,32T,0334201,5077665,32TLR3420077664";
    // Each point or vertex gives a row, so four features make six rows, the errors keeping their
    // place among them. The property columns are the union of all names in order of first
    // appearance, which is why autre comes last although only feature 2 has it; a feature without
    // a property leaves its cell empty.
    const ProgramRun csv = conv({"--csv", name}, "");
    EXPECT_EQ(csv.out, "latitude,longitude,zone,est,nord,mgrs,altitude,nom,n,x,autre\n" + mont_blanc_results +
                           ",4808.5,\"Mont, Blanc\",1,\"{\"\"a\"\":[1,2]}\",\n" + cape_town_results + ",,,2,,true\n" +
                           "ERREUR : latitude hors de -90 a 90 degres\n" + cape_town_results + ",,,,,\n" +
                           mont_blanc_results + ",,,,,\n" +
                           "ERREUR : geometrie GeoJSON sans point lu (Polygon, MultiPolygon, GeometryCollection)\n");
    EXPECT_EQ(csv.err, err);
    EXPECT_EQ(csv.exit_status, 1);

    // Without --csv there are no columns to keep aligned, so missing values are left out instead
    // of leaving gaps.
    const ProgramRun plain = conv({name}, "");
    EXPECT_EQ(plain.out,
              "32T 0334201 5077665 32TLR3420077664 4808.5 Mont, Blanc 1 {\"a\":[1,2]}\n"
              "34H 0261882 6243182 34HBH6188143182 2 true\n"
              "ERREUR : latitude hors de -90 a 90 degres\n"
              "34H 0261882 6243182 34HBH6188143182\n"
              "32T 0334201 5077665 32TLR3420077664\n"
              "ERREUR : geometrie GeoJSON sans point lu (Polygon, MultiPolygon, GeometryCollection)\n");
    EXPECT_EQ(plain.exit_status, 1);

    // -w changes nothing of GeoJSON's order, [longitude, latitude].
    const ProgramRun lonlat = conv({"-w", "-g", name}, "");
    // The output does follow -w, longitude first. Had the option also swapped the input, 6.8652
    // would have been read as the latitude.
    EXPECT_TRUE(lonlat.out.starts_with("6.865200000 45.832600000 4808.5 Mont, Blanc"));

    // Properties keep their JSON types: the nested object comes out as an object, not as quoted
    // text. The altitude becomes a property, and the written point keeps two coordinates.
    const ProgramRun geojson = conv({"--geojson", name}, "");
    EXPECT_TRUE(geojson.out.starts_with(head + mont_blanc_point +
                                        "\"altitude\":4808.5,\"nom\":\"Mont, Blanc\",\"n\":1," +
                                        "\"x\":{\"a\":[1,2]}," + mont_blanc_properties + "}},\n"))
        << geojson.out;
    EXPECT_EQ(geojson.err, err);
    unlink(name.c_str());
}

TEST(ConvGeoJson, ItsOwnOutputReadsBackToTheSamePointsAndResults) {
    // A build without simdjson (the cross builds) writes GeoJSON but reads none.
    if (!kestrin::geojson::GeoJsonReader::available()) GTEST_SKIP() << "built without simdjson";
    // Digits that a decimal reader rounds, positions on every cap and
    // across the antimeridian, a table and free text.
    const std::string lines =
        "45.8326 6.8652 Mont Blanc\n-33.9249 18.4241\n0.1 0.2\n89.999999999 -179.999999999\n"
        "-85.123456789 170.000000001\n64.1 -21.9\n";
    const ProgramRun once = conv({"--geojson"}, lines);
    ASSERT_EQ(once.exit_status, 0);
    const ProgramRun twice = conv({"--geojson", "-"}, once.out);
    // The output must be a fixed point: reading it again gives the same bytes. So the properties
    // that bear the name of a result, such as zone or mgrs, must not appear twice, once as read
    // and once as computed.
    EXPECT_EQ(twice.out, once.out);
    EXPECT_EQ(twice.err, "");
    // The same results as the lines give, the free text as its column.
    const ProgramRun csv_lines = conv({"--csv"}, lines);
    const ProgramRun csv_back = conv({"--csv"}, once.out);
    EXPECT_EQ(csv_back.out, csv_lines.out);

    // Here lat and lon are strings with a decimal comma, which come back unchanged as properties
    // while the position itself is read from the geometry.
    const std::string table = "nom;lat;lon\nA;45,8326;6,8652\nB;-33,9249;18,4241\n";
    const ProgramRun from_table = conv({"--geojson"}, table);
    // The results a table of positions gives: its references.
    const ProgramRun table_back = conv({"--geojson", "-um"}, from_table.out);
    EXPECT_EQ(table_back.out, from_table.out);

    // An altitude past 64-bit integers: written so that it reads again.
    const std::string high = R"({"type":"Point","coordinates":[6.8652,45.8326,1e49]})";
    const ProgramRun high_once = conv({"--geojson"}, high);
    ASSERT_EQ(high_once.exit_status, 0) << high_once.err;
    const ProgramRun high_twice = conv({"--geojson", "-"}, high_once.out);
    EXPECT_EQ(high_twice.exit_status, 0) << high_twice.err;
    EXPECT_EQ(high_twice.out, high_once.out);
}

// No status here, unlike OutCase: each of these documents must end with status 2.
struct Hostile {
    const char* what;
    std::string input;
    std::string err;
};

TEST(ConvGeoJson, HostileDocumentsGiveAnErrorNeverACrash) {
    // A build without simdjson (the cross builds) writes GeoJSON but reads none.
    if (!kestrin::geojson::GeoJsonReader::available()) GTEST_SKIP() << "built without simdjson";
    // This prefix is 30 bytes long and the offsets in the messages count from 0. Any change to it
    // moves the expected offsets of the cases built on it.
    const std::string point = "{\"type\":\"Point\",\"coordinates\":";
    // How the offsets arise: the object is level 1 and the first bracket, at byte 30, is level 2,
    // so level 65 opens at byte 93. The unclosed document is 30 + 17 bytes long and fails at its
    // end, 47. The huge number starts just after its bracket, at 31. The unclosed string has 41
    // bytes before its 20 MiB of letters, and fails at the end of the input.
    const std::vector<Hostile> cases = {
        {"deep nesting", point + std::string(100000, '[') + std::string(100000, ']') + "}",
         "kestrin-conv: -: GeoJSON illisible : plus de 64 niveaux d'imbrication, a l'octet 93\n"},
        {"unclosed", point + "[6.8652, 45.8326]",
         "kestrin-conv: -: GeoJSON illisible : crochets, accolades, virgules ou deux-points mal places, a l'octet "
         "47\n"},
        {"a huge number", point + "[1" + std::string(400, '0') + ", 45]}",
         "kestrin-conv: -: GeoJSON illisible : nombre invalide ou hors des doubles, a l'octet 31\n"},
        {"invalid UTF-8", "{\"type\":\"Point\",\"n\":\"caf\xe9\",\"coordinates\":[1,2]}",
         "kestrin-conv: -: GeoJSON illisible : octets hors UTF-8, a l'octet 24\n"},
        {"a huge string, unclosed", point + "[1,2],\"s\":\"" + std::string(20 << 20, 'a'),
         "kestrin-conv: -: GeoJSON illisible : chaine non fermee, a l'octet " + std::to_string(20 * (1 << 20) + 41) +
             "\n"},
        {"JSON but no GeoJSON", "{\"type\":\"Topology\"}",
         "kestrin-conv: -: JSON sans type GeoJSON (FeatureCollection, Feature ou une geometrie)\n"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = conv({"--geojson"}, c.input);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, 2);
        // The collection is closed even when the document cannot be read, so what follows in a
        // pipe still gets valid JSON. The failure shows in the status and in the message.
        EXPECT_EQ(run.out, head + tail);
        EXPECT_EQ(run.err, c.err);
    }
}

// GDAL and Python read the collection as what it is; skipped where GDAL is
// not installed (.ci/run installs it).
TEST(ConvGeoJson, GdalAndPythonReadIt) {
#if defined(KESTRIN_EMULATOR) || defined(_WIN32)
    // GTEST_SKIP returns from the test, so nothing below runs in such a build, though it is still
    // compiled.
    GTEST_SKIP() << "the host's GDAL and Python do not run beside a cross build";
#endif
    // "non" is refused, which leaves two features, the count that Python and ogrinfo must find.
    // The two points lie in opposite hemispheres.
    const ProgramRun points = conv({"--geojson"}, "45.8326 6.8652 Mont Blanc\n-33.9249 18.4241\nnon\n");
    // One digit each way makes cells of 10 km, named 32TLR37 and 34HBH64 below.
    const ProgramRun cells = conv({"--geojson", "--contour", "-p", "1"}, "45.8326 6.8652\n-33.9249 18.4241\n");
    const std::string points_file = temporary_file(points.out, ".geojson");
    const std::string cells_file = temporary_file(cells.out, ".geojson");
    const char* python = "/usr/bin/python3";
    if (installed(python)) {
        // Valid JSON, and every ring closed and counter-clockwise.
        const std::string check =
            "import json,sys\n"
            "for name, n in ((sys.argv[1], 2), (sys.argv[2], 2)):\n"
            "  fc = json.load(open(name))\n"
            "  assert fc['type'] == 'FeatureCollection' and len(fc['features']) == n\n"
            "  for f in fc['features']:\n"
            "    g = f['geometry']\n"
            "    if g['type'] == 'Polygon':\n"
            "      r = g['coordinates'][0]\n"
            "      assert r[0] == r[-1]\n"
            "      a = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(r, r[1:]))\n"
            "      assert a > 0, a\n"
            "print('ok')\n";
        // "ok" is printed only if no assert failed, so this one comparison covers them all. In the
        // script, a is twice the signed area of the ring by the shoelace formula, positive when
        // the ring runs counter-clockwise.
        const ProgramRun run = run_program(python, {"-c", check, points_file, cells_file}, "");
        EXPECT_EQ(run.out, "ok\n") << run.err;
        // GeoPandas, where Debian's Python has it: the fields' types as written.
        const std::string frames =
            "import sys\n"
            "try:\n"
            "  import geopandas\n"
            "except ImportError:\n"
            "  print('no geopandas'); sys.exit()\n"
            "p = geopandas.read_file(sys.argv[1])\n"
            "c = geopandas.read_file(sys.argv[2])\n"
            "print(len(p), p.geometry.geom_type.tolist(), p['est'].dtype, p['mgrs'].tolist())\n"
            "print(len(c), c.geometry.geom_type.tolist(), c['mgrs'].tolist())\n";
        const ProgramRun pandas = run_program(python, {"-c", frames, points_file, cells_file}, "");
        // The script prints this line and leaves when the module is absent, so a machine without
        // GeoPandas passes over the comparison instead of failing it. int64 shows that est was
        // written as a JSON integer and not as a string.
        if (pandas.out != "no geopandas\n") {
            EXPECT_EQ(pandas.out,
                      "2 ['Point', 'Point'] int64 ['32TLR3420077664', '34HBH6188143182']\n"
                      "2 ['Polygon', 'Polygon'] ['32TLR37', '34HBH64']\n")
                << pandas.err;
        }
    }
    const char* ogrinfo = "/usr/bin/ogrinfo";
    if (!installed(ogrinfo)) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    // -so asks for the summary alone: the geometry type, the number of features and the fields
    // with the types GDAL worked out from the values.
    const ProgramRun summary = run_program(ogrinfo, {"-ro", "-al", "-so", points_file}, "");
    EXPECT_EQ(summary.exit_status, 0) << summary.err;
    EXPECT_NE(summary.out.find("Geometry: Point"), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("Feature Count: 2"), std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("mgrs: String"), std::string::npos) << summary.out;
    // A search within the text, so it would also accept Integer64.
    EXPECT_NE(summary.out.find("est: Integer"), std::string::npos) << summary.out;
    // Without -so this time, because the coordinates are printed only with the features
    // themselves.
    const ProgramRun polygons = run_program(ogrinfo, {"-ro", "-al", cells_file}, "");
    EXPECT_EQ(polygons.exit_status, 0) << polygons.err;
    EXPECT_NE(polygons.out.find("Geometry: Polygon"), std::string::npos) << polygons.out;
    // Only the start is matched, which leaves GDAL free in how many digits it prints. 6.8 is the
    // longitude, so this also checks the order of the coordinates.
    EXPECT_NE(polygons.out.find("POLYGON ((6.8"), std::string::npos) << polygons.out;
    unlink(points_file.c_str());
    unlink(cells_file.c_str());
}

}  // namespace
