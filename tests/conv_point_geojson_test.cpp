// GPX and KML files with --geojson, end to end on the built kestrin-conv:
// one FeatureCollection of their points (every byte of both streams and the
// exit status), read back by kestrin-conv's GeoJSON reader, and by GDAL
// and Python. The references are those of the same files' tables
// (conv_point_files_test.cpp), GeoConvert's.
#if KESTRIN_FILES && !defined(_WIN32)
#include "kestrin/geojson.hpp"
#include "support/run_program.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::ProgramRun;
using testing_support::run_program;
using testing_support::RunOptions;

// Each test runs the built converter as a separate program through conv and compares what it
// wrote, as text, with a collection put together here. The expected text follows one layout: head,
// then one feature per line with a comma after each but the last, then tail. Most tests loop over
// a table of cases. The round-trip test pipes the output of one run into the next, so a fault in
// writing and a fault in reading both show there. Tests that feed GeoJSON back in first ask
// GeoJsonReader::available(), because a build without it can only write the format.
ProgramRun conv(const std::vector<std::string>& args, const std::string& input, RunOptions options = {}) {
    return run_program(KESTRIN_CONV_BINARY, args, input, options);
}

// The two adjacent literals are joined at compile time, so KESTRIN_TEST_DATA has to be a macro
// that expands to a string literal.
std::string data_path(const std::string& name) { return std::string(KESTRIN_TEST_DATA "/") + name; }

// Writes the contents to a new file under /tmp and returns its path; the file outlives the call,
// and removing it is up to the caller. The checks are EXPECT and not ASSERT because a fatal
// assertion returns nothing, which a function returning a string cannot do.
std::string temporary_file(const std::string& contents, const char* suffix) {
    // A writable array, since mkstemp replaces the six X in place. They must be the last
    // characters of the template, which is why the suffix is only added afterwards by a rename.
    char name[] = "/tmp/kestrin-point-geojson-test-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    // A short write fails here as well as an error. The cast brings the unsigned size to the
    // signed type that write returns.
    EXPECT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    close(fd);
    std::string named = std::string(name) + suffix;
    EXPECT_EQ(std::rename(name, named.c_str()), 0);
    return named;
}

bool installed(const char* path) {
    // The keyword struct is needed: the function stat hides the type of the same name.
    struct stat st {};
    return stat(path, &st) == 0;
}

// A final line feed ends the last line and opens no empty one, so "a\nb\n" gives two lines. The
// count of features and the use of back() for the tail in the walk's test rest on this.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

// The line feed belongs to head, so the first feature starts on the second line of the output.
const std::string head = "{\"type\":\"FeatureCollection\",\"features\":[\n";
// Nothing precedes the bracket here: the line feed after the last feature is added by each
// expected text. A collection without features is then exactly head + tail.
const std::string tail = "]}\n";

// Both arguments go in as raw JSON, without escaping, so the caller writes quotes inside a value
// as \\\" in the source. Coordinates are longitude first, as GeoJSON has them. No comma or line
// feed is added after the feature.
std::string point_feature(const std::string& coordinates, const std::string& properties) {
    return "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[" + coordinates +
           "]},\"properties\":{" + properties + "}}";
}

// The walk's placemarks: their names, altitudes and the references their
// table gives (--csv -m).
std::string kml_feature(const std::string& coordinates, const std::string& name, const std::string& altitude,
                        const std::string& mgrs) {
    // The altitude is placed without quotes and must be a JSON number or null; the name is quoted
    // but not escaped, so it may not hold a double quote or a backslash as it is.
    return point_feature(coordinates, "\"type\":\"repere\",\"trace\":null,\"segment\":null,\"nom\":\"" + name +
                                          "\",\"altitude\":" + altitude + ",\"heure\":null,\"mgrs\":\"" + mgrs + "\"");
}

// Filled by position in the tables below, so the order of the fields matters. The status is 1 when
// some point did not convert and the rest did, 0 when the run had no error.
struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
    int status;
};

TEST(ConvPointGeoJson, GpxAndKmlGiveOneFeatureCollectionOfTheirPoints) {
    const std::string gpx =
        "\xEF\xBB\xBF<gpx>\n<wpt lat=\"85\" lon=\"6.8652\"/>\n"
        "<wpt lat=\"45.8326\" lon=\"6.8652\"><ele>+4805</ele><name>Le \"Toit\"</name></wpt>\n"
        "<rte><name>R</name><rtept lat=\"-33.9249\" lon=\"18.4241\"/></rte>"
        "<trk><name>T</name><trkseg/><trkseg><trkpt lat=\"45.8326\" lon=\"6.8652\"><ele>4805.0</ele><time>t</time>"
        "</trkpt></trkseg></trk></gpx>\n";
    // The two points that convert share one position, so one reference serves both.
    const std::string reference = "\"mgrs\":\"32TLR3420077664\"";
    // In the first case +4805 comes out as a string, because a JSON number cannot start with a
    // plus, while 4805.0 stays a number with its digits. The empty <trkseg/> still counts, which
    // makes the track point's segment 2. In the -w case the eastings lose the leading zero that
    // lines have, as JSON allows none, and the distortion follows from k: 0.999937959 - 1 is
    // -62.041 millionths, or -62.041 mm per km.
    const std::vector<Case> cases = {
        {"each point's columns, then its results; no mark; a point in error has none",
         {"--geojson", "-z", "32", "-m"},
         gpx,
         head +
             point_feature("6.8652,45.8326",
                           "\"type\":\"point de passage\",\"trace\":null,\"segment\":null,\"nom\":\"Le \\\"Toit\\\"\","
                           "\"altitude\":\"+4805\",\"heure\":null," +
                               reference) +
             ",\n" +
             point_feature("6.8652,45.8326",
                           "\"type\":\"point de trace\",\"trace\":\"T\",\"segment\":2,\"nom\":null,"
                           "\"altitude\":4805.0,\"heure\":\"t\"," +
                               reference) +
             "\n" + tail,
         "kestrin-conv: -:2:1: calotte polaire (UPS) : pas de zone UTM imposee (--zone)\n"
         "kestrin-conv: -:4:20: position hors de la grille MGRS\n",
         1},
        {"the walk's placemarks, their MGRS references",
         {"--geojson", "-m", data_path("alpes.kml")},
         "",
         head +
             kml_feature("6.720311,45.382214", "Pralognan-la-Vanoise, parking du Barioz", "1418", "32TLR2152427938") +
             ",\n" + kml_feature("6.755984,45.397102", "Refuge de la Vallée & col", "2554", "32TLR2436329514") + ",\n" +
             kml_feature("6.781377,45.40476", "Col de la Vanoise", "2517", "32TLR2637430310") + ",\n" +
             kml_feature("6.771203,45.399917", "Lac des Vaches (passage à gué)", "2318", "32TLR2556329794") + ",\n" +
             kml_feature("6.794501,45.412038", "Pointe de la Réchasse", "3212", "32TLR2742331090") + "\n" + tail,
         "",
         0},
        {"-w writes longitude first and changes nothing of lat and lon; -k, -c as for lines",
         {"--geojson", "-w", "-k", "-c"},
         "<gpx><wpt lat=\"45.8326\" lon=\"6.8652\"/></gpx>",
         head +
             point_feature("6.8652,45.8326",
                           "\"type\":\"point de passage\",\"trace\":null,\"segment\":null,\"nom\":null,"
                           "\"altitude\":null,\"heure\":null,\"longitude\":6.865200000,\"latitude\":45.832600000,"
                           "\"zone\":\"32T\",\"est\":334201,\"nord\":5077665,\"mgrs\":\"32TLR3420077664\","
                           "\"k\":0.999937959,\"distorsion_mm_km\":-62.041,\"convergence_degres\":-1.531654770") +
             "\n" + tail,
         "",
         0},
        {"a GPX without points",
         {"--geojson"},
         "<gpx><metadata><name>rien</name></metadata></gpx>\n",
         head + tail,
         "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = conv(c.args, c.input);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, c.status);
    }
}

// The walk's GPX: one feature for each of its 189 points, UTM, MGRS or the
// cell's outline, as lines have them.
TEST(ConvPointGeoJson, TheWalksGpxInEachForm) {
    // An empty last means that the last feature is not compared; args must hold at least one
    // option, since args[0] names the form in a failure message.
    struct Form {
        std::vector<std::string> args;
        std::string first;  // the first waypoint's feature
        std::string last;   // the last track point's
    };
    // Ends with a comma, so that the result columns of each form can be appended directly.
    const std::string waypoint =
        "\"type\":\"point de passage\",\"trace\":null,\"segment\":null,\"nom\":\"Pralognan-la-Vanoise, parking du "
        "Barioz\",\"altitude\":1418,\"heure\":null,";
    const std::string track_point =
        "\"type\":\"point de trace\",\"trace\":\"Vanoise 14/07 & retour\",\"segment\":3,\"nom\":null,"
        "\"altitude\":2519.5,\"heure\":\"2024-07-14T08:11:45Z\",";
    // With --contour the geometry is the cell, so the point itself moves to the latitude and
    // longitude properties. Two digits per axis keep the kilometres: 321525 and 5027939 give 21
    // and 27, hence 32TLR2127. The ring repeats its first vertex as its fifth, as a closed GeoJSON
    // ring must.
    const std::vector<Form> forms = {
        {{"-m"},
         point_feature("6.720311,45.382214", waypoint + "\"mgrs\":\"32TLR2152427938\""),
         point_feature("6.7810743,45.404083", track_point + "\"mgrs\":\"32TLR2634830235\"")},
        {{"-u"},
         point_feature("6.720311,45.382214", waypoint + "\"zone\":\"32T\",\"est\":321525,\"nord\":5027939"),
         point_feature("6.7810743,45.404083", track_point + "\"zone\":\"32T\",\"est\":326349,\"nord\":5030235")},
        {{"--contour", "-p", "2"},
         "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[6.714,45.3736],[6.7267,45.3739],"
         "[6.7264,45.3829],[6.7136,45.3826],[6.714,45.3736]]]},\"properties\":{" +
             waypoint +
             "\"latitude\":45.382214000,\"longitude\":6.720311000,\"zone\":\"32T\",\"est\":321525,"
             "\"nord\":5027939,\"mgrs\":\"32TLR2127\"}}",
         {}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.args[0]);
        std::vector<std::string> args = {"--geojson"};
        args.insert(args.end(), form.args.begin(), form.args.end());
        args.push_back(data_path("alpes.gpx"));
        const ProgramRun run = conv(args, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0);
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_EQ(lines.size(), 1U + 189 + 1);
        EXPECT_EQ(lines.front() + "\n", head);
        EXPECT_EQ(lines[1], form.first + ",");
        if (!form.last.empty()) {
            EXPECT_EQ(lines[189], form.last);
        }
        EXPECT_EQ(lines.back() + "\n", tail);
    }
}

// What --geojson writes of the walk reads back as the same points, with the
// same results: its reader writes numbers in their shortest form (1418.0
// becomes 1418), nothing else changes; the references are the table's.
TEST(ConvPointGeoJson, ReadsBackAsTheSamePointsAndResults) {
    // A build without simdjson (the cross builds) writes GeoJSON but reads none.
    if (!kestrin::geojson::GeoJsonReader::available()) GTEST_SKIP() << "built without simdjson";
    // The comma after the zero makes the pattern match whole altitudes only: 1418.0 becomes 1418,
    // while 2519.5 is left as it is.
    const std::regex whole_altitude("\"altitude\":([0-9]+)\\.0,");
    for (const std::string name : {"alpes.gpx", "alpes.kml"}) {
        for (const std::string form : {"-m", "-u"}) {
            SCOPED_TRACE(std::string(name).append(" ").append(form));
            const ProgramRun once = conv({"--geojson", form, data_path(name)}, "");
            // Fatal, since this run's output is the next one's input. The second run gets it on
            // standard input with no file name, so the format has to be known from the content.
            ASSERT_EQ(once.exit_status, 0);
            const ProgramRun back = conv({"--geojson", form}, once.out);
            EXPECT_EQ(back.err, "");
            EXPECT_EQ(back.exit_status, 0);
            EXPECT_EQ(back.out, std::regex_replace(once.out, whole_altitude, "\"altitude\":$1,"));
        }
        // Each point's MGRS reference, read back, is its table row's last field.
        const ProgramRun table = conv({"--csv", "-m", data_path(name)}, "");
        // The inner run is given no -m, so the collection it writes is the default one, and the
        // outer run is the one asked for the MGRS column.
        const ProgramRun from_geojson = conv({"--csv", "-m"}, conv({"--geojson", data_path(name)}, "").out);
        const std::vector<std::string> rows = lines_of(table.out);
        const std::vector<std::string> read = lines_of(from_geojson.out);
        ASSERT_EQ(read.size(), rows.size());
        // Starts at 1 to pass over the header that each table has.
        for (std::size_t k = 1; k < rows.size(); ++k) {
            // The columns stand in a different order in the two tables: for GeoJSON input the
            // reference comes first, for GPX and KML it comes last. The last comma is searched
            // from the end because a name may hold one, as "Pralognan-la-Vanoise, parking du
            // Barioz" does.
            EXPECT_EQ(read[k].substr(0, read[k].find(',')), rows[k].substr(rows[k].rfind(',') + 1));
        }
    }
}

// GDAL and Python read the walk's collections as what they are; skipped
// where GDAL is not installed (.ci/run installs it).
TEST(ConvPointGeoJson, GdalAndPythonReadTheWalk) {
#if defined(KESTRIN_EMULATOR) || defined(_WIN32)
    // GTEST_SKIP returns from the test, so on such a build the rest is compiled but not run.
    GTEST_SKIP() << "the host's GDAL and Python do not run beside a cross build";
#endif
    const std::string points = temporary_file(conv({"--geojson", "-m", data_path("alpes.gpx")}, "").out, ".geojson");
    const std::string cells =
        temporary_file(conv({"--geojson", "--contour", data_path("alpes.kml")}, "").out, ".geojson");
    // A full path, because installed() looks at exactly the path it is given and does not search
    // PATH.
    const char* python = "/usr/bin/python3";
    if (installed(python)) {
        // With -c, sys.argv[0] is "-c" and the two files are argv[1] and argv[2]. Python's
        // dictionaries keep the order of the file, so the printed list checks the order of the
        // columns as well as their names. The types are sorted because a set has no fixed order;
        // the set of geometries has one member and needs no sorting.
        const std::string check =
            "import json,sys\n"
            "p = json.load(open(sys.argv[1]))\n"
            "c = json.load(open(sys.argv[2]))\n"
            "print(len(p['features']), list(p['features'][0]['properties']))\n"
            "print(sorted({f['properties']['type'] for f in p['features']}))\n"
            "print(len(c['features']), {f['geometry']['type'] for f in c['features']})\n";
        const ProgramRun run = run_program(python, {"-c", check, points, cells}, "");
        EXPECT_EQ(run.out,
                  "189 ['type', 'trace', 'segment', 'nom', 'altitude', 'heure', 'mgrs']\n"
                  "['point de passage', 'point de route', 'point de trace']\n"
                  "5 {'Polygon'}\n")
            << run.err;
    }
    const char* ogrinfo = "/usr/bin/ogrinfo";
    if (!installed(ogrinfo)) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    // Opened read-only (-ro), all layers (-al), summary without the features (-so).
    const ProgramRun summary = run_program(ogrinfo, {"-ro", "-al", "-so", points}, "");
    EXPECT_EQ(summary.exit_status, 0) << summary.err;
    // GDAL derives each field's type from the features' values: altitudes such as 1418 and 2519.5
    // together make a Real, and the nulls of points without a segment leave that field an Integer.
    // The space and parenthesis after the type keep "Integer (" from matching Integer64.
    for (const std::string line : {"Geometry: Point\n", "Feature Count: 189\n", "segment: Integer (",
                                   "altitude: Real (", "nom: String (", "mgrs: String ("}) {
        EXPECT_NE(summary.out.find(line), std::string::npos) << line << "\n" << summary.out;
    }
    const ProgramRun polygons = run_program(ogrinfo, {"-ro", "-al", "-so", cells}, "");
    EXPECT_EQ(polygons.exit_status, 0) << polygons.err;
    EXPECT_NE(polygons.out.find("Geometry: Polygon\n"), std::string::npos) << polygons.out;
    EXPECT_NE(polygons.out.find("Feature Count: 5\n"), std::string::npos) << polygons.out;
    unlink(points.c_str());
    unlink(cells.c_str());
}

// Lines, a table, a GPX and a GeoJSON file in one run: one collection with
// --geojson; with --csv and --tableur each kind of rows under its own
// header, written again when rows of another table came between; standard
// input among them, a GPX from a pipe.
TEST(ConvPointGeoJson, FilesOfEveryKindInOneRun) {
    const bool reads_geojson = kestrin::geojson::GeoJsonReader::available();
    const std::string lines = temporary_file("45.8326 6.8652 Sommet\n", ".txt");
    const std::string table = temporary_file("nom;lat;lon\nB;45,8326;6,8652\n", ".csv");
    const std::string gpx =
        temporary_file("<gpx><wpt lat=\"45.8326\" lon=\"6.8652\"><name>C</name></wpt></gpx>\n", ".gpx");
    const std::string geojson = temporary_file(
        "{\"type\":\"Feature\",\"properties\":{\"nom\":\"D\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[6.8652,"
        "45.8326]}}\n",
        ".json");
    const std::string piped =
        "<kml><Placemark><name>E</name><Point><coordinates>6.8652,45.8326</coordinates></Point>"
        "</Placemark></kml>\n";
    // The order is chosen for the headers: the KML on standard input follows a GPX and shares its
    // header, while the second GPX comes after the GeoJSON and the second text file after that
    // GPX, so both need theirs written again.
    const std::vector<std::string> files = {lines, table, gpx, "-", geojson, gpx, lines};
    const std::string mgrs = "32TLR3420077664";
    const std::string point = "6.8652,45.8326";
    const std::string gpx_feature =
        point_feature(point,
                      "\"type\":\"point de passage\",\"trace\":null,\"segment\":null,\"nom\":\"C\",\"altitude\":null,"
                      "\"heure\":null,\"mgrs\":\"" +
                          mgrs + "\"");
    const std::string lines_feature = point_feature(point, "\"texte\":\"Sommet\",\"mgrs\":\"" + mgrs + "\"");
    // The semicolon table keeps its own delimiter and decimal commas even under --csv, and its lat
    // and lon stay strings in GeoJSON, since 45,8326 is no JSON number. Rows from GPX and KML
    // follow the option instead: 45.832600000 with --csv, 45,832600000 with --tableur.
    std::vector<Case> cases = {
        {"--geojson: one collection",
         {"--geojson", "-m"},
         piped,
         head + lines_feature + ",\n" +
             point_feature(point, "\"nom\":\"B\",\"lat\":\"45,8326\",\"lon\":\"6,8652\",\"mgrs\":\"" + mgrs + "\"") +
             ",\n" + gpx_feature + ",\n" +
             point_feature(point,
                           "\"type\":\"repere\",\"trace\":null,\"segment\":null,\"nom\":\"E\","
                           "\"altitude\":null,\"heure\":null,\"mgrs\":\"" +
                               mgrs + "\"") +
             ",\n" + point_feature(point, "\"nom\":\"D\",\"mgrs\":\"" + mgrs + "\"") + ",\n" + gpx_feature + ",\n" +
             lines_feature + "\n" + tail,
         "",
         0},
        {"--csv: each table its header",
         {"--csv", "-m"},
         piped,
         "mgrs,texte\n" + mgrs + ",Sommet\nnom;lat;lon;mgrs\nB;45,8326;6,8652;" + mgrs +
             "\ntype,trace,segment,nom,altitude,heure,latitude,longitude,mgrs\n"
             "point de passage,,,C,,,45.832600000,6.865200000," +
             mgrs + "\nrepere,,,E,,,45.832600000,6.865200000," + mgrs + "\nmgrs,nom\n" + mgrs +
             ",D\ntype,trace,segment,nom,altitude,heure,latitude,longitude,mgrs\n"
             "point de passage,,,C,,,45.832600000,6.865200000," +
             mgrs + "\nmgrs,texte\n" + mgrs + ",Sommet\n",
         "",
         0},
        {"--tableur: the same",
         {"--tableur", "-m"},
         piped,
         "mgrs;texte\n" + mgrs + ";Sommet\nnom;lat;lon;mgrs\nB;45,8326;6,8652;" + mgrs +
             "\ntype;trace;segment;nom;altitude;heure;latitude;longitude;mgrs\n"
             "point de passage;;;C;;;45,832600000;6,865200000;" +
             mgrs + "\nrepere;;;E;;;45,832600000;6,865200000;" + mgrs + "\nmgrs;nom\n" + mgrs +
             ";D\ntype;trace;segment;nom;altitude;heure;latitude;longitude;mgrs\n"
             "point de passage;;;C;;;45,832600000;6,865200000;" +
             mgrs + "\nmgrs;texte\n" + mgrs + ";Sommet\n",
         "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three cases name the GeoJSON file, so none can run without the reader. The run after
        // the loop leaves that file out and is checked on every build.
        if (!reads_geojson) continue;  // a build without simdjson refuses the GeoJSON file
        std::vector<std::string> args = c.args;
        args.insert(args.end(), files.begin(), files.end());
        const ProgramRun run = conv(args, c.input);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, c.status);
    }
    // Two GPX files in a row share one header, as lines do.
    const ProgramRun two = conv({"--csv", "-m", gpx, gpx, lines, lines}, "");
    // Four rows under two headers: a header is written when the kind of rows changes, not when a
    // new file starts.
    EXPECT_EQ(two.out,
              "type,trace,segment,nom,altitude,heure,latitude,longitude,mgrs\n"
              "point de passage,,,C,,,45.832600000,6.865200000," +
                  mgrs + "\npoint de passage,,,C,,,45.832600000,6.865200000," + mgrs + "\nmgrs,texte\n" + mgrs +
                  ",Sommet\n" + mgrs + ",Sommet\n");
    for (const std::string& name : {lines, table, gpx, geojson}) unlink(name.c_str());
}

// A GPX, a KML or a GeoJSON document whose first bytes come alone on a
// pipe, the rest later: read as what it is all the same.
TEST(ConvPointGeoJson, FirstBytesThatComeSlowly) {
    // The mark at the start takes three bytes, so a first piece of 1 or 2 bytes ends inside it, 4
    // bytes end just after the first <, and 10 end within the XML declaration. The root element,
    // which tells GPX from KML, comes later in each case.
    const std::string gpx =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->\n<gpx><wpt lat=\"45.8326\" lon=\"6.8652\"/></gpx>\n";
    const std::string kml =
        "<kml><Placemark><Point><coordinates>6.8652,45.8326</coordinates></Point></Placemark></kml>";
    // The first byte is a blank that tells nothing of the format; the brace is only the third
    // byte.
    const std::string geojson = " \n{\"type\":\"Point\",\"coordinates\":[6.8652,45.8326]}";
    const std::string gpx_feature =
        point_feature("6.8652,45.8326",
                      "\"type\":\"point de passage\",\"trace\":null,\"segment\":null,\"nom\":null,"
                      "\"altitude\":null,\"heure\":null,\"mgrs\":\"32TLR3420077664\"");
    struct Slow {
        std::string input;
        std::size_t first;  // the bytes that come at once
        std::string out;
    };
    std::vector<Slow> cases = {
        {gpx, 1, head + gpx_feature + "\n" + tail},
        {gpx, 2, head + gpx_feature + "\n" + tail},
        {gpx, 4, head + gpx_feature + "\n" + tail},
        {gpx, 10, head + gpx_feature + "\n" + tail},
        {kml, 1,
         head +
             point_feature("6.8652,45.8326",
                           "\"type\":\"repere\",\"trace\":null,\"segment\":null,"
                           "\"nom\":null,\"altitude\":null,\"heure\":null,"
                           "\"mgrs\":\"32TLR3420077664\"") +
             "\n" + tail},
    };
    // Added to the table only where GeoJSON can be read; the XML cases run on every build.
    if (kestrin::geojson::GeoJsonReader::available()) {
        cases.push_back(
            {geojson, 1, head + point_feature("6.8652,45.8326", "\"mgrs\":\"32TLR3420077664\"") + "\n" + tail});
    }
    for (const Slow& c : cases) {
        SCOPED_TRACE(c.input.substr(0, c.first));
        RunOptions options;
        // The first c.first bytes are sent, then the rest after a pause of 150 ms, so that the
        // program's first read can return with that piece alone.
        options.delay_after = c.first;
        options.input_delay = std::chrono::milliseconds(150);
        const ProgramRun run = conv({"--geojson", "-m"}, c.input, options);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0);
    }
}

// A GeoJSON position's third number and a property named altitude (as the
// collection of a GPX has it): one altitude, never the name twice; the
// position's where it has one, else the property's.
TEST(ConvPointGeoJson, OneAltitudeOfAPositionAndAProperty) {
    if (!kestrin::geojson::GeoJsonReader::available()) GTEST_SKIP() << "built without simdjson";
    // The first feature has both altitudes, 4808 in the position and 5 as a property; the second
    // has only the property, 7.5.
    const std::string in =
        "{\"type\":\"FeatureCollection\",\"features\":["
        "{\"type\":\"Feature\",\"properties\":{\"altitude\":5,\"nom\":\"x\"},"
        "\"geometry\":{\"type\":\"Point\",\"coordinates\":[6.8652,45.8326,4808]}},"
        "{\"type\":\"Feature\",\"properties\":{\"altitude\":7.5,\"nom\":\"y\"},"
        "\"geometry\":{\"type\":\"Point\",\"coordinates\":[6.8652,45.8326]}}]}\n";
    const std::string mgrs = "32TLR3420077664";
    // The 4808 of the position replaces the 5, in the property's place before nom, and the written
    // coordinates keep two numbers. The same single column shows in each layout, with 7,5 in the
    // spreadsheet form.
    const std::vector<Case> cases = {
        {"--geojson",
         {"--geojson", "-m"},
         in,
         head + point_feature("6.8652,45.8326", "\"altitude\":4808,\"nom\":\"x\",\"mgrs\":\"" + mgrs + "\"") + ",\n" +
             point_feature("6.8652,45.8326", "\"altitude\":7.5,\"nom\":\"y\",\"mgrs\":\"" + mgrs + "\"") + "\n" + tail,
         "",
         0},
        {"--csv", {"--csv", "-m"}, in, "mgrs,altitude,nom\n" + mgrs + ",4808,x\n" + mgrs + ",7.5,y\n", "", 0},
        {"--tableur", {"--tableur", "-m"}, in, "mgrs;altitude;nom\n" + mgrs + ";4808;x\n" + mgrs + ";7,5;y\n", "", 0},
        {"lines", {"-m"}, in, mgrs + " 4808 x\n" + mgrs + " 7.5 y\n", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = conv(c.args, c.input);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exit_status, c.status);
    }
}

}  // namespace
#endif
