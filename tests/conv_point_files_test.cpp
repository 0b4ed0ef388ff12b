// GPX and KML through the built kestrin-conv, end to end: exact bytes of
// both streams and the exit status. The references are GeoConvert's
// (GeographicLib) for the same positions, as in conv_program_test.cpp.
#if KESTRIN_FILES && !defined(_WIN32)
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing_support::Input;
using testing_support::ProgramRun;
using testing_support::run_program;
using testing_support::RunOptions;

// Runs the built program with `args` and `input`, and returns both output streams and the exit
// status together. No test here passes a file name among `args`, so the messages they expect name
// the input "-", as in "-:3:1:".
ProgramRun conv(const std::vector<std::string>& args, const std::string& input, RunOptions options = {}) {
    return run_program(KESTRIN_CONV_BINARY, args, input, options);
}

// Read in binary, so that line ends and the byte order mark reach the program as they are stored:
// the tests compare whole files byte for byte. A file that cannot be opened throws with its name,
// rather than giving an empty string that would be converted as if it were the data.
std::string data_file(const std::string& name) {
    std::ifstream file(std::string(KESTRIN_TEST_DATA "/") + name, std::ios::binary);
    if (!file) throw std::runtime_error("tests/data/" + name + " cannot be read");
    std::ostringstream s;
    s << file.rdbuf();
    return s.str();
}

// GeoConvert: 45.8326 6.8652 is 32n 334201 5077665, 32TLR3420077664;
// -33.9249 18.4241 is 34s 261882 6243182, 34HBH6188143182.
const std::string mont_blanc = "32T 0334201 5077665 32TLR3420077664";
// UTM figures are rounded to the metre, while an MGRS reference is cut down to the metre square
// that holds the point. So the last digits may differ by one: easting 0261882 beside 61881 here,
// and 0334201 and 5077665 beside 34200 and 77664 for Mont Blanc. These are not typing errors to be
// made equal.
const std::string cape_town = "34H 0261882 6243182 34HBH6188143182";

TEST(ConvPointFiles, GpxGetsEachReferenceInItsCmtEveryOtherByteKept) {
    // The points differ in what they already hold, which decides where the reference goes. With a
    // name and a sym, a new cmt goes between them, the order GPX sets for a point's children. An
    // empty element has to be opened first. Where a cmt is taken, a desc is added after it, and
    // where both are taken, the reference is joined to the desc's text with " - ".
    const std::string in =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
        "<!-- phone -->\n"
        "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "  <wpt lat=\"45.8326\" lon=\"6.8652\"><ele>4805</ele><name>Mont Blanc &amp; d\xC3\xB4me</name>"
        "<sym>Summit</sym></wpt>\n"
        "  <wpt lat='-33.9249' lon='18.4241'/>\n"
        "  <wpt lat=\"45.8326\" lon=\"6.8652\"><cmt>own</cmt><sym>x</sym></wpt>\n"
        "  <wpt lat=\"45.8326\" lon=\"6.8652\"><cmt>own</cmt><desc>text</desc></wpt>\n"
        "  <trk><name>T</name><trkseg><trkpt lat=\"-33.9249\" lon=\"18.4241\">\r\n"
        "  <time>2024-07-14T06:42:05Z</time></trkpt></trkseg></trk>\n"
        "</gpx>";
    // Besides the additions, the mark, the comment, the single quotes, the entity, the CR LF
    // inside the track point and the missing line end after </gpx> must all come through. The one
    // other change is the "/>" of the empty wpt, which becomes ">" with a closing tag.
    const std::string out =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
        "<!-- phone -->\n"
        "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "  <wpt lat=\"45.8326\" lon=\"6.8652\"><ele>4805</ele><name>Mont Blanc &amp; d\xC3\xB4me</name><cmt>" +
        mont_blanc +
        "</cmt><sym>Summit</sym></wpt>\n"
        "  <wpt lat='-33.9249' lon='18.4241'><cmt>" +
        cape_town +
        "</cmt></wpt>\n"
        "  <wpt lat=\"45.8326\" lon=\"6.8652\"><cmt>own</cmt><desc>" +
        mont_blanc +
        "</desc><sym>x</sym></wpt>\n"
        "  <wpt lat=\"45.8326\" lon=\"6.8652\"><cmt>own</cmt><desc>text - " +
        mont_blanc +
        "</desc></wpt>\n"
        "  <trk><name>T</name><trkseg><trkpt lat=\"-33.9249\" lon=\"18.4241\">\r\n"
        "  <time>2024-07-14T06:42:05Z</time><cmt>" +
        cape_town +
        "</cmt></trkpt></trkseg></trk>\n"
        "</gpx>";
    for (const Input kind : {Input::pipe, Input::file}) {
        RunOptions options;
        options.input = kind;
        const ProgramRun run = conv({}, in, options);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, 0);
    }
    // -m, -p as for lines: the MGRS reference alone, to 100 m.
    const ProgramRun mgrs = conv({"-m", "-p", "3"}, "<gpx><wpt lat=\"45.8326\" lon=\"6.8652\"/></gpx>\n");
    // Three digits are kept of each half, cut and not rounded: 34200 gives 342 and 77664 gives
    // 776, where rounding would give 777.
    EXPECT_EQ(mgrs.out, "<gpx><wpt lat=\"45.8326\" lon=\"6.8652\"><cmt>32TLR342776</cmt></wpt></gpx>\n");
    EXPECT_EQ(mgrs.exit_status, 0);
}

TEST(ConvPointFiles, KmlGetsEachReferenceInItsPlacemarksDescription) {
    // KML writes longitude before latitude, then an optional altitude, the reverse of the GPX
    // attributes' usual order. The three placemarks are one without a description, one with its
    // own, and a line, which has no single position to refer to and must come out untouched.
    const std::string in =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n"
        "<Placemark><name>A</name><styleUrl>#s</styleUrl><Point><coordinates> 6.8652,45.8326,4805 "
        "</coordinates></Point></Placemark>\n"
        "<Placemark><description>Cap</description><Point><coordinates>18.4241,-33.9249</coordinates></Point>"
        "</Placemark>\n"
        "<Placemark><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>\n"
        "</Document></kml>\n";
    const std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n"
        "<Placemark><name>A</name><description>" +
        mont_blanc +
        "</description><styleUrl>#s</styleUrl><Point><coordinates> 6.8652,45.8326,4805 "
        "</coordinates></Point></Placemark>\n"
        "<Placemark><description>Cap - " +
        cape_town +
        "</description><Point><coordinates>18.4241,-33.9249</coordinates></Point></Placemark>\n"
        "<Placemark><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>\n"
        "</Document></kml>\n";
    const ProgramRun run = conv({}, in);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
    const ProgramRun table = conv({"--csv", "-m"}, in);
    // The columns put latitude first again, and 4805 comes from the third coordinate. The
    // LineString gives no row, and -m leaves out the zone, est and nord columns.
    EXPECT_EQ(table.out,
              "type,trace,segment,nom,altitude,heure,latitude,longitude,mgrs\n"
              "repere,,,A,4805,,45.832600000,6.865200000,32TLR3420077664\n"
              "repere,,,,,,-33.924900000,18.424100000,34HBH6188143182\n");
    EXPECT_EQ(table.exit_status, 0);
}

TEST(ConvPointFiles, TableOfPointsAsASpreadsheetOpensIt) {
    // The name holds a quote, a semicolon and a comma, so that it needs quoting with either
    // separator. The empty <trkseg/> still counts as a segment, which is why the track point is
    // expected in segment 2.
    const std::string in =
        "<gpx version=\"1.0\"><wpt lat=\"45.8326\" lon=\"6.8652\"><ele>4805.5</ele>"
        "<name>Le \"Toit\"; l'Europe, enfin</name></wpt>"
        "<rte><name>R</name><rtept lat=\"-33.9249\" lon=\"18.4241\"/></rte>"
        "<trk><name>T</name><trkseg/><trkseg><trkpt lat=\"45.8326\" lon=\"6.8652\"><time>t</time></trkpt>"
        "</trkseg></trk></gpx>";
    const ProgramRun csv = conv({"--csv"}, in);
    EXPECT_EQ(csv.out,
              "type,trace,segment,nom,altitude,heure,latitude,longitude,zone,est,nord,mgrs\n"
              "point de passage,,,\"Le \"\"Toit\"\"; l'Europe, enfin\",4805.5,,45.832600000,6.865200000,32T,0334201,"
              "5077665,32TLR3420077664\n"
              "point de route,R,,,,,-33.924900000,18.424100000,34H,0261882,6243182,34HBH6188143182\n"
              "point de trace,T,2,,,t,45.832600000,6.865200000,32T,0334201,5077665,32TLR3420077664\n");
    EXPECT_EQ(csv.exit_status, 0);
    const ProgramRun sheet = conv({"--tableur", "-u"}, in);
    // With ';' as separator the decimal point becomes a comma, in the altitude copied from the
    // file too (4805.5 gives 4805,5), and such numbers need no quotes. -u leaves out the mgrs
    // column.
    EXPECT_EQ(sheet.out,
              "type;trace;segment;nom;altitude;heure;latitude;longitude;zone;est;nord\n"
              "point de passage;;;\"Le \"\"Toit\"\"; l'Europe, enfin\";4805,5;;45,832600000;6,865200000;32T;0334201;"
              "5077665\n"
              "point de route;R;;;;;-33,924900000;18,424100000;34H;0261882;6243182\n"
              "point de trace;T;2;;;t;45,832600000;6,865200000;32T;0334201;5077665\n");
    EXPECT_EQ(sheet.exit_status, 0);
    // A mark first, as a table read with one: the spreadsheet reads UTF-8.
    const ProgramRun marked = conv({"--tableur", "-m"}, "\xEF\xBB\xBF<gpx><wpt lat=\"45.8326\" lon=\"6.8652\"/></gpx>");
    EXPECT_EQ(marked.out,
              "\xEF\xBB\xBFtype;trace;segment;nom;altitude;heure;latitude;longitude;mgrs\n"
              "point de passage;;;;;;45,832600000;6,865200000;32TLR3420077664\n");
}

// A refused file: a message with its line and column, what came before
// the fault written, status 2.
TEST(ConvPointFiles, BadFilesSayWhereAndKeepThePointsBefore) {
    const std::string ok = "<gpx>\n<wpt lat=\"45.8326\" lon=\"6.8652\"/>\n";
    const std::string ok_out = "<gpx>\n<wpt lat=\"45.8326\" lon=\"6.8652\"><cmt>" + mont_blanc + "</cmt></wpt>\n";
    struct Case {
        std::string in;
        std::string err;
    };
    // Faults in a point's attributes are placed at its start tag, 3:1. Expat's own are placed
    // where it stopped: <wpt lat="1" lon="6"> takes 21 columns, so the mismatched name after "</"
    // is at 24, and with <name> in columns 22 to 27 the broken UTF-8 sequence is at 28.
    const std::vector<Case> cases = {
        {ok + "<wpt lat=\"91\" lon=\"6\"/></gpx>\n", "kestrin-conv: -:3:1: latitude hors de -90 .. 90 : 91\n"},
        {ok + "<wpt lon=\"6\"/></gpx>\n", "kestrin-conv: -:3:1: point sans latitude (attribut lat absent)\n"},
        {ok + "<wpt lat=\"45 N\" lon=\"6\"/></gpx>\n",
         "kestrin-conv: -:3:1: latitude illisible : \"45 N\" (degres decimaux attendus)\n"},
        {ok + "<wpt lat=\"1\" lon=\"6\"></trkpt></gpx>\n",
         "kestrin-conv: -:3:24: XML mal forme (expat : mismatched tag)\n"},
        {ok + "<wpt lat=\"1\" lon=\"2\"><name>\xC3\x28</name></wpt></gpx>\n",
         "kestrin-conv: -:3:28: XML mal forme (expat : not well-formed (invalid token))\n"},
        {ok, "kestrin-conv: -:3:1: XML mal forme (expat : no element found)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const ProgramRun run = conv({}, c.in);
        EXPECT_EQ(run.out, ok_out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exit_status, 2);
    }
}

// A point that does not convert: its message at its start tag's line and
// column, columns counted in characters as expat counts them (the byte
// order mark, a UTF-8 sequence, a tab: one each), a lone CR a line end;
// the other points converted, status 1.
TEST(ConvPointFiles, PointsThatDoNotConvertSayWhereInCharacters) {
    // The start tag is left open here because input and expected output end it differently: "/>"
    // going in, ">" and a cmt coming out.
    const std::string head = "\xEF\xBB\xBF<gpx>\r\n<wpt lat=\"45.8326\" lon=\"6.8652\"";
    const std::string tail =
        "\xC3\xA9\xE2\x82\xAC\t<wpt lat=\"89.9\" lon=\"6.5\"/>\r<wpt lat=\"-85\" lon=\"1\"/>\r\n</gpx>\r\n";
    const ProgramRun line = conv({"-z", "31"}, "45.8326 6.8652\n");
    const ProgramRun run = conv({"-z", "31"}, head + "/>" + tail);
    // The reference in the forced zone is taken from the same position converted as a line, less
    // its line end, so this checks that both forms of input agree.
    EXPECT_EQ(run.out, head + "><cmt>" + line.out.substr(0, line.out.size() - 1) + "</cmt></wpt>" + tail);
    EXPECT_EQ(run.err,
              "kestrin-conv: -:2:37: calotte polaire (UPS) : pas de zone UTM imposee (--zone)\n"
              "kestrin-conv: -:3:1: calotte polaire (UPS) : pas de zone UTM imposee (--zone)\n");
    EXPECT_EQ(run.exit_status, 1);
}

// Hostile files: an error, quickly and in bounded memory, never a crash.
TEST(ConvPointFiles, HostileFilesAreRefusedQuickly) {
    // Each entity holds ten of the one before, so &l9; would expand to a thousand million times
    // "ha". The refusal is expected at 2:15, the "[" that opens the declarations, before any
    // entity is read.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY l0 \"ha\">\n";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<gpx><wpt lat=\"1\" lon=\"1\"><name>&l9;</name></wpt></gpx>\n";
    std::string deep = "<gpx>";
    // <gpx> is level 1 and takes 5 columns, and 255 <e> of 3 columns reach level 256 at column
    // 770. The next one, at 771, is the first beyond the limit.
    for (int i = 0; i < 100000; ++i) deep += "<e>";
    // A single start tag of over 3 MiB against a limit of 1 MiB, reported where it begins, right
    // after <gpx>.
    const std::string huge = "<gpx><wpt lat=\"1\" lon=\"1\" x=\"" + std::string(3 << 20, 'a') + "\"/></gpx>";
    // The text starts at column 33, after 5 columns of <gpx>, 21 of the wpt tag and 6 of <name>.
    // The elements are never closed, so the length has to be refused ahead of the early end of the
    // file.
    const std::string long_name = "<gpx><wpt lat=\"1\" lon=\"1\"><name>" + std::string(5000, 'a') + "</name>";
    struct Case {
        std::string in;
        std::string err;
    };
    const std::vector<Case> cases = {
        {laughs, "kestrin-conv: -:2:15: declaration DOCTYPE refusee (ni DTD ni entites ne sont lues)\n"},
        {deep, "kestrin-conv: -:1:771: elements imbriques trop profondement (plus de 256 niveaux)\n"},
        {huge, "kestrin-conv: -:1:6: balise, attribut ou commentaire trop long (plus de 1048576 octets)\n"},
        {long_name, "kestrin-conv: -:1:33: texte trop long (plus de 4096 octets)\n"},
    };
    for (const Case& c : cases) {
        // The expected message labels the case, since an input here can be megabytes long.
        SCOPED_TRACE(c.err);
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun run = conv({}, c.in);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, 2);
    }
}

// Sniffed by content: a .gpx of lines is lines; XML of another root is
// lines too, as before.
TEST(ConvPointFiles, ContentNotNameDecides) {
    const ProgramRun lines = conv({}, "45.8326 6.8652\n");
    EXPECT_EQ(lines.out, mont_blanc + "\n");
    const ProgramRun other = conv({}, "<?xml version=\"1.0\"?><root/>\n");
    // The message is on standard output in the place of the line's answer, and the status is 1,
    // not the 2 of a refused file: this input went through as one bad line.
    EXPECT_EQ(other.out, "ERREUR : caractere non reconnu\n");
    EXPECT_EQ(other.exit_status, 1);
}

// Removes every <cmt>...</cmt> or <desc>...</desc> that holds a
// reference, and " - reference" endings: the additions, as written.
std::string without_additions(std::string text) {
    for (const std::string tag : {"cmt", "desc", "description"}) {
        // Matches an element only where its text begins with a reference in 32T, so a comment of
        // the file's own stays. It follows that this function suits files whose points all lie in
        // that zone and band.
        const std::string open = "<" + tag + ">32T ";
        for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
            const std::size_t end = text.find("</" + tag + ">", at);
            // The closing tag is its name and three more characters, "</" and ">": 6 for </cmt>.
            // The search then resumes at `at`, where the text after the erased element now stands.
            text.erase(at, end + tag.size() + 3 - at);
        }
    }
    // What is left are references joined to a text that was there before: "Cap - 32T
    // ...</description>" goes back to "Cap</description>".
    for (std::size_t at = text.find(" - 32T "); at != std::string::npos; at = text.find(" - 32T ", at)) {
        text.erase(at, text.find('<', at) - at);
    }
    return text;
}

// The walk's file: the output is the input with the additions alone, reads
// back as the same points, and each reference is the line's for the same
// digits.
TEST(ConvPointFiles, TheWalkReadsBackAsTheSamePoints) {
    for (const std::string name : {"alpes.gpx", "alpes.kml"}) {
        SCOPED_TRACE(name);
        const std::string in = data_file(name);
        const ProgramRun run = conv({}, in);
        ASSERT_EQ(run.exit_status, 0);
        EXPECT_EQ(without_additions(run.out), in);
        const ProgramRun before = conv({"--csv"}, in);
        const ProgramRun after = conv({"--csv"}, run.out);
        // The table has no column for cmt or desc, so the additions must not show in it: a
        // difference would mean that a point or its name was changed.
        EXPECT_EQ(after.out, before.out);
        EXPECT_EQ(after.exit_status, 0);
    }
    const std::string in = data_file("alpes.gpx");
    const ProgramRun table = conv({"--csv"}, in);
    // One header line and 189 points, so 190 line ends. A change to the points of alpes.gpx must
    // be followed here.
    EXPECT_EQ(std::count(table.out.begin(), table.out.end(), '\n'), 1 + 5 + 4 + 180);
    // A track point's cmt is the line's output for its attributes.
    const ProgramRun line = conv({}, "45.3822140 6.7214110\n");
    const ProgramRun out = conv({}, in);
    // The cmt goes right before </trkpt>, after the line end and indentation that already stood
    // there, so those stay between it and the time.
    EXPECT_NE(out.out.find("<time>2024-07-14T06:42:05Z</time>\n      <cmt>" + line.out.substr(0, line.out.size() - 1) +
                           "</cmt></trkpt>"),
              std::string::npos);
}

// A track longer than the program's read buffer: points cut across reads
// are spliced where they belong.
TEST(ConvPointFiles, LongTrackAcrossReads) {
    std::string in = "<gpx><trk><trkseg>\n";
    std::string expected = in;
    const ProgramRun line = conv({"-m"}, "45.8326 6.8652\n");
    for (int i = 0; i < 20000; ++i) {
        // The number in ele makes every point different and its length vary, so a reference put in
        // the wrong point, or a piece lost or repeated at a cut, shows in the comparison.
        const std::string point = "<trkpt lat=\"45.8326\" lon=\"6.8652\"><ele>" + std::to_string(i) + "</ele>";
        in += point + "</trkpt>\n";
        expected += point + "<cmt>" + line.out.substr(0, line.out.size() - 1) + "</cmt></trkpt>\n";
    }
    in += "</trkseg></trk></gpx>\n";
    expected += "</trkseg></trk></gpx>\n";
    // Guards the test's purpose: the input has to stay well above 786432 bytes, and its 20000
    // points come to over 1.1 million.
    ASSERT_GT(in.size(), 3U << 18);
    const ProgramRun run = conv({"-m"}, in);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exit_status, 0);
}

// A point read well that the forced zone cannot take: a message at its
// place, no reference, the rest read on; status 1.
TEST(ConvPointFiles, PointThatDoesNotConvertIsSaidAndTheRestGoesOn) {
    // Latitude 85 is beyond the 84 degrees north where UTM ends, so zone 32 cannot be forced on
    // it, while the second point is in zone 32 anyway.
    const std::string in = "<gpx>\n<wpt lat=\"85\" lon=\"6.8652\"/>\n<wpt lat=\"45.8326\" lon=\"6.8652\"/>\n</gpx>\n";
    const ProgramRun run = conv({"-z", "32", "-m"}, in);
    EXPECT_EQ(run.out,
              "<gpx>\n<wpt lat=\"85\" lon=\"6.8652\"/>\n<wpt lat=\"45.8326\" lon=\"6.8652\"><cmt>32TLR3420077664</cmt>"
              "</wpt>\n</gpx>\n");
    const std::string reason = "calotte polaire (UPS) : pas de zone UTM imposee (--zone)";
    EXPECT_EQ(run.err, "kestrin-conv: -:2:1: " + reason + "\n");
    EXPECT_EQ(run.exit_status, 1);
    const ProgramRun table = conv({"-z", "32", "-m", "--csv"}, in);
    // The reason stands in the latitude column, after the five empty fields from trace to heure,
    // and the row ends there without longitude or mgrs. A reader of the table must expect such
    // short rows.
    EXPECT_EQ(table.out,
              "type,trace,segment,nom,altitude,heure,latitude,longitude,mgrs\n"
              "point de passage,,,,,,ERREUR : " +
                  reason +
                  "\n"
                  "point de passage,,,,,,45.832600000,6.865200000,32TLR3420077664\n");
    EXPECT_EQ(table.exit_status, 1);
}

}  // namespace
#endif
