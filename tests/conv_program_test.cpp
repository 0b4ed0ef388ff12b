// The built kestrin-conv end to end: standard input as a pipe, a regular
// file and a terminal, files named on the command line, every byte of both
// output streams and the exit status; and its --dialogue results against
// the dialogue program's own. The expected references are GeoConvert's
// (GeographicLib) for the same positions.
#include "kestrin/mgrs.hpp"
#include "kestrin/version.hpp"
#include "support/data_table.hpp"
#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::Input;
using testing_support::Output;
using testing_support::ProgramRun;
using testing_support::run_program;
using testing_support::RunOptions;

const std::string conv_path = KESTRIN_CONV_BINARY;

ProgramRun conv(const std::vector<std::string>& args, const std::string& input, RunOptions options = {}) {
    return run_program(conv_path, args, input, options);
}

// GeoConvert: 32n 334201 5077665, 32TLR3420077664; 34s 261882 6243182,
// 34HBH6188143182; 32TLR3420077664 -g: 45.832599122 6.865196556.
const std::string mont_blanc = "32T 0334201 5077665 32TLR3420077664\n";
const std::string cape_town = "34H 0261882 6243182 34HBH6188143182\n";

TEST(ConvProgram, LinesInLinesOutOnEveryKindOfInput) {
    const std::string input =
        "# positions\n"
        "45.8326 6.8652\n"
        "\n"
        "-33.9249, 18.4241\r\n"
        "pas une position\n"
        "32TLR3420077664";  // no line feed at the end
    const std::string out = "# positions\n" + mont_blanc + "\n" + cape_town +
                            "ERREUR : ni position, ni reference UTM ou MGRS\n"
                            "45.832599122 6.865196556\n";
    for (const Input kind : {Input::pipe, Input::file}) {
        SCOPED_TRACE(kind == Input::pipe ? "pipe" : "file");
        RunOptions options;
        options.input = kind;
        const ProgramRun run = conv({}, input, options);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, "kestrin-conv: -:5: ni position, ni reference UTM ou MGRS\n");
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, 1);
    }
}

std::string temporary_file(const std::string& contents) {
    char name[] = "/tmp/kestrin-conv-test-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    close(fd);
    return name;
}

TEST(ConvProgram, NamedFilesInOrderWithStandardInputAmongThem) {
    const std::string first = temporary_file("45.8326 6.8652\n");
    const std::string second = temporary_file("nord\n-33.9249 18.4241\n");
    const ProgramRun run = conv({first, "-", "/nonexistent/positions.txt", second}, "32TLR3420077664\n");
    unlink(first.c_str());
    unlink(second.c_str());
    EXPECT_EQ(run.out, mont_blanc + "45.832599122 6.865196556\n" + "ERREUR : ni position, ni reference UTM ou MGRS\n" +
                           cape_town);
    EXPECT_EQ(run.err,
              "kestrin-conv: /nonexistent/positions.txt: ouverture impossible : fichier introuvable\n"
              "kestrin-conv: " +
                  second + ":1: ni position, ni reference UTM ou MGRS\n");
    EXPECT_EQ(run.exit_status, 2);  // a file that cannot be read outweighs a line that does not convert

    const ProgramRun clean = conv({"--", first}, "");
    EXPECT_EQ(clean.exit_status, 2);  // the file is gone now
    const std::string third = temporary_file("45.8326 6.8652\n");
    const ProgramRun ok = conv({third}, "not read\n");
    unlink(third.c_str());
    EXPECT_EQ(ok.out, mont_blanc);
    EXPECT_EQ(ok.err, "");
    EXPECT_EQ(ok.exit_status, 0);
}

// A file is read in larger pieces than a pipe delivers: an overlong line
// once converted from a file when it came whole in one read.
TEST(ConvProgram, BytesThatMakeNoCharacterAndOverlongLines) {
    using namespace std::string_literals;
    const std::string long_line(200000, '7');
    const std::string input = "45 7\0\n"s + "45\xFF 7\n" + long_line + "\n" + "45.8326 6.8652\n" + long_line;
    for (const Input kind : {Input::pipe, Input::file}) {
        SCOPED_TRACE(kind == Input::pipe ? "pipe" : "file");
        RunOptions options;
        options.input = kind;
        const ProgramRun run = conv({}, input, options);
        EXPECT_EQ(run.out,
                  "ERREUR : caractere nul (octet 0)\n"
                  "ERREUR : caractere non reconnu\n"
                  "ERREUR : ligne trop longue (plus de 65536 octets)\n" +
                      mont_blanc + "ERREUR : ligne trop longue (plus de 65536 octets)\n");
        EXPECT_EQ(run.err,
                  "kestrin-conv: -:1: caractere nul (octet 0)\n"
                  "kestrin-conv: -:2: caractere non reconnu\n"
                  "kestrin-conv: -:3: ligne trop longue (plus de 65536 octets)\n"
                  "kestrin-conv: -:5: ligne trop longue (plus de 65536 octets)\n");
        EXPECT_EQ(run.exit_status, 1);
    }
}

// The limit is on the line's own bytes, its line end left out: a line of
// 65,536 bytes converts, one byte more does not, from a named file (one
// read holds them all) as from standard input.
TEST(ConvProgram, OverlongLineFromAFile) {
    const std::string longest = "45.8326 6.8652" + std::string(65536 - 14, ' ');
    const std::string contents = longest + "\n" + longest + " \n" + longest + "\r\n" + std::string(70005, '7') + "\n";
    const std::string out = mont_blanc + "ERREUR : ligne trop longue (plus de 65536 octets)\n" + mont_blanc +
                            "ERREUR : ligne trop longue (plus de 65536 octets)\n";
    const std::string name = temporary_file(contents);
    const ProgramRun named = conv({name}, "");
    EXPECT_EQ(named.out, out);
    EXPECT_EQ(named.err, "kestrin-conv: " + name + ":2: ligne trop longue (plus de 65536 octets)\n" +
                             "kestrin-conv: " + name + ":4: ligne trop longue (plus de 65536 octets)\n");
    EXPECT_EQ(named.exit_status, 1);
    unlink(name.c_str());
    for (const Input kind : {Input::pipe, Input::file}) {
        SCOPED_TRACE(kind == Input::pipe ? "pipe" : "file");
        RunOptions options;
        options.input = kind;
        const ProgramRun run = conv({}, contents, options);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.exit_status, 1);
    }
}

// A diagnostic that cannot be written stops nothing: with standard error
// closed or full, a file that cannot be opened once ended the run there
// (the files after it and standard input unread, status 2), and a line
// that does not convert gave status 2 for 1.
TEST(ConvProgram, UnwritableStandardErrorStopsNothing) {
    const std::string first = temporary_file("pas une position\n45.8326 6.8652\n");
    const std::string second = temporary_file("-33.9249 18.4241\n");
    const std::string out =
        "ERREUR : ni position, ni reference UTM ou MGRS\n" + mont_blanc + "45.832599122 6.865196556\n" + cape_town;
    for (const Output error : {Output::full_device, Output::closed}) {
        SCOPED_TRACE(error == Output::closed ? "closed" : "full");
        RunOptions options;
        options.error = error;
        const ProgramRun run = conv({"/nonexistent/positions.txt", first, "-", second}, "32TLR3420077664\n", options);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.exit_status, 2);  // for the file that cannot be opened, as with a working standard error
        const ProgramRun lines = conv({first}, "", options);
        EXPECT_EQ(lines.out, "ERREUR : ni position, ni reference UTM ou MGRS\n" + mont_blanc);
        EXPECT_EQ(lines.exit_status, 1);
    }
    unlink(first.c_str());
    unlink(second.c_str());
}

TEST(ConvProgram, CsvAndSpreadsheetHeadersAndFields) {
    const ProgramRun csv = conv({"--csv", "-k"}, "45.8326 6.8652\n");
    EXPECT_EQ(csv.out,
              "latitude,longitude,zone,est,nord,mgrs,k,distorsion_mm_km,texte\n"
              "45.832600000,6.865200000,32T,0334201,5077665,32TLR3420077664,0.999937959,-62.041,\n");
    const ProgramRun sheet = conv({"--tableur", "-g", "-d"}, "45,8326;6,8652\n");
    EXPECT_EQ(sheet.out, "latitude;longitude;texte\n45d49'57,36000\"N;6d51'54,72000\"E;\n");
    EXPECT_EQ(csv.exit_status, 0);
    EXPECT_EQ(sheet.exit_status, 0);
}

// -d writes GeoConvert's DMS form (d, ', "), which GeoConvert reads (its
// -g -p 7 gives the points of the last column); it once wrote 45d49m57.4sN,
// which GeoConvert refused. Read back, each line gives its point again.
TEST(ConvProgram, DmsInGeoConvertsForm) {
    struct Case {
        const char* input;
        const char* written;
        const char* geoconvert;
    };
    const Case cases[] = {
        {"32TLR3420077664", "45d49'57.35684\"N 6d51'54.70760\"E", "45.832599122 6.865196556"},
        {"0 0", "0d00'00.00000\"N 0d00'00.00000\"E", "0.000000000 0.000000000"},
        {"-89.999999 -179.5", "89d59'59.99640\"S 179d30'00.00000\"W", "-89.999999000 -179.500000000"},
        {"ZAH0000000000", "89d59'59.97707\"N 135d00'00.00000\"E", "89.999993631 135.000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ProgramRun written = conv({"-g", "-d"}, std::string(c.input) + "\n");
        EXPECT_EQ(written.out, std::string(c.written) + "\n");
        EXPECT_EQ(written.exit_status, 0);
        const ProgramRun back = conv({"-g"}, written.out);
        EXPECT_EQ(back.out, std::string(c.geoconvert) + "\n");
        EXPECT_EQ(back.exit_status, 0);
    }
}

// --epsg: the code of the CRS each reference is written in (PROJ's
// WGS 84 / UTM zone 32N is EPSG:32632, UPS North EPSG:32661), including
// the Norway exception, the equator, a forced zone and hemisphere; its
// column and label read back.
TEST(ConvProgram, EpsgCodeOfTheGrid) {
    struct Case {
        std::vector<std::string> args;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {{"--epsg"}, "45.8326 6.8652", "32T 0334201 5077665 32TLR3420077664 epsg=32632"},
        {{"--epsg", "-u"}, "-33.9249 18.4241", "34H 0261882 6243182 epsg=32734"},
        {{"--epsg", "-u"}, "85 10", "Z 2096454 1452981 epsg=32661"},
        {{"--epsg", "-u"}, "-85 10", "B 2096454 2547019 epsg=32761"},
        {{"--epsg", "-u"}, "60.5 5.5", "32V 0307793 6712209 epsg=32632"},
        {{"--epsg", "-u"}, "0 3", "31N 0500000 0000000 epsg=32631"},
        {{"--epsg", "-u", "-z", "31s"}, "-0.5 3", "31M 0500000 9944735 epsg=32731"},
        {{"--epsg", "-u", "-z", "31"}, "45.8326 6.8652", "31T 0800186 5082717 epsg=32631"},
        {{"--epsg", "-g"}, "32TLR3420077664", "45.832599122 6.865196556 epsg=32632"},
        {{"--epsg", "--tableur", "-u"}, "45.8326 6.8652", "zone;est;nord;epsg;texte\n32T;0334201;5077665;32632;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ProgramRun run = conv(c.args, std::string(c.input) + "\n");
        EXPECT_EQ(run.out, std::string(c.output) + "\n");
        EXPECT_EQ(run.exit_status, 0);
        const ProgramRun back = conv({"-g"}, run.out);
        EXPECT_EQ(back.exit_status, 0) << back.out;
    }
    const ProgramRun dialogue = conv({"--dialogue", "--epsg"}, "");
    EXPECT_EQ(dialogue.exit_status, 2);
}

// --zone-premiere: the first converted line's standard zone (UPS on a cap)
// is forced on the rest, as -z would force it (GeoConvert -u -z 32 gives
// 32n 771824 5081408 for 45.8326 12.5); lines before it that do not
// convert choose nothing. Without it each line keeps its own zone.
TEST(ConvProgram, FirstZoneForTheWholeInput) {
    struct Case {
        std::vector<std::string> args;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {{"--zone-premiere", "-u"}, "45.8326 6.8652\n45.8326 12.5\n", "32T 0334201 5077665\n32T 0771824 5081408\n"},
        {{"-u"}, "45.8326 6.8652\n45.8326 12.5\n", "32T 0334201 5077665\n33T 0305838 5078488\n"},
        {{"--zone-premiere", "-u"},
         "x\n45.8326 12.5\n45.8326 6.8652\n",
         "ERREUR : ni position, ni reference UTM ou MGRS\n33T 0305838 5078488\n"
         "ERREUR : abscisse (est) negative : zone imposee trop a l'est du point\n"},
        {{"--zone-premiere", "-u"}, "32TLR3420077664\n46 13\n", "32T 0334201 5077665\n32T 0809721 5101831\n"},
        {{"--zone-premiere", "-u"},
         "85 10\n84.5 10\n45 10\n",
         "Z 2096454 1452981\nZ 2106113 1398202\nERREUR : hors du domaine UPS de la calotte (--zone 0)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ProgramRun run = conv(c.args, c.input);
        EXPECT_EQ(run.out, c.output);
    }
    // What it writes reads back to its points.
    const ProgramRun kept = conv({"--zone-premiere", "-u"}, "45.8326 6.8652\n45.8326 12.5\n");
    EXPECT_EQ(conv({"-g"}, kept.out).out, "45.832603740 6.865202817\n45.832604447 12.499994102\n");
    const ProgramRun forced = conv({"--zone-premiere", "-z", "32"}, "");
    EXPECT_EQ(forced.exit_status, 2);
    EXPECT_EQ(conv({"--zone-premiere", "--dialogue"}, "").exit_status, 2);
}

// The first zone is the run's, not a file's: tables and plain files after
// the first line that converts are written in its zone, as -z would write
// them. (Each table once chose its own, and the plain file after them too.)
TEST(ConvProgram, FirstZoneHeldAcrossFiles) {
    const std::string first = temporary_file("lat;lon\n45;7\n45;13\n");
    const std::string second = temporary_file("lat;lon\n45;19\n");
    const std::string third = temporary_file("45 19\n");
    for (const std::vector<std::string>& files :
         {std::vector<std::string>{first, second, third}, std::vector<std::string>{third, first, second}}) {
        std::vector<std::string> kept = {"--zone-premiere", "-u"};
        std::vector<std::string> forced = {"-z", files[0] == first ? "32" : "34", "-u"};
        kept.insert(kept.end(), files.begin(), files.end());
        forced.insert(forced.end(), files.begin(), files.end());
        const ProgramRun run = conv(kept, "");
        const ProgramRun as_forced = conv(forced, "");
        EXPECT_EQ(run.out, as_forced.out);
        EXPECT_EQ(run.exit_status, as_forced.exit_status);
    }
    unlink(first.c_str());
    unlink(second.c_str());
    unlink(third.c_str());
}

// abc, a word, once gave "lettre de colonne hors de la zone" (read as a
// polar MGRS square, band A, column B); it is neither a position nor a
// reference. A polar square in lower case still reads, and one in
// capitals with a wrong letter still says which.
TEST(ConvProgram, AWordIsNotAReference) {
    const ProgramRun run = conv({"-g"}, "abc\nzah\nABC\n");
    EXPECT_EQ(run.out,
              "ERREUR : ni position, ni reference UTM ou MGRS\n89.363109806 135.000000000\n"
              "ERREUR : lettre de colonne hors de la zone\n");
    EXPECT_EQ(run.err,
              "kestrin-conv: -:1: ni position, ni reference UTM ou MGRS\n"
              "kestrin-conv: -:3: lettre de colonne hors de la zone\n");
    EXPECT_EQ(run.exit_status, 1);
}

// Free text after a position or a reference (a name, an altitude, a
// remark) is copied after the result, as cs2cs copies it; such lines were
// error lines. A line that reads whole reads as before, and a coordinate
// field of a table does not take text.
TEST(ConvProgram, FreeTextAfterTheReferences) {
    const std::string mont_blanc_utm = "32T 0334201 5077665 32TLR3420077664";
    const ProgramRun run = conv({},
                                "45.8326 6.8652 Mont Blanc\n45.8326 6.8652 1200\n45.8326, 6.8652, # sommet\n"
                                "32TLR3420077664 Mont Blanc\npas une position\n");
    EXPECT_EQ(run.out, mont_blanc_utm + " Mont Blanc\n" + mont_blanc_utm + " \"1200\"\n" + mont_blanc_utm +
                           " # sommet\n" +
                           "45.832599122 6.865196556 Mont Blanc\nERREUR : ni position, ni reference UTM ou MGRS\n");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(conv({"--tableur", "-m"}, "45,8326;6,8652 Mont Blanc\n").out, "mgrs;texte\n32TLR3420077664;Mont Blanc\n");
    // Read back, the line gives what it gives without its text, and keeps it.
    EXPECT_EQ(conv({"-m"}, mont_blanc_utm + " Mont Blanc\n").out,
              conv({"-m"}, mont_blanc_utm + "\n").out.substr(0, 15) + " Mont Blanc\n");
    EXPECT_EQ(conv({}, "lat;lon\n45,8326;6,8652 x\n").out,
              "lat;lon;zone;est;nord;mgrs\n45,8326;6,8652 x;ERREUR : texte en trop dans un champ de coordonnee;;;\n");
}

// A hemisphere left after an unlettered pair was copied as text, with
// status 0: 40.7128, 74.0060 W, New York gave 74 degrees east. Such a line,
// and a byte that is no UTF-8 in the text, are error lines now.
TEST(ConvProgram, WhatTheReaderLeavesIsNeverText) {
    const std::string lettered =
        "lettre d'hemisphere apres une position sans lettres : les deux valeurs ont une lettre, ou aucune";
    const struct {
        std::string line;
        std::string reason;
    } cases[] = {
        {"40.7128, 74.0060 W, New York", lettered},
        {"40.7128 74.0060 ouest, New York", lettered},
        {"33.9249, 18.4241 S, Le Cap", lettered},
        {"48\xC2\xB0"
         "51\xE2\x80\xB2"
         "30\xE2\x80\xB3, 2\xC2\xB0"
         "17\xE2\x80\xB2"
         "40\xE2\x80\xB3 ouest, Paris",
         lettered},
        {"45 7 30 N", lettered},
        {"45 7 \xFF", "caractere non reconnu"},
        {"45 .", "point decimal sans chiffres"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ProgramRun run = conv({"-g"}, c.line + "\n");
        EXPECT_EQ(run.out, "ERREUR : " + c.reason + "\n");
        EXPECT_EQ(run.err, "kestrin-conv: -:1: " + c.reason + "\n");
        EXPECT_EQ(run.exit_status, 1);
    }
    // The manual's lines with text still read.
    const ProgramRun run = conv({"-g"}, "45.8326 6.8652 Mont Blanc\n45.8326 6.8652 1200\n");
    EXPECT_EQ(run.out, "45.832600000 6.865200000 Mont Blanc\n45.832600000 6.865200000 1200\n");
    EXPECT_EQ(run.exit_status, 0);
}

// The lines of `text`, without their line feeds.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The fields of a CSV record (RFC 4180: a field that opens with a quote
// runs to its closing quote, a doubled quote inside is one), unquoted.
std::vector<std::string> csv_fields(const std::string& record, char separator) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i] == '"' && fields.back().empty()) {
            for (++i; i < record.size(); ++i) {
                if (record[i] == '"' && i + 1 < record.size() && record[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else if (record[i] == '"') {
                    break;
                } else {
                    fields.back() += record[i];
                }
            }
        } else if (record[i] == separator) {
            fields.emplace_back();
        } else {
            fields.back() += record[i];
        }
    }
    return fields;
}

// Every line kestrin-conv writes reads back, free text included, in every
// layout: piped into kestrin-conv with the same options, it gives the same
// bytes (after its own header, in CSV). Once a text that opened with a
// digit (an altitude) followed a grid reference and was refused on the
// way back ("reference MGRS illisible"), and a CSV row had one field more
// than its header and read as nothing.
TEST(ConvProgram, WhatItWritesReadsBackWithItsText) {
    struct Text {
        std::string written;
        std::string meant;  // without the quotes of a quoted text
    };
    const std::vector<Text> texts = {
        {"Mont Blanc", "Mont Blanc"},
        {"1200", "1200"},
        {"1200 m", "1200 m"},
        {"-0", "-0"},
        {"# sommet", "# sommet"},
        {"\"cite\" du col", "\"cite\" du col"},
        {"Paris, France", "Paris, France"},
        {"a;b", "a;b"},
        {"LR 34200 77664", "LR 34200 77664"},
        {"\xC3\xA9t\xC3\xA9 2024", "\xC3\xA9t\xC3\xA9 2024"},
        {"\"1200\"", "1200"},
        {"\"a \"\"b\"\"\"", "a \"b\""},
    };
    const std::string degree = "\xC2\xB0";
    const std::vector<std::string> positions = {"45.8326 6.8652", "-33.9249, 18.4241", "85 10", "-85 -10.5",
                                                "48" + degree + "51'30\"N 2" + degree + "17'40\"E"};
    // After a grid reference, digits are no text unless quoted.
    const std::vector<std::string> references = {"32T 334200 5077665", "32TLR3420077664", "Z 2096454 1452981"};
    // The lines, with their texts and without; the polar caps apart, which
    // the dialogue's conventions leave out.
    struct Input {
        std::string with_text;
        std::string bare;
        std::vector<const Text*> texts;
    };
    Input all;
    Input off_the_caps;
    for (const Text& text : texts) {
        std::vector<std::string> heads = positions;
        if (text.written.find_first_of("0123456789-") != 0) {
            heads.insert(heads.end(), references.begin(), references.end());
        }
        for (const std::string& head : heads) {
            const bool cap = head.starts_with("85") || head.starts_with("-85") || head.starts_with("Z");
            for (Input* in : {&all, &off_the_caps}) {
                if (cap && in == &off_the_caps) continue;
                in->with_text += head + " " + text.written + "\n";
                in->bare += head + "\n";
                in->texts.push_back(&text);
            }
        }
    }
    struct Mode {
        std::vector<std::string> options;
        const Input* input;
    };
    const std::vector<Mode> modes = {
        {{"-g"}, &all},
        {{"-u"}, &all},
        {{"-m"}, &all},
        {{"-a"}, &all},
        {{}, &all},
        {{"-g", "-d"}, &all},
        {{"-a", "-d"}, &all},
        {{"-a", "-k", "-c", "--epsg"}, &all},
        {{"-a", "--contour"}, &all},
        {{"-m", "-p", "2", "--contour"}, &all},
        {{"-m", "-p", "-1"}, &all},
        {{"-a", "-p", "-1", "--contour"}, &all},
        {{"-a", "--resolution"}, &all},
        {{"-u", "-m", "--dialogue", "-k"}, &off_the_caps},
        {{"-g", "-w"}, &all},
        {{"-a", "-w", "-d"}, &all},
        {{"--csv", "-a"}, &all},
        {{"--csv", "-g", "-d", "-k"}, &all},
        {{"--csv", "-m", "-p", "2", "--contour"}, &all},
        {{"--tableur", "-a", "-k", "-c", "--epsg"}, &all},
        {{"--tableur", "-u", "--contour"}, &all},
        {{"--tableur", "-m", "-p", "-1"}, &all},
        {{"--tableur", "--dialogue"}, &off_the_caps},
    };
    for (const Mode& mode : modes) {
        std::string name;
        for (const std::string& option : mode.options) name += option + " ";
        SCOPED_TRACE(name);
        const Input& in = *mode.input;
        const bool csv = !mode.options.empty() && (mode.options[0] == "--csv" || mode.options[0] == "--tableur");
        const std::string separator = !csv ? " " : mode.options[0] == "--csv" ? "," : ";";
        // Written once, then read back: each line is the line without its
        // text, then the text, the same both times.
        const ProgramRun first = conv(mode.options, in.with_text);
        const ProgramRun second = conv(mode.options, first.out);
        const std::string bare_first = conv(mode.options, in.bare).out;
        const std::string bare_second = conv(mode.options, bare_first).out;
        for (const ProgramRun* run : {&first, &second}) {
            EXPECT_EQ(run->err, "");
            EXPECT_EQ(run->exit_status, 0);
        }
        const std::vector<std::string> lines[2] = {lines_of(first.out), lines_of(second.out)};
        const std::vector<std::string> bare[2] = {lines_of(bare_first), lines_of(bare_second)};
        // In CSV, each pass writes its header, then copies the headers it reads.
        const std::size_t headers = csv ? 1 : 0;
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(lines[pass].size(), in.texts.size() + headers * (pass + 1));
            ASSERT_EQ(bare[pass].size(), lines[pass].size());
        }
        // The line without text, and its empty text field in CSV.
        const auto head = [&](const std::string& line) { return csv ? line.substr(0, line.size() - 1) : line; };
        for (std::size_t i = 0; i < in.texts.size(); ++i) {
            const std::string& once = lines[0][i + headers];
            const std::string& alone = bare[0][i + headers];
            ASSERT_TRUE(once.starts_with(head(alone) + separator)) << once;
            const std::string written = once.substr(head(alone).size() + 1);
            EXPECT_EQ(lines[1][i + 2 * headers], head(bare[1][i + 2 * headers]).append(separator).append(written));
            const std::string& text = in.texts[i]->written;
            if (!csv) {
                // Quoted only where it must be.
                EXPECT_TRUE(written == text || written == "\"" + text + "\"") << once;
                continue;
            }
            // A row has as many fields as its header, the text last; a row
            // without text has it empty.
            const std::vector<std::string> names = csv_fields(lines[0][0], separator[0]);
            EXPECT_EQ(names.back(), "texte");
            const std::vector<std::string> fields = csv_fields(once, separator[0]);
            ASSERT_EQ(fields.size(), names.size()) << once;
            EXPECT_EQ(fields.back(), in.texts[i]->meant) << once;
            const std::vector<std::string> no_text = csv_fields(alone, separator[0]);
            ASSERT_EQ(no_text.size(), names.size()) << alone;
            EXPECT_EQ(no_text.back(), "") << alone;
        }
    }
    // Longitude first, the header names the columns of a table, read by
    // name: each row comes back whole, text included, then its position.
    const ProgramRun lonlat = conv({"--csv", "-w", "-g"}, all.with_text);
    ASSERT_EQ(lonlat.exit_status, 0) << lonlat.err;
    const ProgramRun table = conv({"--csv", "-g"}, lonlat.out);
    EXPECT_EQ(table.exit_status, 0) << table.err;
    const std::vector<std::string> rows = lines_of(lonlat.out);
    const std::vector<std::string> read = lines_of(table.out);
    ASSERT_EQ(read.size(), rows.size());  // a table keeps its own header alone
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> fields = csv_fields(rows[i], ',');
        ASSERT_EQ(fields.size(), 3U) << rows[i];
        EXPECT_EQ(read[i], rows[i] + "," + fields[1] + "," + fields[0]);
    }
}

// A NaN or an infinity written as a value is named as such: 0 nan and 0
// inf once gave "zone hors de 1 a 60" (read as an MGRS zone 0). As text
// after a position it is text; NAN in capitals may be an MGRS square.
TEST(ConvProgram, NotFiniteValuesNamed) {
    const ProgramRun run = conv({}, "0 nan\n0 -Inf\ninfinity 7\n45 7 nan\n32 NAN 12345 12345\n");
    const std::string named = "ERREUR : valeur NaN ou infinie : pas un nombre\n";
    EXPECT_EQ(run.out, named + named + named + "32T 0342369 4984896 32TLQ4236984896 nan\n" +
                           "ERREUR : reference MGRS illisible\n");
    EXPECT_EQ(run.exit_status, 1);
}

// Two numbers with nothing between them are an error line, never a guess:
// 45-7 once read as 45, -7, and 4.5e1.7 as 45, 0.7 (and 45.8.6 as 45.8, 0.6,
// 419 km from what was meant). A sign after a blank still starts a number.
TEST(ConvProgram, NumbersWithoutSeparator) {
    const ProgramRun run = conv({"-g"}, "45-7\n4.5e1.7\n45.8.6\n45.8326-6.8652\n45.8326 -6.8652\n");
    EXPECT_EQ(run.out,
              "ERREUR : deux nombres sans separateur entre eux\nERREUR : deux nombres sans separateur entre eux\n"
              "ERREUR : deux separateurs decimaux dans un nombre\nERREUR : deux nombres sans separateur entre eux\n"
              "45.832600000 -6.865200000\n");
    EXPECT_EQ(run.err,
              "kestrin-conv: -:1: deux nombres sans separateur entre eux\n"
              "kestrin-conv: -:2: deux nombres sans separateur entre eux\n"
              "kestrin-conv: -:3: deux separateurs decimaux dans un nombre\n"
              "kestrin-conv: -:4: deux nombres sans separateur entre eux\n");
    EXPECT_EQ(run.exit_status, 1);
}

// -w, as in GeoConvert: an unlettered pair is longitude, latitude (GIS
// exports are x, y), and positions are written so; hemisphere letters keep
// their own order; a table follows its header. Once, 6.8652 45.8326 was a
// point in East Africa, with status 0.
TEST(ConvProgram, LongitudeFirst) {
    const std::string mont_blanc_utm = "32T 0334201 5077665 32TLR3420077664";
    EXPECT_EQ(conv({"-w"}, "6.8652 45.8326\nE6.8652 N45.8326\n45.8326N 6.8652E\n").out,
              mont_blanc_utm + "\n" + mont_blanc_utm + "\n" + mont_blanc_utm + "\n");
    EXPECT_EQ(conv({"-w", "-g"}, "32TLR3420077664\n").out, "6.865196556 45.832599122\n");
    EXPECT_EQ(conv({"--lonlat", "--csv", "-g", "-d"}, "6.8652 45.8326\n").out,
              "longitude,latitude,texte\n6d51'54.72000\"E,45d49'57.36000\"N,\n");
    EXPECT_EQ(conv({"-w", "-m"}, "lat;lon\n45,8326;6,8652\n").out, "lat;lon;mgrs\n45,8326;6,8652;32TLR3420077664\n");
    // What -w writes, -w reads back.
    const ProgramRun written = conv({"-w", "-g"}, "32TLR3420077664\n");
    EXPECT_EQ(conv({"-w", "-m"}, written.out).out, "32TLR3420077664\n");
}

// "32N", the common notation of the northern hemisphere, once refused as
// "pas dans la bande de latitude ecrite" when band N did not hold the
// point: read as the hemisphere, as GeoConvert reads 32n (45.8326035
// 6.8651900 for 32n 334200 5077665); where band N holds it, both readings
// agree. Band S stays a band, and its message says how to write the south.
TEST(ConvProgram, ZoneWithCapitalN) {
    const ProgramRun run = conv({"-g"}, "32N 334200 5077665\n31N 500000 100\n33S 261882 6243182\n");
    EXPECT_EQ(run.out, conv({"-g"}, "32n 334200 5077665\n31n 500000 100\n").out +
                           "ERREUR : le point n'est pas dans la bande S (32 a 40 degres Nord) : pour l'hemisphere sud, "
                           "ecrire s ou sud apres la zone (33s, 33 sud)\n");
    EXPECT_EQ(run.out.substr(0, 13), "45.832603499 ");
    EXPECT_EQ(run.exit_status, 1);
}

// Hemisphere words after or before a value, and the geocaching and GPS
// forms (a letter, degrees, decimal minutes), once refused: 48 51' 30" nord
// is 48.858333333, N 45 49.957 is 45 + 49.957 / 60 = 45.832616667, as
// GeoConvert reads 45d49.957N. What read before reads the same (45 7 with a
// degree sign on the first: two values, not 45 degrees 7 minutes).
TEST(ConvProgram, HemisphereWordsAndGeocachingForms) {
    const ProgramRun run =
        conv({"-g"},
             "48\xC2\xB0 51' 30\" nord, 2\xC2\xB0 17' 40\" est\n"
             "45.8 Nord 6.8 ouest\nsouth 33.9 EAST 18.4\n"
             "N 45\xC2\xB0 49.957 E 006\xC2\xB0 51.912\nN45 49.957 E006 51.912\nS 33 55.494 W 018 25.446\n"
             "45\xC2\xB0 7\nN 45 49.957 6 51.912\n");
    EXPECT_EQ(run.out,
              "48.858333333 2.294444444\n45.800000000 -6.800000000\n-33.900000000 18.400000000\n"
              "45.832616667 6.865200000\n45.832616667 6.865200000\n-33.924900000 -18.424100000\n"
              "45.000000000 7.000000000\nERREUR : ni position, ni reference UTM ou MGRS\n");
    EXPECT_EQ(run.exit_status, 1);
}

// Text pasted from web pages and a French Windows console, once refused as
// "caractere non reconnu": no-break spaces (U+00A0, U+202F) are blanks, and
// byte 0xF8 (code page 850's degree sign) is a degree sign. A comment keeps
// its bytes. 45 49' 57.4" and 6 51' 54.7" are 45.832611111 and 6.865194444.
TEST(ConvProgram, WebTextBlanksAndCodePage850Degree) {
    const std::string input =
        "45.8326\xC2\xA0"
        "6.8652\n"
        "45.8326\xE2\x80\xAF"
        "6.8652\n"
        "45\xC2\xB0\xC2\xA0"
        "49\xE2\x80\xB2\xC2\xA0"
        "57.4\xE2\x80\xB3\xC2\xA0N, 6\xC2\xB0"
        "51\xE2\x80\xB2"
        "54.7\xE2\x80\xB3\xC2\xA0"
        "E\n"
        "45\xF8"
        "49'57.4\"N 6\xF8"
        "51'54.7\"E\n"
        "# Mont\xC2\xA0"
        "Blanc\n";
    const ProgramRun run = conv({"-g"}, input);
    EXPECT_EQ(run.out,
              "45.832600000 6.865200000\n45.832600000 6.865200000\n45.832611111 6.865194444\n"
              "45.832611111 6.865194444\n# Mont\xC2\xA0"
              "Blanc\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
}

// What phone keyboards type for the marks, once refused as "caractere non
// reconnu": the ordinal and the ring for degrees, the right quotes for
// minutes and seconds, the minus sign; in lines and in a table's fields,
// where a right double quote opens no quoted field. The opening quotes
// stay refused. Each line converts as its ASCII twin (45d49'57.4"N
// 6d51'54.7"E, -33.9249 18.4241) does.
TEST(ConvProgram, TypographicMarksFromPhones) {
    const std::string ordinal = "\xC2\xBA";
    const std::string ring = "\xCB\x9A";
    const std::string quote = "\xE2\x80\x99";
    const std::string double_quote = "\xE2\x80\x9D";
    const std::string minus = "\xE2\x88\x92";
    const std::string lines = "45" + ordinal + "49" + quote + "57.4" + double_quote + "N 6" + ring + "51" + quote +
                              "54.7" + double_quote + "E\n" + minus + "33.9249, 18.4241 Le Cap\n" +
                              "45\xC2\xB0"
                              "49\xE2\x80\x98"
                              "57.4\xE2\x80\x9C 6\xC2\xB0"
                              "51' 54.7\"\n";
    const ProgramRun run = conv({"-g"}, lines);
    EXPECT_EQ(run.out, "45.832611111 6.865194444\n-33.924900000 18.424100000 Le Cap\nERREUR : caractere non reconnu\n");
    EXPECT_EQ(run.err, "kestrin-conv: -:3: caractere non reconnu\n");
    EXPECT_EQ(run.exit_status, 1);

    const std::string table = "nom,lat,lon\nMont Blanc,45" + ordinal + "49" + quote + "57.4" + double_quote + "N,6" +
                              ring + "51" + quote + "54.7" + double_quote + "E\n" + double_quote + "Le Cap" +
                              double_quote + "," + minus + "33.9249,18.4241\n";
    const ProgramRun rows = conv({}, table);
    EXPECT_EQ(rows.out, "nom,lat,lon,zone,est,nord,mgrs\nMont Blanc,45" + ordinal + "49" + quote + "57.4" +
                            double_quote + "N,6" + ring + "51" + quote + "54.7" + double_quote +
                            "E,32T,0334200,5077666,32TLR3420077665\n" + double_quote + "Le Cap" + double_quote + "," +
                            minus + "33.9249,18.4241,34H,0261882,6243182,34HBH6188143182\n");
    EXPECT_EQ(rows.err, "");
    EXPECT_EQ(rows.exit_status, 0);
}

// A spreadsheet export as it comes (a BOM, CR LF, a header in capitals, a
// name column, quotes, the decimal comma, a trailing delimiter, a row that
// does not convert), once refused line by line: on a pipe, from a file on
// standard input and named, every row kept with its results appended.
TEST(ConvProgram, DelimitedFileAsItComes) {
    const std::string input =
        "\xEF\xBB\xBFNom;LATITUDE;LONGITUDE;\r\n"
        "\"Mont Blanc; sommet\";45,8326;6,8652;\r\n"
        "Le Cap;\"-33,9249\";18,4241;\r\n"
        "Nulle part;91;0;\r\n";
    const std::string out =
        "\xEF\xBB\xBFNom;LATITUDE;LONGITUDE;zone;est;nord;mgrs\n"
        "\"Mont Blanc; sommet\";45,8326;6,8652;32T;0334201;5077665;32TLR3420077664\n"
        "Le Cap;\"-33,9249\";18,4241;34H;0261882;6243182;34HBH6188143182\n"
        "Nulle part;91;0;ERREUR : latitude hors de -90 a 90 degres;;;\n";
    for (const Input kind : {Input::pipe, Input::file}) {
        SCOPED_TRACE(kind == Input::pipe ? "pipe" : "file");
        RunOptions options;
        options.input = kind;
        const ProgramRun run = conv({}, input, options);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, "kestrin-conv: -:4: latitude hors de -90 a 90 degres\n");
        EXPECT_EQ(run.exit_status, 1);
    }
    const std::string name = temporary_file(input);
    const ProgramRun named = conv({"-u", name}, "");
    unlink(name.c_str());
    EXPECT_EQ(named.out,
              "\xEF\xBB\xBFNom;LATITUDE;LONGITUDE;zone;est;nord\n"
              "\"Mont Blanc; sommet\";45,8326;6,8652;32T;0334201;5077665\n"
              "Le Cap;\"-33,9249\";18,4241;34H;0261882;6243182\n"
              "Nulle part;91;0;ERREUR : latitude hors de -90 a 90 degres;;\n");
    EXPECT_EQ(named.err, "kestrin-conv: " + name + ":4: latitude hors de -90 a 90 degres\n");
    EXPECT_EQ(named.exit_status, 1);

    // Columns named on the command line, in a file without a header.
    const ProgramRun columns = conv({"--colonnes=2,3", "--separateur=,", "-m"}, "sommet,45.8326,6.8652\n");
    EXPECT_EQ(columns.out, "sommet,45.8326,6.8652,32TLR3420077664\n");
    EXPECT_EQ(columns.exit_status, 0);
    const ProgramRun bad = conv({"--colonnes=1,2,3,4"}, "");
    EXPECT_EQ(bad.err,
              "kestrin-conv: colonnes : 1 (mgrs), 2 (latitude, longitude) ou 3 (zone, est, nord) noms ou numeros, "
              "separes par des virgules : 1,2,3,4\nEssayez kestrin-conv --help.\n");
    EXPECT_EQ(bad.exit_status, 2);
    const ProgramRun bad_delimiter = conv({"--separateur=|"}, "");
    EXPECT_EQ(bad_delimiter.err, "kestrin-conv: separateur : ';', ',' ou tab : |\nEssayez kestrin-conv --help.\n");
}

// Its own output, fed back, gives the same point (to the printed decimals).
TEST(ConvProgram, ReadsBackWhatItWrites) {
    const std::string positions = "45.8326 6.8652\n-33.9249 18.4241\n78.5 15.25\n60.5 5.5\n";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{},
                                                                                      {"-a", "-k", "-c"},
                                                                                      {"--csv", "-a"},
                                                                                      {"--tableur", "-d"},
                                                                                      {"-g", "-d"},
                                                                                      {"--dialogue", "-k"},
                                                                                      {"--csv", "-k", "-c", "--epsg"},
                                                                                      {"-a", "--epsg"}}) {
        std::string name;
        for (const std::string& a : args) name += a + " ";
        SCOPED_TRACE(name);
        const ProgramRun forward = conv(args, positions);
        ASSERT_EQ(forward.exit_status, 0) << forward.err;
        const ProgramRun back = conv({"-g"}, forward.out);
        ASSERT_EQ(back.exit_status, 0) << back.err;
        std::istringstream lines(back.out);
        std::istringstream expected(positions);
        std::string line;
        std::string want;
        while (std::getline(expected, want)) {
            do {
                ASSERT_TRUE(std::getline(lines, line));
            } while (line.rfind("latitude", 0) == 0);  // the header, copied
            double latitude = 0;
            double longitude = 0;
            double want_latitude = 0;
            double want_longitude = 0;
            std::istringstream(line) >> latitude >> longitude;
            std::istringstream(want) >> want_latitude >> want_longitude;
            // Within a metre and a half: the UTM and MGRS forms to the metre.
            EXPECT_NEAR(latitude, want_latitude, 1.5e-5) << line;
            EXPECT_NEAR(longitude, want_longitude, 3e-5) << line;
        }
    }
}

// The polar caps in UPS, both ways, and the seams where GeoConvert puts
// them: 84 north is UPS, 80 south UTM. GeoConvert -u gives n 2096454
// 1452981, s 2096454 2547019, n 2000000 2000000, s 2000000 2000000,
// n 2000000 1333272, 31s 441868 1116915, s 2000000 3112951; -m the same
// MGRS references; -g of n 2096454 1452981: 84.99999800 9.99997880, of BAT:
// -85.02867448 5.19442891.
TEST(ConvProgram, PolarCapsBothWays) {
    const std::string forward_in = "85 10\n-85 10\n90 0\n-90 0\n84 0\n-80 0\n-80.000000001 0\n";
    const ProgramRun forward = conv({}, forward_in);
    EXPECT_EQ(forward.out,
              "Z 2096454 1452981 ZAB9645452981\n"
              "B 2096454 2547019 BAT9645447018\n"
              "Z 2000000 2000000 ZAH0000000000\n"
              "B 2000000 2000000 BAN0000000000\n"
              "Z 2000000 1333272 ZAA0000033272\n"
              "31C 0441868 1116915 31CDM4186716915\n"
              "B 2000000 3112951 BAZ0000012951\n");
    EXPECT_EQ(forward.err, "");
    EXPECT_EQ(forward.exit_status, 0);

    const ProgramRun back = conv({}, "Z 2096454 1452981\nn 2096454 1452981\nBAT\nYAA\n");
    EXPECT_EQ(back.out,
              "84.999998002 9.999978804\n"
              "84.999998002 9.999978804\n"
              "-85.028674481 5.194428908\n"
              "ERREUR : lettre de colonne hors de la zone\n");
    EXPECT_EQ(back.err, "kestrin-conv: -:4: lettre de colonne hors de la zone\n");
    EXPECT_EQ(back.exit_status, 1);

    // Read back under every layout and choice but the dialogue's (whose
    // limits stay its own).
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"-a", "-k", "-c"}, {"--csv", "-a"}, {"--tableur", "-u"}, {"-m", "-p", "3"}}) {
        std::string name;
        for (const std::string& a : args) name += a + " ";
        SCOPED_TRACE(name);
        const ProgramRun written = conv(args, forward_in);
        ASSERT_EQ(written.exit_status, 0) << written.err;
        const ProgramRun read = conv({"-g"}, written.out);
        ASSERT_EQ(read.exit_status, 0) << read.err;
        // Within the rounding to the metre, or the 100 m cell.
        const double allowed = args.size() == 3 ? 75.0 : 1.5;
        std::istringstream lines(read.out);
        std::istringstream expected(forward_in);
        std::string line;
        std::string want;
        while (std::getline(expected, want)) {
            do {
                ASSERT_TRUE(std::getline(lines, line));
            } while (line.find_first_of("0123456789") == std::string::npos);  // the header, copied
            std::replace(line.begin(), line.end(), ',', '.');                 // the spreadsheet form
            std::replace(line.begin(), line.end(), ';', ' ');
            // The last two fields: a table (the spreadsheet form's one
            // reference under its header) keeps its row before them.
            std::vector<std::string> fields;
            std::istringstream words(line);
            for (std::string word; words >> word;) fields.push_back(word);
            ASSERT_GE(fields.size(), 2U) << line;
            const double latitude = std::stod(fields[fields.size() - 2]);
            const double longitude = std::stod(fields.back());
            double want_latitude = 0;
            double want_longitude = 0;
            std::istringstream(want) >> want_latitude >> want_longitude;
            double east = longitude - want_longitude;
            if (east > 180) east -= 360;
            if (east < -180) east += 360;
            const double metres = std::hypot((latitude - want_latitude) * 111700.0,
                                             east * 111700.0 * std::cos(want_latitude * 0.017453292519943295));
            EXPECT_LE(metres, allowed) << line << " for " << want;
        }
    }

    EXPECT_EQ(conv({"-z", "32"}, "85 10\n").out, "ERREUR : calotte polaire (UPS) : pas de zone UTM imposee (--zone)\n");
    EXPECT_EQ(conv({"--dialogue"}, "85 10\n").out,
              "ERREUR : au nord de 84 degres Nord : calotte polaire, hors des limites du dialogue (--dialogue)\n");
}

// Lines of its own it once refused to read back: SUD taken for the southern
// hemisphere inside the MGRS reference 57SUD, beside the bare numbers of -k;
// a forced zone's southern northing below 1000 km near 80S.
TEST(ConvProgram, ReadsBackItsOwnLinesAtTheEdges) {
    const ProgramRun csv = conv({"--csv", "-m", "-k", "-p", "0"}, "39.4953213235 156.6802803766\n");
    ASSERT_EQ(csv.out, "mgrs,k,distorsion_mm_km,texte\n57SUD,1.000089905,89.905,\n");
    // The centre of 57SUD, as GeoConvert -g gives it.
    EXPECT_EQ(conv({"--csv", "-g"}, csv.out).out,
              "latitude,longitude,texte\nmgrs,k,distorsion_mm_km,texte\n39.286388226,157.260753660,\n");

    const ProgramRun forced = conv({"-u", "-z", "31"}, "-80 43\n");
    ASSERT_EQ(forced.exit_status, 0) << forced.err;
    const ProgramRun back = conv({}, forced.out);
    ASSERT_EQ(back.exit_status, 0) << back.err;
    std::istringstream fields(back.out);
    double latitude = 0.0;
    double longitude = 0.0;
    ASSERT_TRUE(fields >> latitude >> longitude) << back.out;
    // Within the metre the reference was written to (1e-5 degree is 1.1 m).
    EXPECT_NEAR(latitude, -80.0, 1e-5);
    EXPECT_NEAR(longitude, 43.0, 1e-5 / std::cos(80.0 * 3.14159265358979 / 180.0));
}

// Grid references on cell lines, turned into MGRS: GeoConvert's cells
// (tests/data/cell_lines.tsv, made by tools/make_cell_line_fixture.sh).
// The reference once went grid -> position -> grid and landed nanometres
// short of its line, in the cell below (32T 400000 5000000 gave
// 32TLR9999900000); written in its own zone, it keeps its coordinates.
TEST(ConvProgram, ReferencesOnCellLinesKeepTheirCells) {
    std::string input;
    std::string metre;
    std::string kilometre;
    std::string metre_references;
    for (const auto& f : testing_support::read_table("cell_lines.tsv", 500, 3)) {
        input += f[0] + "\n";
        metre += f[1] + "\n";
        kilometre += f[2] + "\n";
        metre_references += f[1] + "\n";
    }
    ASSERT_GT(input.size(), 5000U) << "tests/data/cell_lines.tsv missing or short";
    for (const Input kind : {Input::pipe, Input::file}) {
        RunOptions options;
        options.input = kind;
        const ProgramRun at_1m = conv({"-m"}, input, options);
        EXPECT_EQ(at_1m.out, metre);
        EXPECT_EQ(at_1m.exit_status, 0) << at_1m.err;
        EXPECT_EQ(conv({"-m", "-p", "2"}, input, options).out, kilometre);
    }
    // With --coin a 1 m reference is its own cell's corner: it stays itself
    // (32TLR3420077664 gave 32TLR3419977664).
    EXPECT_EQ(conv({"-m", "--coin"}, metre_references).out, metre_references);
    EXPECT_EQ(conv({"-m", "--coin"}, "32TLR3420077664\n").out, "32TLR3420077664\n");
}

// A fixed sequence of numbers in [0, 1), the same on every system.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : state_(seed) {}
    double in(double low, double high) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + (high - low) * (static_cast<double>(state_ >> 11U) * 0x1p-53);
    }

private:
    std::uint64_t state_;
};

// Metres to the micrometre, halves up, as the exact decimal value of the
// double rounds (printf writes it whole, given the room): "0334200.123457".
std::string micrometres_half_up(double metres) {
    std::array<char, 80> text{};
    const int n = std::snprintf(text.data(), text.size(), "%.40f", metres);
    const std::string exact(text.data(), static_cast<std::size_t>(std::max(n, 0)));
    const std::size_t point = exact.find('.');
    // The micrometres, and one more when the rest is half of one or more.
    std::uint64_t units = std::stoull(exact.substr(0, point) + exact.substr(point + 1, 6));
    if (exact[point + 7] >= '5') ++units;
    std::array<char, 32> written{};
    const int m =
        std::snprintf(written.data(), written.size(), "%07llu.%06llu", static_cast<unsigned long long>(units / 1000000),
                      static_cast<unsigned long long>(units % 1000000));
    return {written.data(), static_cast<std::size_t>(std::max(m, 0))};
}

// A reference of 6 to 11 digits, read and written again in its own zone,
// stands for the library's centre of its cell (mgrs_grid_point), or with
// --coin its corner: the UTM at 1 um and the MGRS at 11 digits are those
// of that grid point. kestrin-conv once added half the side to the corner
// itself, and at 11 digits wrote another micrometre for most references.
TEST(ConvProgram, FineCellsStandForTheLibrarysCentreAndCorner) {
    Sequence random(20270104);
    std::vector<kestrin::Mgrs> refs;
    std::string input;
    for (int i = 0; i < 600; ++i) {
        // A tenth on each cap.
        const double latitude = i % 10 == 0   ? random.in(84.0, 90.0)
                                : i % 10 == 5 ? random.in(-90.0, -80.0)
                                              : random.in(-80.0, 84.0);
        kestrin::Mgrs ref{};
        const int precision = 6 + i % 6;
        ASSERT_EQ(kestrin::to_mgrs(latitude, random.in(-180.0, 180.0), kestrin::Zone::standard(),
                                   kestrin::Precision{precision}, ref),
                  kestrin::Error::none);
        std::array<char, kestrin::mgrs_max_length> text{};
        std::size_t length = 0;
        ASSERT_EQ(kestrin::write_mgrs(ref, false, text.data(), text.size(), length), kestrin::Error::none);
        refs.push_back(ref);
        input += std::string(text.data(), length) + "\n";
    }
    for (const kestrin::CellPoint where : {kestrin::CellPoint::centre, kestrin::CellPoint::corner}) {
        const bool corner = where == kestrin::CellPoint::corner;
        SCOPED_TRACE(corner ? "--coin" : "centre");
        std::string expected;
        for (const kestrin::Mgrs& ref : refs) {
            kestrin::GridPoint g{};
            kestrin::LatLon p{};
            ASSERT_EQ(kestrin::mgrs_grid_point(ref, where, g), kestrin::Error::none);
            ASSERT_EQ(kestrin::mgrs_reverse(ref, where, p), kestrin::Error::none);
            kestrin::Mgrs finest{};
            ASSERT_EQ(kestrin::mgrs_forward(g, p.latitude, kestrin::Precision{kestrin::mgrs_max_precision}, finest),
                      kestrin::Error::none);
            std::array<char, kestrin::mgrs_max_length> text{};
            std::size_t length = 0;
            ASSERT_EQ(kestrin::write_mgrs(finest, false, text.data(), text.size(), length), kestrin::Error::none);
            std::array<char, 8> zone{};  // two digits, none for UPS
            if (g.zone != kestrin::zone_ups) static_cast<void>(std::snprintf(zone.data(), zone.size(), "%02d", g.zone));
            expected += std::string(zone.data()) + finest.band + ' ' + micrometres_half_up(g.easting) + ' ' +
                        micrometres_half_up(g.northing) + ' ' + std::string(text.data(), length) + '\n';
        }
        std::vector<std::string> args = {"-u", "-m", "--pas=1um"};
        if (corner) args.emplace_back("--coin");
        const ProgramRun run = conv(args, input);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        std::istringstream got(run.out);
        std::istringstream want(expected);
        int differ = 0;
        for (std::string g, w; std::getline(want, w);) {
            std::getline(got, g);
            if (g != w && ++differ <= 5) ADD_FAILURE() << "got " << g << "\nnot " << w;
        }
        EXPECT_EQ(differ, 0);
    }
}

// A forced zone once wrote an easting between 0 and 0.5 m as 0000000,
// which it then refused to read ("abscisse (est) hors de 0 a 6000000 m",
// a range that included 0): what it writes reads back.
TEST(ConvProgram, ForcedZoneEastingsNearZeroReadBack) {
    const ProgramRun forward = conv({"-z", "31", "-u"}, "0 -1.488741\n");
    ASSERT_EQ(forward.out, "31N 0000000 0000000\n");
    const ProgramRun back = conv({"-g"}, forward.out);
    EXPECT_EQ(back.exit_status, 0) << back.out;
    EXPECT_EQ(back.out.substr(0, 12), "0.000000000 ");
    EXPECT_EQ(conv({}, "31n 6000001 0\n").out, "ERREUR : abscisse (est) hors de 0 a 6000000 m\n");
}

// --dialogue lines just south of the equator, whose northing rounds to 0,
// once named the square north of the equator under band M (40M EF), and
// did not read back: they take the equator's band N, as the square does.
TEST(ConvProgram, DialogueLinesJustSouthOfTheEquatorReadBack) {
    const ProgramRun forward = conv({"--dialogue"}, "-0.000001 57.24\n-1e-12 57.24\n-4.4e-6 3\n-0 3\n-4.6e-6 3\n");
    EXPECT_EQ(forward.out,
              "40N 0526706 0000000 40N EF 26706 00000\n"
              "40N 0526706 0000000 40N EF 26706 00000\n"
              "31N 0500000 0000000 31N EA 00000 00000\n"
              "31N 0500000 0000000 31N EA 00000 00000\n"
              "31M 0500000 ******* 31M EV 00000 99999\n");
    const ProgramRun back = conv({"-g"}, forward.out);
    EXPECT_EQ(back.exit_status, 0) << back.out;
    EXPECT_EQ(back.err, "");
}

TEST(ConvProgram, HelpVersionAndUsageErrors) {
    const ProgramRun help = conv({"--help"}, "");
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.out.rfind("Usage : kestrin-conv [OPTION]... [FICHIER]...\n", 0), 0u);
    EXPECT_NE(help.out.find("--dialogue"), std::string::npos);
    EXPECT_EQ(conv({"--aide"}, "").out, help.out);
    EXPECT_EQ(conv({"-h"}, "").out, help.out);
    const ProgramRun version = conv({"--version"}, "");
    EXPECT_EQ(version.out, "kestrin-conv " KESTRIN_VERSION "\n");
    EXPECT_EQ(version.exit_status, 0);

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string zone = "zone : un entier de 0 (UPS) a 60, suivi ou non de n ou s";
    const std::vector<Case> cases = {
        {{"--couleur"}, "kestrin-conv: option inconnue : --couleur\n"},
        {{"-x"}, "kestrin-conv: option inconnue : -x\n"},
        {{"-p", "12"}, "kestrin-conv: precision MGRS hors de -1 (zone seule) a 11 (1 um) : 12\n"},  // once 0 to 5
        {{"-p", "-2"}, "kestrin-conv: precision MGRS hors de -1 (zone seule) a 11 (1 um) : -2\n"},
        {{"--precision=x"}, "kestrin-conv: precision MGRS hors de -1 (zone seule) a 11 (1 um) : x\n"},
        {{"-z"}, "kestrin-conv: valeur manquante apres l'option : -z\n"},
        {{"--fuseau=61"}, "kestrin-conv: " + zone + " : 61\n"},
        {{"-z", "1.5"}, "kestrin-conv: " + zone + " : 1.5\n"},  // once "hors de 1 a 60", as if 1.5 were a zone
        {{"--zone=31x"}, "kestrin-conv: " + zone + " : 31x\n"},
        {{"-mz-1"}, "kestrin-conv: " + zone + " : -1\n"},
        {{"-z", "0", "--dialogue"},
         "kestrin-conv: --dialogue prend la zone de la longitude seule (pas de --zone) : --zone\n"},
        {{"--dialogue", "-p4"}, "kestrin-conv: --dialogue ecrit le MGRS au metre (pas de --precision) : --precision\n"},
        {{"--csv=1"}, "kestrin-conv: cette option ne prend pas de valeur : --csv=1\n"},
        {{"--geo=oui"}, "kestrin-conv: cette option ne prend pas de valeur : --geo=oui\n"},
        {{"--foo=1"}, "kestrin-conv: option inconnue : --foo=1\n"},  // once "ne prend pas de valeur"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ProgramRun run = conv(c.args, "45 7\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err + "Essayez kestrin-conv --help.\n");
        EXPECT_EQ(run.exit_status, 2);
    }
    // Values in every spelling, flags grouped.
    EXPECT_EQ(conv({"-mp2"}, "45.8326 6.8652\n").out, "32TLR3477\n");
    // From the grid zone alone to 1 um (GeoConvert -p -6, -p 6: 32T, 32TLR3420077009577664590365).
    EXPECT_EQ(conv({"-mp-1"}, "45.8326 6.8652\n").out, "32T\n");
    EXPECT_EQ(conv({"-m", "-p", "11"}, "45.8326 6.8652\n").out, "32TLR3420077009577664590365\n");
    EXPECT_EQ(conv({"-m", "-p", "2"}, "45.8326 6.8652\n").out, "32TLR3477\n");
    EXPECT_EQ(conv({"--precision", "2", "--mgrs"}, "45.8326 6.8652\n").out, "32TLR3477\n");
    EXPECT_EQ(conv({"-um", "--fuseau=31"}, "45.8326 6.8652\n").out, "31T 0800186 5082717 31THL0018682716\n");
    EXPECT_EQ(conv({"-umz31"}, "45.8326 6.8652\n").out, "31T 0800186 5082717 31THL0018682716\n");
}

// GeoConvert's -z 0 (UPS) and -z 31n, -z 31s, once refused as "hors de 1 a
// 60". GeoConvert gives s 2193262 3096043 for -80 10 -z 0; 31n 800186
// 5082717 for Mont Blanc -z 31n; 31s 500000 10000000 for 0 3 -z 31s. Mont
// Blanc -z 31s it writes 31s 800186 15082717, beyond the southern range,
// which nothing reads back: an error line here.
TEST(ConvProgram, ForcedUpsAndHemisphere) {
    struct Case {
        std::vector<std::string> args;
        std::string in;
        std::string out;
        int status;
    };
    EXPECT_EQ(conv({"-u", "--zone=0s"}, "-80 10\n").out, "B 2193262 3096043\n");
    const std::vector<Case> cases = {
        {{"-u", "-z", "0"}, "-80 10\n85 10\n", "B 2193262 3096043\nZ 2096454 1452981\n", 0},
        {{"-u", "-z", "0s"}, "-80 10\n", "B 2193262 3096043\n", 0},
        {{"-u", "-z", "31n"}, "45.8326 6.8652\n", "31T 0800186 5082717\n", 0},
        {{"-u", "-z", "31S"}, "0 3\n", "31M 0500000 10000000\n", 0},
        {{"-u", "-z", "31sud"},
         "45.8326 6.8652\n",
         "ERREUR : le point n'est pas dans l'hemisphere de la zone imposee\n",
         1},
        {{"-u", "-z", "0n"}, "-85 10\n", "ERREUR : le point n'est pas dans l'hemisphere de la zone imposee\n", 1},
        // UPS forced over the cap's MGRS squares, off the cap too: 83.99N
        // (once refused, as its northing rounded to the metre fell beyond
        // a margin of the cap), and at the squares' edges and corners, as
        // a polar stereographic of its own gives them (1332159.127,
        // 1300006.507, 2699996.886 1300003.114, 3199990.774, 800004.151
        // 3199995.849).
        {{"-u", "-z", "0"},
         "83.99 0\n83.7012 0\n81.1007 45\n-79.2222 0\n-74.8007 -45\n",
         "Z 2000000 1332159\nZ 2000000 1300007\nZ 2699997 1300003\nB 2000000 3199991\nA 0800004 3199996\n",
         0},
        // Beyond them, nothing: just beyond the edge (1299995.373) and a
        // corner (799996.166 3200003.834); 83 10, 100 km out, which
        // GeoConvert -z 0 takes; 80 0, the equator, the Alps.
        {{"-u", "-z", "0"},
         "83.7011 0\n-74.8006 -45\n83 10\n80 0\n0 180\n45.8326 6.8652\n",
         "ERREUR : hors du domaine UPS de la calotte (--zone 0)\nERREUR : hors du domaine UPS de la calotte (--zone "
         "0)\n"
         "ERREUR : hors du domaine UPS de la calotte (--zone 0)\nERREUR : hors du domaine UPS de la calotte (--zone "
         "0)\n"
         "ERREUR : hors du domaine UPS de la calotte (--zone 0)\nERREUR : hors du domaine UPS de la calotte (--zone "
         "0)\n",
         1},
        // UPS has one grid per cap: once, a northern point under -z 0s came
        // out with a southern UTM false northing and band M.
        {{"-u", "-z", "0s"}, "45 7\n", "ERREUR : le point n'est pas dans l'hemisphere de la zone imposee\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + c.in);
        const ProgramRun run = conv(c.args, c.in);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.exit_status, c.status);
        if (c.status == 0) {
            // And it reads back, to the metre.
            const ProgramRun back = conv({"-u", "-z", c.args.back()}, conv({"-g"}, run.out).out);
            EXPECT_EQ(back.out, c.out);
        }
    }
    // Off the cap, its MGRS reads back too.
    const ProgramRun mgrs = conv({"-m", "-z", "0"}, "83.99 0\n81.1007 45\n");
    EXPECT_EQ(mgrs.out, "ZAA0000032159\nZJA9999600003\n");
    EXPECT_EQ(conv({"-m", "-z", "0"}, conv({"-g"}, mgrs.out).out).out, mgrs.out);
}

// The dialogue's series has no convergence: --dialogue gives the one of its
// own zone's meridian, which is the standard one where the zones agree.
TEST(ConvProgram, DialogueConvergenceIsOfTheDialoguesZone) {
    const auto convergence = [](const ProgramRun& run) {
        EXPECT_EQ(run.exit_status, 0) << run.err;
        const std::size_t at = run.out.find("convergence=");
        return at == std::string::npos ? std::string("none") : run.out.substr(at);
    };
    EXPECT_EQ(convergence(conv({"--dialogue", "-c"}, "45 7\n")), convergence(conv({"-c"}, "45 7\n")));
    // Norway: zone 31 for the dialogue, 32 by the exception.
    EXPECT_EQ(convergence(conv({"--dialogue", "-c"}, "60.5 5.5\n")),
              convergence(conv({"-c", "-z", "31"}, "60.5 5.5\n")));
    EXPECT_NE(convergence(conv({"--dialogue", "-c"}, "60.5 5.5\n")), convergence(conv({"-c"}, "60.5 5.5\n")));
}

TEST(ConvProgram, FailingOutputEndsTheRun) {
    for (const Output kind : {Output::full_device, Output::closed}) {
        SCOPED_TRACE(kind == Output::closed ? "closed" : "full");
        RunOptions options;
        options.output = kind;
        const ProgramRun run = conv({}, "45 7\n", options);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.err, "kestrin-conv: ecriture impossible sur la sortie standard\n");
        // Help and version say so too (once, status 2 without a word).
        for (const std::string action : {"--help", "--version"}) {
            SCOPED_TRACE(action);
            const ProgramRun help = conv({action}, "", options);
            EXPECT_EQ(help.exit_status, 2);
            EXPECT_EQ(help.err, "kestrin-conv: ecriture impossible sur la sortie standard\n");
        }
    }
}

// A reader that leaves early (kestrin-conv big.txt | head -1) once gave
// "ecriture impossible" and status 2: now the run ends there, quietly, with
// the status of what it had converted, as a pipeline expects.
TEST(ConvProgram, ReaderThatLeavesEndsTheRunQuietly) {
    std::string many;
    for (int i = 0; i < 200000; ++i) many += "45.8326 6.8652\n";
    const std::string big = temporary_file(many);
    const std::string with_error = temporary_file("pas une position\n" + many);
    struct Case {
        std::vector<std::string> args;
        std::string input;
        Output output;
        std::size_t taken;
        int status;
    };
    const Case cases[] = {
        {{}, "45 7\n", Output::reader_gone, 0, 0},         // gone before the first write
        {{}, many, Output::pipe, 100000, 0},               // gone in the middle, from a pipe
        {{big}, "", Output::pipe, mont_blanc.size(), 0},   // | head -1 on a file
        {{with_error, "-"}, many, Output::pipe, 1000, 1},  // a line had failed before it left
        {{"--help"}, "", Output::reader_gone, 0, 0},
        {{"--version"}, "", Output::reader_gone, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "stdin" : c.args[0]);
        RunOptions options;
        options.output = c.output;
        options.output_taken = c.taken == 0 ? options.output_taken : c.taken;
        const ProgramRun run = conv(c.args, c.input, options);
        EXPECT_TRUE(run.exited);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, c.status);
        EXPECT_EQ(run.err, c.status == 1 ? "kestrin-conv: " + with_error + ":1: ni position, ni reference UTM ou MGRS\n"
                                         : std::string());
        if (c.output == Output::pipe) {
            EXPECT_LT(run.out.size(), many.size());
        }
    }
    unlink(big.c_str());
    unlink(with_error.c_str());
}

// Standard input that cannot be read (a directory, a closed descriptor):
// a message, status 2, and what was read before stays converted.
TEST(ConvProgram, UnreadableInput) {
    for (const Input kind : {Input::directory, Input::closed}) {
        RunOptions options;
        options.input = kind;
        const ProgramRun run = conv({}, "", options);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kestrin-conv: -: lecture impossible\n");
        EXPECT_EQ(run.exit_status, 2);
    }
    const std::string first = temporary_file("45.8326 6.8652\n");
    const ProgramRun run = conv({first, "/tmp"}, "");
    unlink(first.c_str());
    EXPECT_EQ(run.out, mont_blanc);
    EXPECT_EQ(run.err, "kestrin-conv: /tmp: ouverture impossible : c'est un repertoire\n");
    EXPECT_EQ(run.exit_status, 2);
}

// Why a named file does not open, in French, from the system's own reason
// (once, every reason gave "ouverture impossible").
TEST(ConvProgram, NamedFilesThatDoNotOpenSayWhy) {
    const std::string plain = temporary_file("45.8326 6.8652\n");
    std::vector<std::pair<std::string, std::string>> cases = {
        {"/nonexistent/positions.txt", "fichier introuvable"},
        {plain + "/positions.txt", "fichier introuvable"},  // a file where a directory should be
        {"/tmp", "c'est un repertoire"},
    };
    const std::string secret = temporary_file("45.8326 6.8652\n");
    chmod(secret.c_str(), 0);
    if (geteuid() != 0) cases.emplace_back(secret, "acces refuse");  // root reads it anyway
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        const ProgramRun run = conv({name, plain}, "");
        EXPECT_EQ(run.out, mont_blanc);
        std::string err = "kestrin-conv: ";
        err.append(name).append(": ouverture impossible : ").append(why).append("\n");
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.exit_status, 2);
    }
    unlink(plain.c_str());
    unlink(secret.c_str());
}

// On a terminal each answer comes before the program waits for the next
// line: the second line is typed only once the first answer is out.
void answers_at_a_terminal(const std::vector<std::string>& arguments) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave_name = ptsname(master);
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const std::vector<std::string> words = testing_support::command_words(conv_path, arguments);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);
        if (slave < 0) _exit(126);
        dup2(slave, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string got;
    auto wait_for = [&](const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd fds[2] = {{out[0], POLLIN, 0}, {master, POLLIN, 0}};
            if (poll(fds, 2, 100) <= 0) continue;
            char buffer[4096];
            if ((fds[0].revents & POLLIN) != 0) {
                const ssize_t n = read(out[0], buffer, sizeof buffer);
                if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
            }
            if ((fds[1].revents & POLLIN) != 0) static_cast<void>(read(master, buffer, sizeof buffer));  // the echo
        }
        return got.find(text) != std::string::npos;
    };
    ASSERT_EQ(write(master, "45.8326 6.8652\n", 15), 15);
    EXPECT_TRUE(wait_for(mont_blanc)) << got;
    ASSERT_EQ(write(master, "32TLR3420077664\n", 16), 16);
    EXPECT_TRUE(wait_for("45.832599122 6.865196556\n")) << got;
    ASSERT_EQ(write(master, "\x04", 1), 1);  // control-D: the end of input
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
        usleep(10000);
    }
    if (!WIFEXITED(status)) kill(pid, SIGKILL);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(out[0]);
    close(master);
}

TEST(ConvProgram, AnswersAtATerminalBeforeWaiting) { answers_at_a_terminal({}); }

// On several threads too: a terminal is read line by line.
TEST(ConvProgram, AnswersAtATerminalOnSeveralThreads) { answers_at_a_terminal({"-j", "4"}); }

// With --dialogue, the metre row and the distortion are the dialogue
// program's own, byte for byte, for positions north and south, in the
// exceptions and on zone edges.
TEST(ConvProgram, DialogueConventionsMatchTheDialogue) {
    const std::vector<std::string> positions = {"45 7",         "-33.9 18.4", "60.5 5.5",     "78 15",    "0 2.0985",
                                                "-79.9 -179.9", "83.9 41.9",  "12.5 -0.0001", "56.0 3.0", "-45.5 177"};
    std::string dialogue_input;
    std::string conv_input;
    for (const std::string& p : positions) {
        std::istringstream split(p);
        std::string latitude;
        std::string longitude;
        split >> latitude >> longitude;
        dialogue_input.append(latitude).append("\n").append(longitude).append("\n");
        conv_input.append(p).append("\n");
    }
    const ProgramRun dialogue = testing_support::run_kestrin(dialogue_input);
    const ProgramRun converted = conv({"--dialogue", "-k"}, conv_input);
    ASSERT_EQ(converted.exit_status, 0) << converted.err;
    // The dialogue's rows: "      metrique  :   <UTM_M>      <MGRS_M>" and
    // "  distorsion lineaire (en mm par km) :   <integer>".
    std::vector<std::string> rows;
    std::vector<std::string> distortions;
    std::istringstream lines(dialogue.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string metre = "      metrique  :   ";
        if (const std::size_t m = line.find(metre); m != std::string::npos && line.find("kilo") == std::string::npos) {
            const std::size_t at = m + metre.size();
            rows.push_back(line.substr(at, 19) + " " + line.substr(at + 25, 18));
        }
        const std::size_t d = line.find("distorsion lineaire (en mm par km) :");
        if (d != std::string::npos) {
            std::istringstream value(line.substr(d + 36));
            std::string number;
            value >> number;
            distortions.push_back(number);
        }
    }
    ASSERT_EQ(rows.size(), positions.size());
    ASSERT_EQ(distortions.size(), positions.size());
    std::istringstream ours(converted.out);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        SCOPED_TRACE(positions[i]);
        ASSERT_TRUE(std::getline(ours, line));
        EXPECT_EQ(line.substr(0, 38), rows[i]);
        EXPECT_EQ(line.substr(line.find("distorsion=") + 11), distortions[i]);
    }
}

// --pas against GeoConvert's -p at every step from 1 km to 1 um
// (tests/data/conv_precision.tsv, made by tools/make_precision_fixture.sh):
// UTM/UPS, MGRS, decimal degrees and DMS. GeoConvert writes the hemisphere
// after a UTM zone (32n), none but the UPS one for UPS (n), and pads the
// degrees of DMS (006d51'); kestrin-conv writes the band and 7 digits of
// easting: the fields are held in one spelling.
// The number runs' leading zeros dropped (0.5 keeps its zero).
std::string without_leading_zeros(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = out.empty() || !(std::isdigit(static_cast<unsigned char>(out.back())) || out.back() == '.');
        if (starts && text[i] == '0' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
            continue;
        out += text[i];
    }
    return out;
}

std::string as_geoconvert_grid(const std::string& ours) {
    std::istringstream fields(ours);
    std::string zone_band;
    std::string easting;
    std::string northing;
    fields >> zone_band >> easting >> northing;
    const char band = zone_band.back();
    const std::string zone = zone_band.substr(0, zone_band.size() - 1);
    const bool ups = zone.empty();
    const bool north = ups ? band >= 'Y' : band >= 'N';
    return (ups ? "" : zone) + (north ? "n" : "s") + " " + without_leading_zeros(easting) + " " +
           without_leading_zeros(northing);
}

TEST(ConvProgram, StepOfEveryQuantityAsGeoConvertsPrecision) {
    const auto rows = testing_support::read_table("conv_precision.tsv", 701, 6);
    const std::vector<std::string> steps = {"1km", "100m", "10m", "1m", "1dm", "1cm", "1mm", "100um", "10um", "1um"};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int precision = static_cast<int>(i) - 3;  // GeoConvert's, 1 km to 1 um
        const std::string step = "--pas=" + steps[i];
        SCOPED_TRACE(step);
        std::string input;
        std::vector<std::vector<std::string>> expected;
        for (const auto& row : rows) {
            if (std::stoi(row.at(1)) != precision) continue;
            input += row.at(0) + "\n";
            expected.push_back(row);
        }
        const ProgramRun utm = conv({"-u", step}, input);
        const ProgramRun mgrs = conv({"-m", step}, input);
        const ProgramRun degrees = conv({"-g", step}, input);
        const ProgramRun dms = conv({"-g", "-d", step}, input);
        for (const ProgramRun* run : {&utm, &mgrs, &degrees, &dms}) {
            EXPECT_EQ(run->exit_status, 0) << run->err;
            EXPECT_EQ(run->err, "");
        }
        std::istringstream u(utm.out);
        std::istringstream m(mgrs.out);
        std::istringstream g(degrees.out);
        std::istringstream d(dms.out);
        for (const auto& row : expected) {
            std::string line;
            ASSERT_TRUE(std::getline(u, line));
            EXPECT_EQ(as_geoconvert_grid(line), row.at(2)) << row.at(0);
            ASSERT_TRUE(std::getline(m, line));
            if (precision + 5 <= kestrin::mgrs_max_precision) {
                EXPECT_EQ(line, row.at(3)) << row.at(0);
            }
            ASSERT_TRUE(std::getline(g, line));
            EXPECT_EQ(line, row.at(4)) << row.at(0);
            ASSERT_TRUE(std::getline(d, line));
            EXPECT_EQ(without_leading_zeros(line), without_leading_zeros(row.at(5))) << row.at(0);
        }
    }
}

// -p keeps the MGRS digits whatever the step; the default stays as it was.
TEST(ConvProgram, StepAndMgrsDigitsTogether) {
    EXPECT_EQ(conv({"-m", "-p", "5", "--pas=1km"}, "45.8326 6.8652\n").out, "32TLR3420077664\n");
    EXPECT_EQ(conv({"-a", "-p", "1", "--pas=1cm"}, "45.8326 6.8652\n").out,
              "45.8326000 6.8652000 32T 0334200.77 5077664.59 32TLR37\n");
    EXPECT_EQ(conv({"--tableur", "-u", "--pas=1mm"}, "45.8326 6.8652\n").out,
              "zone;est;nord;texte\n32T;0334200,770;5077664,590;\n");
    EXPECT_EQ(conv({"-a"}, "45.8326 6.8652\n").out, "45.832600000 6.865200000 32T 0334201 5077665 32TLR3420077664\n");
}

// --pas=entree: each line to the resolution of its own digits; --resolution
// prints it. The resolutions are the units of the last digits on WGS 84
// (0.01 degree of latitude at 45.83 N: 1111.5 m; 1 second: 30.9 m; a
// thousandth of a minute: 1.85 m); the references are GeoConvert's at the
// nearest step (45.83 6.87 -p -3: 32n 335000 5077000, 32TLR3477;
// 45d49'57"N 6d51'55"E -p -1: 32TLR34207765; 32n 334200 5077700 -g -p 0:
// 45.83292 6.86518; 32TLR3477 -g -p -3: 45.83 6.87, -d: 45d50'N 006d52'E;
// 46 7 -p -5: 32TLR, -p -3: 32n 345000 5096000).
TEST(ConvProgram, EachLineToTheResolutionOfItsDigits) {
    struct Case {
        std::vector<std::string> args;
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{}, "45.83 6.87", "32T 0335000 5077000 32TLR3477 resolution=1111"},
        {{}, "45.8326 6.8652", "32T 0334200 5077660 32TLR34207766 resolution=11.1"},
        {{}, "46 7", "32T 0345000 5096000 32TLR resolution=111151"},
        {{}, "45d50'N 6d52'E", "32T 0334000 5078000 32TLR3477 resolution=1852"},
        {{}, "45d49'57\"N 6d51'55\"E", "32T 0334210 5077650 32TLR34207765 resolution=30.9"},
        {{}, "N 45 49.957 E 6 51.912", "32T 0334201 5077666 32TLR3420077666 resolution=1.85"},
        {{}, "32T 334200 5077700", "45.83292 6.86518 resolution=1.00"},
        {{}, "32T 334200.77 5077664.59", "45.8326000 6.8652000 resolution=0.0100"},
        {{}, "32TLR3477", "45.83 6.87 resolution=1000"},
        {{"-d"}, "32TLR3477", "45d50'N 6d52'E resolution=1000"},
        {{"-w"}, "6.87 45.83", "32T 0335000 5077000 32TLR3477 resolution=1111"},
        {{"--csv", "-a"},
         "45.83 6.87",
         "latitude,longitude,zone,est,nord,mgrs,resolution_m,texte\n45.83,6.87,32T,0335000,5077000,32TLR3477,1111,"},
        {{"--tableur", "-g"},
         "32T 334200.77 5077664.59",
         "latitude;longitude;resolution_m;texte\n45,8326000;6,8652000;0,0100;"},
        // No digit says less than half a meridian (once "inf").
        {{"-m", "-p", "-1"}, "0e4000 2", "31N resolution=20000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::vector<std::string> args = c.args;
        args.push_back("--pas=entree");
        args.push_back("--resolution");
        for (const Input kind : {Input::pipe, Input::file}) {
            RunOptions options;
            options.input = kind;
            const ProgramRun run = conv(args, c.in + "\n", options);
            EXPECT_EQ(run.out, c.out + "\n");
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.exit_status, 0);
        }
    }
    // In a delimited file too, every field to the row's own step (GeoConvert
    // 45.83 6.87 -p -3: 32n 335000 5077000).
    const std::string sheet = temporary_file("nom;lat;lon\nA;45,83;6,87\n");
    EXPECT_EQ(conv({"--pas=entree", "--resolution", sheet}, "").out,
              "nom;lat;lon;zone;est;nord;mgrs;resolution_m\nA;45,83;6,87;32T;0335000;5077000;32TLR3477;1111\n");
    EXPECT_EQ(conv({"--pas=1km", sheet}, "").out,
              "nom;lat;lon;zone;est;nord;mgrs\nA;45,83;6,87;32T;0335000;5077000;32TLR3477\n");
    unlink(sheet.c_str());
    // Without --pas, the resolution alone: the default digits.
    // (GeoConvert: 32TLR3456577365.)
    EXPECT_EQ(conv({"-m", "--resolution"}, "45.83 6.87\n").out, "32TLR3456577365 resolution=1111\n");
}

// --contour: the MGRS cell as a WKT polygon, longitude first,
// counter-clockwise from the south-west corner. The corners are
// GeoConvert's reverse of the cell's (32n 334000 5077000 -g -p -1: 45.8266
// 6.8628, 335000 5077000: 45.8268 6.8757, 335000 5078000: 45.8358 6.8754,
// 334000 5078000: 45.8356 6.8625; s 2096000 2547000: -85.0009 9.9542, and
// so on); at the pole, the pole from meridian 180 to 90 (n 2001000
// 2000000: 89.9910 90, n 2001000 2001000: 89.9873 135, n 2000000 2001000:
// 89.9910 180). 31TGL3442 is cut by 6 degrees east, the edge of zone 31:
// its corners are 45.492261748 5.994742560, 45.491925666 6.007522893,
// 45.500914387 6.008001865, 45.501250575 5.995219504, so the meridian
// meets its south side at 45.4921 and its north side at 45.5011; with its
// zone forced it keeps its four corners (45.4919 6.0075, 45.5009 6.0080).
TEST(ConvProgram, OutlineOfTheMgrsCell) {
    struct Case {
        std::vector<std::string> args;
        std::string in;
        std::string out;
    };
    const std::string mont_blanc_km =
        "POLYGON((6.8628 45.8266, 6.8757 45.8268, 6.8754 45.8358, 6.8625 45.8356, 6.8628 45.8266))";
    const std::vector<Case> cases = {
        {{"-m", "-p", "2"}, "45.8326 6.8652", "32TLR3477 " + mont_blanc_km},
        {{"-g", "--pas=entree"}, "32TLR3477", "45.83 6.87 " + mont_blanc_km},
        {{"-m", "-p", "2"},
         "-85 10",
         "BAT9647 POLYGON((9.9542 -85.0009, 10.0558 -84.9993, 10.0378 -84.9905, 9.9364 -84.9920, 9.9542 -85.0009))"},
        {{"-m", "-p", "2"},
         "90 0",
         "ZAH0000 POLYGON((180.0000 90.0000, 90.0000 90.0000, 90.0000 89.9910, 135.0000 89.9873, 180.0000 89.9910, "
         "180.0000 90.0000))"},
        {{"-m", "-p", "2"},
         "45.5 5.9999",
         "31TGL3442 POLYGON((5.9947 45.4923, 6.0000 45.4921, 6.0000 45.5011, 5.9952 45.5013, 5.9947 45.4923))"},
        {{"-m", "-p", "2", "-z", "31"},
         "45.5 5.9999",
         "31TGL3442 POLYGON((5.9947 45.4923, 6.0075 45.4919, 6.0080 45.5009, 5.9952 45.5013, 5.9947 45.4923))"},
        {{"--csv", "-m", "-p", "2"},
         "45.8326 6.8652 Mont Blanc",
         "mgrs,contour_wkt,texte\n32TLR3477,\"" + mont_blanc_km + "\",Mont Blanc"},
        {{"--tableur", "-m", "-p", "2"},
         "45.8326 6.8652",
         "mgrs;contour_wkt;texte\n32TLR3477;\"" + mont_blanc_km + "\";"},
        {{"-m", "--pas=1km"}, "45.8326 6.8652", "32TLR3477 " + mont_blanc_km},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::vector<std::string> args = c.args;
        args.push_back("--contour");
        const ProgramRun run = conv(args, c.in + "\n");
        EXPECT_EQ(run.out, c.out + "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0);
    }
    // A square that runs past the cap's edge (84 north): its corners beyond
    // the projection's domain give way to its sides' last points, and the
    // ring is cut at 84 degrees; it still holds its point (84.5 10).
    const ProgramRun edge = conv({"-m", "-p", "0", "--contour"}, "84.5 10\n");
    ASSERT_EQ(edge.exit_status, 0) << edge.out;
    ASSERT_EQ(edge.out.rfind("ZBA POLYGON((", 0), 0U) << edge.out;
    std::vector<std::pair<double, double>> ring;
    std::istringstream vertices(edge.out.substr(13));
    for (double lon = 0, lat = 0; vertices >> lon >> lat;) {
        ring.emplace_back(lon, lat);
        EXPECT_GE(lat, 84.0) << edge.out;
        EXPECT_LE(lat, 90.0) << edge.out;
        vertices.ignore(2);  // ", " or "))"
    }
    ASSERT_GE(ring.size(), 4U) << edge.out;
    EXPECT_EQ(ring.front(), ring.back());
    bool inside = false;  // the ray to the east crosses the ring an odd number of times
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const auto [x1, y1] = ring[i];
        const auto [x2, y2] = ring[i + 1];
        if ((y1 > 84.5) != (y2 > 84.5) && 10.0 < x1 + (84.5 - y1) * (x2 - x1) / (y2 - y1)) inside = !inside;
    }
    EXPECT_TRUE(inside) << edge.out;
    // Where such a square meets the cap's edge, the ring's cut lies near the
    // square's side, within 250 m (the ring's sides are straight in
    // degrees, and the longitude printed to 0.01 degree): once its corners
    // beyond, which UPS reads, were joined straight to the cap's, and the
    // cut fell up to 1 km off the side.
    for (const char* line : {"84.5 10\n", "84.3 -114\n", "-80.2 -154\n", "-80.3 135\n"}) {
        SCOPED_TRACE(line);
        const ProgramRun run = conv({"-m", "-p", "0", "--contour"}, line);
        ASSERT_EQ(run.exit_status, 0) << run.out;
        std::istringstream fields(run.out);
        std::string square;
        fields >> square;
        kestrin::Mgrs ref{};
        kestrin::GridPoint sw{};
        double size = 0;
        ASSERT_EQ(kestrin::parse_mgrs(square, ref), kestrin::Error::none) << run.out;
        ASSERT_EQ(kestrin::mgrs_cell(ref, sw, size), kestrin::Error::none) << run.out;
        constexpr std::streamsize polygon_prefix = 10;  // " POLYGON(("
        fields.ignore(polygon_prefix);
        int cuts = 0;
        for (double lon = 0, lat = 0; fields >> lon >> lat; fields.ignore(2)) {
            if (std::fabs(lat) != (sw.north ? 84.0 : 80.0)) continue;
            kestrin::Projected p{};
            ASSERT_EQ(kestrin::utmups_forward(lat, lon, kestrin::Zone::ups(), p), kestrin::Error::none);
            const double off_side =
                std::min({std::fabs(p.point.easting - sw.easting), std::fabs(p.point.easting - sw.easting - size),
                          std::fabs(p.point.northing - sw.northing), std::fabs(p.point.northing - sw.northing - size)});
            EXPECT_LE(off_side, 250.0) << lon << ' ' << lat << " in " << run.out;
            ++cuts;
        }
        EXPECT_GE(cuts, 2) << run.out;
    }
    // In a delimited file, a field of its own, quoted where the delimiter is a comma.
    const std::string file = temporary_file("nom,lat,lon\nMont Blanc,45.8326,6.8652\n");
    const ProgramRun table = conv({"-m", "-p", "2", "--contour", file}, "");
    EXPECT_EQ(table.out,
              "nom,lat,lon,mgrs,contour_wkt\nMont Blanc,45.8326,6.8652,32TLR3477,\"" + mont_blanc_km + "\"\n");
    const std::string tabs = temporary_file("nom\tlat\tlon\nMont Blanc\t45.8326\t6.8652\n");
    EXPECT_EQ(conv({"-m", "-p", "2", "--contour", tabs}, "").out,
              "nom\tlat\tlon\tmgrs\tcontour_wkt\nMont Blanc\t45.8326\t6.8652\t32TLR3477\t\"" + mont_blanc_km + "\"\n");
    const std::string quoted = temporary_file("\"nom\",\"lat\",\"lon\"\n\"Mont Blanc\",\"45.8326\",\"6.8652\"\n");
    EXPECT_EQ(
        conv({"-m", "-p", "2", "--contour", quoted}, "").out,
        "\"nom\",\"lat\",\"lon\",\"mgrs\",\"contour_wkt\"\n\"Mont Blanc\",\"45.8326\",\"6.8652\",\"32TLR3477\",\"" +
            mont_blanc_km + "\"\n");
    unlink(file.c_str());
    unlink(tabs.c_str());
    unlink(quoted.c_str());
}

// Every outline runs counter-clockwise: a positive signed area, taken about
// its first vertex, at every precision, for cells all over the globe and for
// cells cut by the edges of their zones and bands (points on a zone's
// meridian, a band's parallel, the caps' edges and the Norway and Svalbard
// zones' edges). At 7 digits and finer a fifth of them once ran clockwise:
// the sign of the area was lost in the products of whole coordinates.
TEST(ConvProgram, OutlinesRunCounterClockwiseAtEveryPrecision) {
    Sequence random(20270105);
    std::string input;
    int on_edges = 0;
    for (int i = 0; i < 300; ++i) {
        input += std::to_string(random.in(-90.0, 90.0)) + " " + std::to_string(random.in(-180.0, 180.0)) + "\n";
    }
    const auto edge = [&](double latitude, double longitude) {
        std::array<char, 64> line{};
        static_cast<void>(std::snprintf(line.data(), line.size(), "%.9f %.9f\n", latitude, longitude));
        input += line.data();
        ++on_edges;
    };
    for (int i = 0; i < 40; ++i) {
        edge(random.in(-80.0, 84.0), 6.0 * std::floor(random.in(-30.0, 30.0)));    // a zone's meridian
        edge(8.0 * std::floor(random.in(-10.0, 10.0)), random.in(-180.0, 180.0));  // a band's parallel
    }
    for (const double latitude : {84.0, -80.0, 56.0, 64.0, 72.0}) {
        for (const double longitude : {3.0, 9.0, 21.0, 33.0, 42.0, 0.0, -179.5}) edge(latitude, longitude);
    }
    edge(60.0, 3.0);
    edge(78.0, 9.0);
    edge(78.0, 21.0);
    edge(78.0, 33.0);
    for (int precision = kestrin::mgrs_grid_zone_only; precision <= kestrin::mgrs_max_precision; ++precision) {
        SCOPED_TRACE("-p " + std::to_string(precision));
        const ProgramRun run = conv({"-m", "-p", std::to_string(precision), "--contour"}, input);
        ASSERT_EQ(run.exit_status, 0) << run.err;
        std::istringstream lines(run.out);
        int clockwise = 0;
        int rings = 0;
        int clipped = 0;
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find("POLYGON((");
            ASSERT_NE(at, std::string::npos) << line;
            std::vector<std::pair<double, double>> ring;
            std::istringstream vertices(line.substr(at + 9));
            for (double lon = 0, lat = 0; vertices >> lon >> lat;) {
                ring.emplace_back(lon, lat);
                vertices.ignore(2);  // ", " or "))"
            }
            ASSERT_GE(ring.size(), 4U) << line;
            EXPECT_EQ(ring.front(), ring.back()) << line;
            long double twice = 0;
            const auto [x0, y0] = ring.front();
            for (std::size_t i = 1; i + 2 < ring.size(); ++i) {
                const long double ax = ring[i].first - x0;
                const long double ay = ring[i].second - y0;
                const long double bx = ring[i + 1].first - x0;
                const long double by = ring[i + 1].second - y0;
                twice += ax * by - bx * ay;
            }
            // A sliver that a cut leaves of a cell may be flat once written
            // to its cell's decimals; only a cut cell.
            const bool cut = rings++ >= 300;
            if (!(twice > 0) && !(cut && twice == 0) && ++clockwise <= 3) ADD_FAILURE() << line;
            // Cut cells have a vertex on the edge, a whole degree.
            const auto on_edge = [](const std::pair<double, double>& v) {
                return v.first == std::round(v.first) || v.second == std::round(v.second);
            };
            if (cut && std::any_of(ring.begin(), ring.end(), on_edge)) ++clipped;
        }
        EXPECT_EQ(rings, 300 + on_edges);
        EXPECT_EQ(clockwise, 0);
        if (precision >= 0) {
            EXPECT_GT(clipped, on_edges / 2);
        }
    }
}

// Every new mode's lines, fed back, give the point again, within the step
// they were written to.
TEST(ConvProgram, ReadsBackWhatItWritesAtEveryStep) {
    const std::string positions =
        "45.8326 6.8652\n-33.9249 18.4241\n78.5 15.25\n60.5 5.5\n85 10\n-85 10\n45.5 5.9999\n0.0001 -179.9999\n";
    // Each line to its own digits: four decimals, the step of 10 m.
    const std::string fine = "45.8326 6.8652\n-33.9249 18.4241\n78.5000 15.2500\n85.0000 10.0000\n";
    // Digits that say nothing finer than thousands of kilometres: the grid
    // zone alone, and latitudes in whole degrees that may lie across the
    // edge of their band.
    const std::string coarse = "-0.0000001 0e2\n7.6 0e2\n-0.4 0e2\n";
    struct Case {
        std::vector<std::string> args;
        double metres;  // how far the point read back may be
        const std::string* input = nullptr;
    };
    const std::vector<Case> cases = {
        {{"-a", "--pas=1km"}, 1500},
        {{"-a", "-d", "--pas=1km"}, 1500},
        {{"-a", "-d", "--pas=100m"}, 150},
        {{"-a", "-d", "--pas=10m"}, 25},
        {{"-a", "--pas=1um"}, 1.5},
        {{"-a", "-d", "--pas=1cm"}, 1.5},
        {{"--csv", "-a", "--pas=1km", "--resolution", "--contour"}, 1500},
        {{"--tableur", "-a", "-d", "--pas=1mm", "--contour"}, 1.5},
        {{"-a", "-k", "-c", "--epsg", "--resolution", "--contour"}, 1.5},
        {{"-a", "--pas=entree", "--resolution", "--contour"}, 25, &fine},
        {{"--csv", "-a", "-c", "--pas=entree", "--resolution"}, 2e6, &coarse},  // once "pas le meme point"
        {{"-u", "--pas=1dm"}, 1},
        {{"-m", "--pas=10m", "--contour"}, 15},
        {{"-m", "--pas=1um", "--contour"}, 1e-3},
        {{"-a", "-p", "-1", "--contour"}, 1.5},
        {{"--csv", "-a", "-p", "-1", "--resolution", "--contour"}, 1.5},
        {{"--csv", "--epsg"}, 1.5},              // once "ni position, ni reference": the code taken for MGRS digits
        {{"--csv", "-a", "-d", "--pas=1m"}, 4},  // seconds to 0.1" (3 m), UTM to 1 m: once "pas le meme point"
        // The grid zone alone stands for its zone: read back, not near.
        {{"-m", "-p", "-1", "--contour"}, 2e6},
        {{"--tableur", "-m", "-p", "-1", "-c"}, 2e6},  // once "ambigue": Z;90;... read as UPS too
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        const std::string& input = c.input != nullptr ? *c.input : positions;
        const ProgramRun forward = conv(c.args, input);
        ASSERT_EQ(forward.exit_status, 0) << forward.err;
        const ProgramRun back = conv({"-g"}, forward.out);
        ASSERT_EQ(back.exit_status, 0) << back.err << forward.out;
        std::istringstream lines(back.out);
        std::istringstream expected(input);
        std::string line;
        std::string want;
        while (std::getline(expected, want)) {
            do {
                ASSERT_TRUE(std::getline(lines, line));
            } while (line.rfind("latitude", 0) == 0 || line.rfind("mgrs", 0) == 0 || line.rfind("zone", 0) == 0);
            for (char& ch : line) ch = ch == ';' ? ' ' : ch == ',' ? '.' : ch;
            double latitude = 0;
            double longitude = 0;
            double want_latitude = 0;
            double want_longitude = 0;
            std::istringstream(line) >> latitude >> longitude;
            std::istringstream(want) >> want_latitude >> want_longitude;
            const double degree = 111320.0;
            EXPECT_NEAR(latitude, want_latitude, c.metres / degree) << line;
            const double parallel = degree * std::cos(want_latitude * 3.141592653589793 / 180.0);
            double dlon = std::fabs(longitude - want_longitude);
            dlon = std::min(dlon, 360.0 - dlon);
            if (std::fabs(want_latitude) < 89.0) {
                EXPECT_LE(dlon * parallel, c.metres) << line;
            }
        }
    }
}

// Every line written with -a, -m, -u (and -u -m, -a -d) at every step and
// with every -p, its MGRS cell as fine or as coarse as it may be beside the
// other fields, reads back (status 0), to a point within half again the
// resolution of its first reference: the step, or the cell with -m. With
// --pas=entree, positions of every digit count, the latitude's and the
// longitude's unlike, the step each gives stated with them. Such lines once
// read "pas le meme point" wherever the cell was under a metre or more
// than 10000 times finer than the position (-a --pas=100m -p 6).
TEST(ConvProgram, ReadsBackAtEveryStepWithEveryMgrsPrecision) {
    Sequence random(20270106);
    std::string positions =
        "45.8326 6.8652\n-33.9249 18.4241\n78.5 15.25\n60.5 5.5\n85 10\n-85 10\n45.5 5.9999\n0.0001 -179.9999\n"
        "-0.00001 12\n83.9999 20\n-79.9999 -60\n72 9\n56 3\n90 0\n-90 0\n";
    for (int i = 0; i < 40; ++i) {
        std::array<char, 64> line{};
        static_cast<void>(
            std::snprintf(line.data(), line.size(), "%.9f %.9f\n", random.in(-90.0, 90.0), random.in(-180.0, 180.0)));
        positions += line.data();
    }
    // With --pas=entree: each line and the step its digits give, 10^k m.
    const std::vector<std::pair<std::string, int>> own_digits = {
        {"45.8326 6.8652", 1},       {"45.83 6.87", 3},     {"46 7", 5},         {"45.5 7", 5},
        {"45.83261 7.1", 4},         {"-33.924917 18", 5},  {"85 10", 5},        {"-85.00 10.000", 3},
        {"0.000001 9.0", 4},         {"78.50000 15.25", 2}, {"60.5 5.50000", 4}, {"1.234567891 2.5", 4},
        {"45.832612345 6.86521", 0}, {"-0.5 179.5", 4},     {"83.99 20", 4},     {"-79.99 -60.0", 3},
    };
    std::string own;
    for (const auto& [line, k] : own_digits) own += line + "\n";
    const std::vector<std::vector<std::string>> modes = {{"-a"}, {"-m"}, {"-u"}, {"-u", "-m"}, {"-a", "-d"}};
    const std::vector<std::pair<std::string, int>> steps = {{"1km", 3},   {"100m", 2}, {"10m", 1},   {"1m", 0},
                                                            {"1dm", -1},  {"1cm", -2}, {"1mm", -3},  {"100um", -4},
                                                            {"10um", -5}, {"1um", -6}, {"entree", 0}};
    for (const auto& mode : modes) {
        for (const auto& [step, k] : steps) {
            const bool entree = step == "entree";
            for (int p = kestrin::mgrs_grid_zone_only - 1; p <= kestrin::mgrs_max_precision; ++p) {
                std::vector<std::string> args = mode;
                args.push_back("--pas=" + step);
                std::string name;
                if (p >= kestrin::mgrs_grid_zone_only) {  // below it, -p not given
                    args.emplace_back("-p");
                    args.push_back(std::to_string(p));
                }
                for (const std::string& a : args) name += a + " ";
                SCOPED_TRACE(name);
                const std::string& input = entree ? own : positions;
                const ProgramRun forward = conv(args, input);
                ASSERT_EQ(forward.exit_status, 0) << forward.err;
                const ProgramRun back = conv({"-g", "--pas=1um"}, forward.out);
                ASSERT_EQ(back.exit_status, 0) << back.err << forward.out;
                std::istringstream lines(back.out);
                std::istringstream wanted(input);
                std::size_t at = 0;
                for (std::string line, want; std::getline(wanted, want); ++at) {
                    ASSERT_TRUE(std::getline(lines, line));
                    // The first reference's resolution: the step, or the
                    // cell written alone; DMS seconds are a third of the
                    // step's decade on the ground (1" is 30.9 m).
                    const int line_k = entree ? own_digits[at].second : k;
                    const bool cell_first = mode == std::vector<std::string>{"-m"};
                    const double dms = mode.back() == "-d" ? 3.1 : 1.0;
                    const double unit = cell_first && p >= kestrin::mgrs_grid_zone_only
                                            ? (p < 0 ? 1e6 : std::pow(10.0, 5 - p))
                                            : dms * std::pow(10.0, std::min(line_k, cell_first ? 6 : 5));
                    const double metres = 1.5 * unit + 3e-6;
                    double latitude = 0;
                    double longitude = 0;
                    double want_latitude = 0;
                    double want_longitude = 0;
                    std::istringstream(line) >> latitude >> longitude;
                    std::istringstream(want) >> want_latitude >> want_longitude;
                    const double degree = 111694.0;  // the longest, at the poles
                    EXPECT_LE(std::fabs(latitude - want_latitude) * degree, metres) << want << " -> " << line;
                    double dlon = std::fabs(longitude - want_longitude);
                    dlon = std::min(dlon, 360.0 - dlon);
                    const double parallel =
                        111320.0 * std::cos(std::min(std::fabs(want_latitude), 90.0) * 3.141592653589793 / 180.0);
                    if (std::fabs(want_latitude) < 89.0) {
                        EXPECT_LE(dlon * parallel, metres) << want << " -> " << line;
                    }
                }
            }
        }
    }
}

TEST(ConvProgram, StepUsageErrors) {
    const std::string step =
        "pas : entree, ou une longueur de 1km a 1um : 1km, 100m, 10m, 1m, 1dm, 1cm, 1mm, 100um, 10um, 1um";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--pas=2m"}, "kestrin-conv: " + step + " : 2m\n"},
        {{"--pas=10km"}, "kestrin-conv: " + step + " : 10km\n"},
        {{"--pas=0.1um"}, "kestrin-conv: " + step + " : 0.1um\n"},
        {{"--pas", "-3"}, "kestrin-conv: " + step + " : -3\n"},
        {{"--pas"}, "kestrin-conv: valeur manquante apres l'option : --pas\n"},
        {{"--resolution=oui"}, "kestrin-conv: cette option ne prend pas de valeur : --resolution=oui\n"},
        {{"--dialogue", "--pas=1m"}, "kestrin-conv: --dialogue ecrit au metre (pas de --pas) : --pas\n"},
        {{"--dialogue", "--pas=entree"}, "kestrin-conv: --dialogue ecrit au metre (pas de --pas) : --pas\n"},
        {{"--dialogue", "--contour"},
         "kestrin-conv: --dialogue n'ecrit pas de contour de maille (pas de --contour) : --contour\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ProgramRun run = conv(c.args, "45 7\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err + "Essayez kestrin-conv --help.\n");
        EXPECT_EQ(run.exit_status, 2);
    }
    // --help names them, in lines of 80 columns at most.
    const ProgramRun help = conv({"--help"}, "");
    for (const std::string option : {"--pas=L", "--resolution", "--contour", "-1 (zone seule)"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80U) << line;
    // Every step in every spelling.
    for (const std::string spelling : {"1km", "1000m", "100m", "1m", "10dm", "1dm", "10cm", "1cm", "1mm", "100um",
                                       "10um", "1um", "1\xC2\xB5m", "1\xCE\xBCm"}) {
        EXPECT_EQ(conv({"-u", "--pas", spelling}, "45.8326 6.8652\n").exit_status, 0) << spelling;
    }
    // The micro sign (U+00B5) and the Greek mu (U+03BC) are both micro.
    for (const std::string micro : {"\xC2\xB5m", "\xCE\xBCm"}) {
        for (const std::string step : {"--pas=1", "--pas=10", "--pas=100"}) {
            EXPECT_EQ(conv({"-u", step + micro}, "45.8326 6.8652\n").out,
                      conv({"-u", step + "um"}, "45.8326 6.8652\n").out)
                << step << micro;
        }
    }
}

// Tables whatever the options and whatever their header: each row keeps
// its bytes and gains the result columns, in its own delimiter and number
// form, on a pipe and from a file. Each case once went wrong: a header in
// lower case read as the program's own (its rows replaced by plain
// lines), --csv and --tableur adding a header line of their own above the
// table's, a quoted header cut at its first line end, DMS written with a
// bare quote in an unquoted field.
TEST(ConvProgram, TablesWhateverTheOptions) {
    const std::string blanc_csv = "32T,0334201,5077665,32TLR3420077664";
    const std::string blanc_sheet = "32T;0334201;5077665;32TLR3420077664";
    // 45.8326 6.8652 in DMS (0.8652 degree is 51.912 minutes).
    const std::string blanc_dms_csv = "\"45d49'57.36000\"\"N\",\"6d51'54.72000\"\"E\"";
    const std::string blanc_dms_sheet = "\"45d49'57,36000\"\"N\";\"6d51'54,72000\"\"E\"";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"a header in lower case",
         {},
         "latitude,longitude\n45.8326,6.8652\n",
         "latitude,longitude,zone,est,nord,mgrs\n45.8326,6.8652," + blanc_csv + "\n"},
        {"a header in lower case, semicolons",
         {},
         "latitude;longitude\n45,8326;6,8652\n",
         "latitude;longitude;zone;est;nord;mgrs\n45,8326;6,8652;" + blanc_sheet + "\n"},
        // pyproj: 45.83260374 6.86520282 for 334201 5077665 in EPSG:32632.
        {"UTM columns in lower case",
         {},
         "zone,est,nord\n32T,334201,5077665\n",
         "zone,est,nord,latitude,longitude\n32T,334201,5077665,45.832603740,6.865202817\n"},
        {"--csv",
         {"--csv"},
         "nom,lat,lon\nA,45.8326,6.8652\n",
         "nom,lat,lon,zone,est,nord,mgrs\nA,45.8326,6.8652," + blanc_csv + "\n"},
        {"--tableur on commas",
         {"--tableur"},
         "nom,lat,lon\nA,45.8326,6.8652\n",
         "nom,lat,lon,zone,est,nord,mgrs\nA,45.8326,6.8652," + blanc_csv + "\n"},
        {"--tableur on semicolons",
         {"--tableur", "-m"},
         "nom;lat;lon\nA;45,8326;6,8652\n",
         "nom;lat;lon;mgrs\nA;45,8326;6,8652;32TLR3420077664\n"},
        {"a quoted line end in the header",
         {},
         "\"Nom\nvrai\";lat;lon\n\"Mont\nBlanc\";45,8326;6,8652\n",
         "\"Nom\nvrai\";lat;lon;zone;est;nord;mgrs\n\"Mont\nBlanc\";45,8326;6,8652;" + blanc_sheet + "\n"},
        {"a quoted line end in the header, columns named",
         {"--colonnes=lat,lon"},
         "\"Nom\nvrai\";lat;lon\n\"Mont\nBlanc\";45,8326;6,8652\n",
         "\"Nom\nvrai\";lat;lon;zone;est;nord;mgrs\n\"Mont\nBlanc\";45,8326;6,8652;" + blanc_sheet + "\n"},
        {"DMS, commas",
         {"-g", "-d"},
         "nom,lat,lon\nA,45.8326,6.8652\n",
         "nom,lat,lon,latitude,longitude\nA,45.8326,6.8652," + blanc_dms_csv + "\n"},
        {"DMS, semicolons",
         {"-g", "-d"},
         "nom;lat;lon\nA;45,8326;6,8652\n",
         "nom;lat;lon;latitude;longitude\nA;45,8326;6,8652;" + blanc_dms_sheet + "\n"},
        {"DMS, tabs",
         {"-g", "-d"},
         "nom\tlat\tlon\nA\t45.8326\t6.8652\n",
         "nom\tlat\tlon\tlatitude\tlongitude\nA\t45.8326\t6.8652\t\"45d49'57.36000\"\"N\"\t\"6d51'54.72000\"\"E\"\n"},
        {"DMS, every field quoted",
         {"-g", "-d"},
         "\"nom\",\"lat\",\"lon\"\n\"A\",\"45.8326\",\"6.8652\"\n",
         "\"nom\",\"lat\",\"lon\",\"latitude\",\"longitude\"\n\"A\",\"45.8326\",\"6.8652\"," + blanc_dms_csv + "\n"},
    };
    for (const Case& c : cases) {
        for (const Input kind : {Input::pipe, Input::file}) {
            SCOPED_TRACE(std::string(c.name) + (kind == Input::pipe ? ", pipe" : ", file"));
            RunOptions options;
            options.input = kind;
            const ProgramRun run = conv(c.args, c.in, options);
            EXPECT_EQ(run.out, c.out);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.exit_status, 0);
        }
    }
}

// Quoted DMS with doubled quotes, as RFC 4180 has them and spreadsheets
// export them, convert as the same text on a plain line (once "champ vide
// entre deux separateurs"); and the program's own DMS in a table read
// back to the reference they came from.
TEST(ConvProgram, QuotedDmsInTables) {
    const ProgramRun line = conv({},
                                 "45\xC2\xB0"
                                 "49'57.4\"N 6\xC2\xB0"
                                 "51'54.7\"E\n");
    ASSERT_EQ(line.exit_status, 0) << line.err;
    std::string answer = line.out.substr(0, line.out.size() - 1);
    std::string sheet = answer;
    std::replace(answer.begin(), answer.end(), ' ', ',');
    std::replace(sheet.begin(), sheet.end(), ' ', ';');
    const std::string semicolons =
        "Nom;Lat;Lon\nA;\"45\xC2\xB0"
        "49'57,4\"\"N\";\"6\xC2\xB0"
        "51'54,7\"\"E\"\n";
    const std::string commas =
        "Nom,Lat,Lon\nA,\"45\xC2\xB0"
        "49'57.4\"\"N\",\"6\xC2\xB0"
        "51'54.7\"\"E\"\n";
    const ProgramRun a = conv({}, semicolons);
    EXPECT_EQ(a.out,
              "Nom;Lat;Lon;zone;est;nord;mgrs\n" + semicolons.substr(12, semicolons.size() - 13) + ";" + sheet + "\n");
    EXPECT_EQ(a.exit_status, 0) << a.err;
    const ProgramRun b = conv({}, commas);
    EXPECT_EQ(b.out, "Nom,Lat,Lon,zone,est,nord,mgrs\n" + commas.substr(12, commas.size() - 13) + "," + answer + "\n");
    EXPECT_EQ(b.exit_status, 0) << b.err;

    for (const char delimiter : {',', ';', '\t'}) {
        SCOPED_TRACE(delimiter == '\t' ? "tab" : std::string(1, delimiter));
        std::string references = "id;mgrs\n1;32TLR3420077664\n2;34HBH6188143182\n";
        std::replace(references.begin(), references.end(), ';', delimiter);
        const ProgramRun forward = conv({"-d"}, references);
        ASSERT_EQ(forward.exit_status, 0) << forward.err;
        // Read back: the latitude and longitude columns come before the MGRS one.
        const ProgramRun back = conv({"-m"}, forward.out);
        ASSERT_EQ(back.exit_status, 0) << back.err;
        std::istringstream rows(back.out);
        std::string row;
        std::getline(rows, row);
        for (const std::string mgrs : {"32TLR3420077664", "34HBH6188143182"}) {
            ASSERT_TRUE(std::getline(rows, row));
            EXPECT_EQ(row[row.size() - mgrs.size() - 1], delimiter) << row;
            EXPECT_EQ(row.substr(row.size() - mgrs.size()), mgrs) << row;
        }
    }
}

// --zone-premiere holds across files, tables and plain files alike, in
// both orders (once each table chose its own). pyproj gives 736446.03
// 4987329.50 for 45 12 in EPSG:32632.
TEST(ConvProgram, FirstZoneAcrossTablesAndPlainFiles) {
    const std::string plain_first = temporary_file("45 7\n");
    const std::string table = temporary_file("lat;lon\n45;12\n");
    const std::string table_first = temporary_file("lat;lon\n45;7\n");
    const std::string plain = temporary_file("45 12\n");
    const ProgramRun a = conv({"--zone-premiere", plain_first, table}, "");
    EXPECT_EQ(
        a.out,
        "32T 0342369 4984896 32TLQ4236984896\nlat;lon;zone;est;nord;mgrs\n45;12;32T;0736446;4987330;32TQQ3644687329\n");
    EXPECT_EQ(a.exit_status, 0) << a.err;
    const ProgramRun b = conv({"--zone-premiere", table_first, plain}, "");
    EXPECT_EQ(
        b.out,
        "lat;lon;zone;est;nord;mgrs\n45;7;32T;0342369;4984896;32TLQ4236984896\n32T 0736446 4987330 32TQQ3644687329\n");
    EXPECT_EQ(b.exit_status, 0) << b.err;
    // And from one table to the next.
    const ProgramRun c = conv({"--zone-premiere", table_first, table}, "");
    EXPECT_EQ(c.out,
              "lat;lon;zone;est;nord;mgrs\n45;7;32T;0342369;4984896;32TLQ4236984896\n"
              "lat;lon;zone;est;nord;mgrs\n45;12;32T;0736446;4987330;32TQQ3644687329\n");
    for (const std::string& name : {plain_first, table, table_first, plain}) unlink(name.c_str());
}

// A first record longer than the limit loses nothing after it: in a file
// whose lines end in CR alone, however the pipe delivers it (written in
// two parts, the first just past the limit) and from a file whose first
// line fills more than the read buffer; and with --colonnes, which makes
// every file a table, the rows after it convert.
TEST(ConvProgram, LongFirstRecords) {
    const ProgramRun lines = conv({}, "45 6\n46 7\n");
    ASSERT_EQ(lines.exit_status, 0);
    const std::string too_long = "ligne trop longue (plus de 65536 octets)";
    const std::string out = "ERREUR : " + too_long + "\n" + lines.out;
    for (const std::size_t first : {std::size_t{70000}, std::size_t{300000}}) {
        const std::string input = std::string(first, 'x') + "\r45 6\r46 7\r";
        SCOPED_TRACE(first);
        RunOptions slow;
        slow.input_delay = std::chrono::milliseconds(300);
        slow.delay_after = 65541;
        RunOptions file;
        file.input = Input::file;
        for (const RunOptions& options : {slow, file}) {
            const ProgramRun run = conv({}, input, options);
            EXPECT_EQ(run.out, out);
            EXPECT_EQ(run.err, "kestrin-conv: -:1: " + too_long + "\n");
            EXPECT_EQ(run.exit_status, 1);
        }
    }
    const std::string rows = std::string(70000, 'x') + "\nA;45,8326;6,8652\n";
    const std::string table_out = "ERREUR : " + too_long + "\nA;45,8326;6,8652;32T;0334201;5077665;32TLR3420077664\n";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--colonnes=2,3"}, {"--colonnes=2,3", "--separateur=;"}}) {
        RunOptions slow;
        slow.input_delay = std::chrono::milliseconds(300);
        slow.delay_after = 65541;
        RunOptions file;
        file.input = Input::file;
        for (const RunOptions& options : {slow, file}) {
            const ProgramRun run = conv(args, rows, options);
            EXPECT_EQ(run.out, table_out);
            EXPECT_EQ(run.err, "kestrin-conv: -:1: " + too_long + "\n");
            EXPECT_EQ(run.exit_status, 1);
        }
    }
}

}  // namespace
