// kestrin-conv on delimited files as spreadsheets and GIS tools export
// them: the run on a memory platform, whatever cut the reads make, every
// byte of both streams and the status; and the record scanner and the
// header rules on their own. The references are GeoConvert's (see
// conv_run_test.cpp) or the program's own plain-line answers for the same
// coordinates: a table row must convert exactly as the line does.

#include "conv/options.hpp"
#include "conv/run.hpp"
#include "conv/table.hpp"
#include "support/memory_platform.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testing_support::MemoryPlatform;

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

// The run on `input` as standard input, cut into reads of every size in
// `chunks` in turn; every cut must give the same bytes.
Outcome run_cut(std::string_view input, const conv::Options& options = {}, std::vector<std::size_t> chunks = {}) {
    MemoryPlatform platform(input, {.chunk_sizes = std::move(chunks)});
    const int status = conv::run(options, {}, platform);
    return {platform.output(), platform.error(), status};
}

Outcome run_all_cuts(std::string_view input, const conv::Options& options = {}) {
    Outcome whole = run_cut(input, options);
    for (const std::vector<std::size_t>& cut : std::vector<std::vector<std::size_t>>{{1}, {2}, {3, 1}, {7}, {64}}) {
        const Outcome r = run_cut(input, options, cut);
        EXPECT_EQ(r.out, whole.out) << "reads of " << cut[0];
        EXPECT_EQ(r.err, whole.err) << "reads of " << cut[0];
        EXPECT_EQ(r.status, whole.status);
    }
    return whole;
}

// Mont Blanc and the Cape of Good Hope, as GeoConvert gives them.
const std::string mont_blanc_sheet = "32T;0334201;5077665;32TLR3420077664";
const std::string cape_town_sheet = "34H;0261882;6243182;34HBH6188143182";
const std::string mont_blanc_csv = "32T,0334201,5077665,32TLR3420077664";

// Tables as they come: each keeps its rows byte for byte and gains the
// result columns, in its delimiter, quoting and decimal separator. Each
// of these files once gave error lines (the header, the BOM, the quotes,
// the name column, the trailing delimiter).
TEST(ConvTable, FilesAsTheyCome) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"semicolons, a name column, the decimal comma",
         "Nom;Latitude;Longitude\nMont Blanc;45,8326;6,8652\nLe Cap;-33,9249;18,4241\n",
         "Nom;Latitude;Longitude;zone;est;nord;mgrs\nMont Blanc;45,8326;6,8652;" + mont_blanc_sheet +
             "\nLe Cap;-33,9249;18,4241;" + cape_town_sheet + "\n"},
        {"any case", "LATITUDE;LONGITUDE\n45,8326;6,8652\n",
         "LATITUDE;LONGITUDE;zone;est;nord;mgrs\n45,8326;6,8652;" + mont_blanc_sheet + "\n"},
        {"Excel's CSV UTF-8: a BOM, CR LF, every field quoted",
         "\xEF\xBB\xBF\"lat\";\"lon\"\r\n\"45,8326\";\"6,8652\"\r\n",
         "\xEF\xBB\xBF\"lat\";\"lon\";\"zone\";\"est\";\"nord\";\"mgrs\"\n\"45,8326\";\"6,8652\";\"32T\";\"0334201\";"
         "\"5077665\";\"32TLR3420077664\"\n"},
        {"a trailing delimiter on every record", "lat;lon;\n45,8326;6,8652;\n",
         "lat;lon;zone;est;nord;mgrs\n45,8326;6,8652;" + mont_blanc_sheet + "\n"},
        {"a trailing delimiter on the rows alone", "lat;lon\n45,8326;6,8652;\n",
         "lat;lon;zone;est;nord;mgrs\n45,8326;6,8652;" + mont_blanc_sheet + "\n"},
        {"an empty last column", "lat;lon;note\n45,8326;6,8652;\n",
         "lat;lon;note;zone;est;nord;mgrs\n45,8326;6,8652;;" + mont_blanc_sheet + "\n"},
        {"commas, quotes with delimiters, doubled quotes and a line end inside",
         "name,lng,lat\n\"Mont \"\"Blanc\"\", sommet\",6.8652,45.8326\n\"deux\nlignes\",\"6.8652\",45.8326\n",
         "name,lng,lat,zone,est,nord,mgrs\n\"Mont \"\"Blanc\"\", sommet\",6.8652,45.8326," + mont_blanc_csv +
             "\n\"deux\nlignes\",\"6.8652\",45.8326," + mont_blanc_csv + "\n"},
        {"tabs, an MGRS column: positions back", "id\tMGRS\n1\t32TLR3420077664\n",
         "id\tMGRS\tlatitude\tlongitude\n1\t32TLR3420077664\t45.832599122\t6.865196556\n"},
        {"CR alone", "lat;lon\r45,8326;6,8652\r-33,9249;18,4241",
         "lat;lon;zone;est;nord;mgrs\n45,8326;6,8652;" + mont_blanc_sheet + "\n-33,9249;18,4241;" + cape_town_sheet +
             "\n"},
        {"blank lines and rows of empty fields stay", "lat;lon\n\n;\n45,8326;6,8652\n",
         "lat;lon;zone;est;nord;mgrs\n\n;;;;;\n45,8326;6,8652;" + mont_blanc_sheet + "\n"},
        {"x and y alone are longitude and latitude", "x,y\n6.8652,45.8326\n",
         "x,y,zone,est,nord,mgrs\n6.8652,45.8326," + mont_blanc_csv + "\n"},
        {"the coordinate columns alone, as the program names them", "latitude,longitude\n45.8326,6.8652\n",
         "latitude,longitude,zone,est,nord,mgrs\n45.8326,6.8652," + mont_blanc_csv + "\n"},
        {"a line end in a quoted field of the header",
         "\"Nom\r\nvrai\";lat;lon\r\n\"Mont\r\nBlanc\";45,8326;6,8652\r\n",
         "\"Nom\r\nvrai\";lat;lon;zone;est;nord;mgrs\n\"Mont\r\nBlanc\";45,8326;6,8652;" + mont_blanc_sheet + "\n"},
        {"a quote that opens no field in the header", "Nom \"vrai;lat;lon\n\"Mont\nBlanc\";45,8326;6,8652\n",
         "Nom \"vrai;lat;lon;zone;est;nord;mgrs\n\"Mont\nBlanc\";45,8326;6,8652;" + mont_blanc_sheet + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = run_all_cuts(c.in);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, conv::exit_status::all_converted);
    }
}

// On Windows every row ends in the platform's CR LF, the header's too; a
// line end inside quotes stays as it was written.
TEST(ConvTable, RowsEndInThePlatformsLineEnd) {
    MemoryPlatform platform("lat;lon;note\n45,8326;6,8652;\"a\nb\"\n", {.line_end = "\r\n"});
    EXPECT_EQ(conv::run({}, {}, platform), conv::exit_status::all_converted);
    EXPECT_EQ(platform.output(),
              "lat;lon;note;zone;est;nord;mgrs\r\n45,8326;6,8652;\"a\nb\";" + mont_blanc_sheet + "\r\n");
}

// UTM columns (zone with est/easting/x, nord/northing/y) convert back as
// the same reference written on a plain line does.
TEST(ConvTable, UtmColumnsConvertAsTheirLine) {
    // The plain lines' answers, in the semicolon's form: ';' between the
    // fields and the decimal comma.
    const Outcome line = run_cut("32T 334200 5077665\n33s 261882,4 6243182\n");
    ASSERT_EQ(line.status, conv::exit_status::all_converted) << line.err;
    std::string answers;
    for (const char c : line.out) answers.push_back(c == ' ' ? ';' : c == '.' ? ',' : c);
    const std::size_t lf = answers.find('\n');
    const std::string first = answers.substr(0, lf);
    const std::string second = answers.substr(lf + 1, answers.size() - lf - 2);
    const Outcome table =
        run_all_cuts("Fuseau;Easting;Northing;remarque\n32T;334200;5077665;a\n33s;261882,4;6243182;b\n");
    EXPECT_EQ(table.out, "Fuseau;Easting;Northing;remarque;latitude;longitude\n32T;334200;5077665;a;" + first +
                             "\n33s;261882,4;6243182;b;" + second + "\n");
    EXPECT_EQ(table.status, conv::exit_status::all_converted);
}

// Each coordinate field is read as what its column holds: an MGRS column
// holds an MGRS reference (split by blanks or not), a latitude column one
// value; a position or a reference spread over other columns is no
// reference there, however a line would read the fields side by side.
TEST(ConvTable, FieldsReadAsTheirColumnsValues) {
    struct Case {
        std::string_view input;
        std::string_view out;
    };
    const Case cases[] = {
        {"nom;mgrs\nx;32T LR 34200 77664\n",
         "nom;mgrs;latitude;longitude\nx;32T LR 34200 77664;45,832599122;6,865196556\n"},
        {"nom;mgrs\nx;45.8326 6.8652\n",
         "nom;mgrs;latitude;longitude\nx;45.8326 6.8652;ERREUR : ni position, ni reference UTM ou MGRS;\n"},
        {"nom;mgrs\nx;32T 334200 5077665\n",
         "nom;mgrs;latitude;longitude\nx;32T 334200 5077665;ERREUR : ni position, ni reference UTM ou MGRS;\n"},
        {"lat;lon\n32T 334200;5077665\n",
         "lat;lon;zone;est;nord;mgrs\n32T 334200;5077665;ERREUR : ni position, ni reference UTM ou MGRS;;;\n"},
        // The letters say which value is which, as on a line.
        {"lat;lon\n6 51 54 E;N 45 49 57\n",
         "lat;lon;zone;est;nord;mgrs\n6 51 54 E;N 45 49 57;ERREUR : ni position, ni reference UTM ou MGRS;;;\n"},
        {"lat;lon\n6,8652 E;45,8326 N\n",
         "lat;lon;zone;est;nord;mgrs\n6,8652 E;45,8326 N;32T;0334201;5077665;32TLR3420077664\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run_all_cuts(c.input);
        EXPECT_EQ(r.out, c.out) << c.input;
    }
}

// A row that does not convert keeps its fields and says why in the new
// columns, quoted where the reason holds the delimiter; standard error
// names the file and the line, counting the lines inside quotes.
TEST(ConvTable, RowsThatDoNotConvertSayWhy) {
    const Outcome r = run_all_cuts(
        "nom,lat,lon\n"
        "\"sur\ndeux lignes\",45.8326,6.8652\n"
        "vide,,6.8652\n"
        "court,45.8326\n"
        "texte,nord,est\n"
        "pole,91,0\n");
    EXPECT_EQ(r.out,
              "nom,lat,lon,zone,est,nord,mgrs\n"
              "\"sur\ndeux lignes\",45.8326,6.8652," +
                  mont_blanc_csv +
                  "\n"
                  "vide,,6.8652,ERREUR : champ de coordonnee vide,,,\n"
                  "court,45.8326,ERREUR : colonne de coordonnee absente de la ligne,,,\n"
                  "texte,nord,est,\"ERREUR : ni position, ni reference UTM ou MGRS\",,,\n"
                  "pole,91,0,ERREUR : latitude hors de -90 a 90 degres,,,\n");
    EXPECT_EQ(r.err,
              "kestrin-conv: -:4: champ de coordonnee vide\n"
              "kestrin-conv: -:5: colonne de coordonnee absente de la ligne\n"
              "kestrin-conv: -:6: ni position, ni reference UTM ou MGRS\n"
              "kestrin-conv: -:7: latitude hors de -90 a 90 degres\n");
    EXPECT_EQ(r.status, conv::exit_status::some_failed);
}

// --colonnes names the columns by number (no header: every record is a
// row) or by name (an odd header); --separateur names the delimiter.
// Options choose the result columns as on plain lines.
TEST(ConvTable, ColumnsAndDelimiterNamedByOptions) {
    conv::Options by_number;
    by_number.columns = "2,3";
    EXPECT_EQ(run_all_cuts("Mont Blanc;45,8326;6,8652\n", by_number).out,
              "Mont Blanc;45,8326;6,8652;" + mont_blanc_sheet + "\n");
    // The same numbers over a header, which holds no digit there.
    EXPECT_EQ(run_all_cuts("nom;B;L\nMont Blanc;45,8326;6,8652\n", by_number).out,
              "nom;B;L;zone;est;nord;mgrs\nMont Blanc;45,8326;6,8652;" + mont_blanc_sheet + "\n");

    conv::Options by_name;
    by_name.columns = "breite,laenge";
    by_name.geographic = by_name.scale = by_name.chosen = true;
    EXPECT_EQ(run_all_cuts("Ort|x;Breite;Laenge\nMont Blanc;45,8326;6,8652\n", by_name).out,
              "Ort|x;Breite;Laenge;latitude;longitude;k;distorsion_mm_km\n"
              "Mont Blanc;45,8326;6,8652;45,832600000;6,865200000;0,999937959;-62,041\n");

    conv::Options tab;
    tab.delimiter = '\t';
    tab.columns = "1";
    EXPECT_EQ(run_all_cuts("32TLR3420077664\tsommet, neige\n", tab).out,
              "32TLR3420077664\tsommet, neige\t45.832599122\t6.865196556\n");

    conv::Options absent;
    absent.columns = "lat,lon";
    const Outcome missing = run_cut("a;b\n1;2\n", absent);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "kestrin-conv: -: colonne nommee par --colonnes absente de l'en-tete\n");
    EXPECT_EQ(missing.status, conv::exit_status::trouble);

    conv::Options forced;
    forced.delimiter = ',';
    const Outcome unnamed = run_cut("a,b\n1,2\n", forced);
    EXPECT_EQ(unnamed.err, "kestrin-conv: -: en-tete sans colonnes de coordonnees (voir --colonnes)\n");
    EXPECT_EQ(unnamed.status, conv::exit_status::trouble);
}

// What the program read before stays read the same way: its own CSV
// headers that name its results (lower case, in its order) and every line
// it reads are not a table's header, and a file without a header is read
// line by line.
TEST(ConvTable, WhatWasReadBeforeStaysReadAsBefore) {
    const std::vector<std::string> inputs = {
        "latitude;longitude;zone;est;nord;mgrs\n45,832600000;6,865200000;32T;0334201;5077665;32TLR3420077664\n",
        "latitude,longitude,k,distorsion_mm_km\n45.8326,6.8652,0.999937959,-62.041\n",
        "latitude,longitude,zone,est,nord,mgrs\n45.8326,6.8652,32T,0334201,5077665,32TLR3420077664\n",
        "mgrs\n32TLR3420077664\n",
        "45,8326;6,8652\nlat;lon\n",
        "# lat;lon\n45.8326 6.8652\n",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        // Line by line, the converter alone, as the reader has always read.
        conv::Converter converter({});
        std::string expected;
        std::string_view rest = input;
        while (!rest.empty()) {
            const std::size_t lf = rest.find('\n');
            const std::string_view line = rest.substr(0, lf);
            char text[conv::max_output_line];
            const conv::LineResult r = converter.convert(line, text);
            // An error line is written as "ERREUR : " and the reason.
            expected.append(r.kind == conv::LineResult::Kind::passthrough ? line : std::string_view(text, r.length));
            expected += '\n';
            rest.remove_prefix(lf + 1);
        }
        EXPECT_EQ(run_all_cuts(input).out, expected);
    }
}

// A BOM and CR-only line ends on plain lines: read, where they once gave
// "caractere non reconnu".
TEST(ConvTable, PlainLinesAfterABomOrEndedByCr) {
    const std::string mont_blanc = "32T 0334201 5077665 32TLR3420077664\n";
    const std::string cape_town = "34H 0261882 6243182 34HBH6188143182\n";
    for (const std::string input : {"\xEF\xBB\xBF"
                                    "45.8326 6.8652\n-33.9249 18.4241\n",
                                    "45.8326 6.8652\r-33.9249 18.4241\r", "45.8326 6.8652\r-33.9249 18.4241",
                                    "\xEF\xBB\xBF"
                                    "45.8326 6.8652\r\n-33.9249 18.4241\r\n"}) {
        const Outcome r = run_all_cuts(input);
        EXPECT_EQ(r.out, mont_blanc + cape_town);
        EXPECT_EQ(r.status, conv::exit_status::all_converted) << r.err;
    }
}

// A record longer than the limit, however the reads cut it and whatever
// quotes it holds, is the overlong line's error; the rows after it convert.
TEST(ConvTable, OverlongRecord) {
    const std::string long_field = "\"" + std::string(70000, 'a') + "\n\"";
    const Outcome r = run_all_cuts("lat;lon;note\n45,8326;6,8652;" + long_field + "\n45,8326;6,8652;b\n");
    EXPECT_EQ(r.out,
              "lat;lon;note;zone;est;nord;mgrs\nERREUR : ligne trop longue (plus de 65536 octets)\n"
              "45,8326;6,8652;b;" +
                  mont_blanc_sheet + "\n");
    EXPECT_EQ(r.err, "kestrin-conv: -:2: ligne trop longue (plus de 65536 octets)\n");
    EXPECT_EQ(r.status, conv::exit_status::some_failed);
}

// A first record longer than the limit, in a file that --colonnes makes a
// table: the overlong record's error, then the rows, however the reads cut
// it; with columns named, whose header it would be, the file's error.
TEST(ConvTable, OverlongFirstRecord) {
    const std::string input = "\"" + std::string(70000, 'a') + "\n\";b\n45,8326;6,8652\n";
    conv::Options by_number;
    by_number.columns = "1,2";
    const Outcome r = run_all_cuts(input, by_number);
    EXPECT_EQ(r.out, "ERREUR : ligne trop longue (plus de 65536 octets)\n45,8326;6,8652;" + mont_blanc_sheet + "\n");
    EXPECT_EQ(r.err, "kestrin-conv: -:1: ligne trop longue (plus de 65536 octets)\n");
    EXPECT_EQ(r.status, conv::exit_status::some_failed);

    for (const std::string_view columns : {"lat,lon", ""}) {
        conv::Options by_name;
        by_name.columns = columns;
        by_name.delimiter = ';';
        const Outcome named = run_all_cuts(input, by_name);
        EXPECT_EQ(named.out, "");
        EXPECT_EQ(named.err, "kestrin-conv: -: en-tete trop long (plus de 65536 octets)\n");
        EXPECT_EQ(named.status, conv::exit_status::trouble);
    }
}

// The scanner: a record ends at a line end outside quotes, a quote opens
// only at a field's start, and a CR's LF may come in the next read.
TEST(ConvTable, RecordScanner) {
    struct Case {
        std::string_view bytes;
        std::size_t content;
        std::size_t next;
        std::uint64_t lines;
    };
    const Case cases[] = {
        {"a;b\nc", 3, 4, 0},         {"a;b\r\nc", 3, 5, 0}, {"a;b\rc", 3, 4, 0},        {"\"a\nb\";c\n", 7, 8, 1},
        {"\"a\r\nb\"\r\n", 6, 8, 1}, {"a\"b\nc", 3, 4, 0},  {"\"a\"\"\n\"\n", 6, 7, 1}, {"x;\"\r\r\"\n", 6, 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        conv::RecordScanner whole(';');
        const auto end = whole.find(c.bytes);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->content, c.content);
        EXPECT_EQ(end->next, c.next);
        EXPECT_EQ(end->lines, c.lines);
        // Byte by byte: the same end, each byte scanned once.
        conv::RecordScanner pieces(';');
        std::optional<conv::RecordEnd> found;
        for (std::size_t n = 1; n <= c.bytes.size() && !found; ++n) found = pieces.find(c.bytes.substr(0, n));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->content, c.content);
        EXPECT_EQ(found->lines, c.lines);
    }
    conv::RecordScanner cr(';');
    ASSERT_TRUE(cr.find("a;b\r").has_value());
    EXPECT_TRUE(cr.skip_line_feed());
}

// The header rules, and the fields as RFC 4180 has them.
TEST(ConvTable, HeaderColumnsAndFields) {
    using Source = conv::Columns::Source;
    struct Case {
        std::string_view header;
        char delimiter;
        bool found;
        Source source;
        std::array<std::size_t, 3> index;
    };
    const Case cases[] = {
        {"Nom;Latitude;Longitude", ';', true, Source::position, {1, 2, 0}},
        {" lon , lat ", ',', true, Source::position, {1, 0, 0}},
        {"\"LNG\",\"LAT\"", ',', true, Source::position, {1, 0, 0}},
        {"lat\tlong", '\t', true, Source::position, {0, 1, 0}},
        {"id;mgrs;lat", ';', true, Source::mgrs, {1, 0, 0}},  // a latitude alone: the MGRS column is read
        {"zone;x;y", ';', true, Source::utm, {0, 1, 2}},
        {"fuseau;est;nord;x", ';', true, Source::utm, {0, 1, 2}},
        {"y;x", ';', true, Source::position, {0, 1, 0}},
        {"a;b;c", ';', false, Source::position, {}},
        {"latitude;longitude", ',', false, Source::position, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header));
        const auto columns = conv::header_columns(c.header, c.delimiter);
        ASSERT_EQ(columns.has_value(), c.found);
        if (!c.found) continue;
        EXPECT_EQ(columns->source, c.source);
        for (std::size_t k = 0; k < columns->count; ++k) EXPECT_EQ(columns->index.at(k), c.index.at(k));
    }

    std::vector<std::string> texts;
    conv::for_each_field("a;\"b;c\";\"d\"\"e\";;\"f\"g;h\"i", ';', [&](conv::Field field) {
        char scratch[16];
        texts.emplace_back(conv::field_text(field, scratch));
        return true;
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b;c", "d\"e", "", "fg", "h\"i"}));
}

}  // namespace
