// kestrin-conv's run (its files, its read loop, its two output streams) on
// a memory platform: exact bytes and exit status where a real system's
// faults are hard to stage, or where the line end is Windows' CR LF.

#include "conv/options.hpp"
#include "conv/run.hpp"
#include "support/memory_platform.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using testing_support::MemoryFile;
using testing_support::MemoryPlatform;

// GeoConvert: 32n 334201 5077665, 32TLR3420077664; 34s 261882 6243182,
// 34HBH6188143182; 32TLR3420077664 -g: 45.832599122 6.865196556.
const std::string mont_blanc = "32T 0334201 5077665 32TLR3420077664";
const std::string cape_town = "34H 0261882 6243182 34HBH6188143182";
const std::string not_a_position = "ni position, ni reference UTM ou MGRS";
const std::string too_long = "ligne trop longue (plus de 65536 octets)";

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

Outcome run(MemoryPlatform& platform, const std::vector<std::string_view>& files = {}, conv::Options options = {}) {
    const int status = conv::run(options, files, platform);
    return {platform.output(), platform.error(), status};
}

// Windows' line end, from the platform: every line kestrin-conv writes,
// on both streams, ends in CR LF, and a CR LF read ends a line as LF does.
TEST(ConvRun, WritesThePlatformsLineEnd) {
    MemoryPlatform platform("45.8326 6.8652\npas une position\r\n\n32TLR3420077664", {.line_end = "\r\n"});
    const Outcome r = run(platform);
    EXPECT_EQ(r.out,
              mont_blanc + "\r\n" + "ERREUR : " + not_a_position + "\r\n" + "\r\n" + "45.832599122 6.865196556\r\n");
    EXPECT_EQ(r.err, "kestrin-conv: -:2: " + not_a_position + "\r\n");
    EXPECT_EQ(r.status, conv::exit_status::some_failed);

    conv::Options csv;
    csv.layout = conv::Layout::csv;
    csv.mgrs = csv.chosen = true;
    MemoryPlatform header("-33.9249,18.4241\n", {.line_end = "\r\n"});
    EXPECT_EQ(run(header, {}, csv).out, "mgrs,texte\r\n34HBH6188143182,\r\n");

    MemoryPlatform file("", {.line_end = "\r\n"});
    file.add_file("long.txt", {std::string(70000, '7') + "\r\n"});
    const Outcome l = run(file, {"long.txt", "absent.txt"});
    EXPECT_EQ(l.out, "ERREUR : " + too_long + "\r\n");
    EXPECT_EQ(l.err, "kestrin-conv: long.txt:1: " + too_long + "\r\n" +
                         "kestrin-conv: absent.txt: ouverture impossible : fichier introuvable\r\n");
    EXPECT_EQ(l.status, conv::exit_status::trouble);

    MemoryPlatform full("45 7\n", {.output_room = 0, .line_end = "\r\n"});
    const Outcome f = run(full);
    EXPECT_EQ(f.err, "kestrin-conv: ecriture impossible sur la sortie standard\r\n");
    EXPECT_EQ(f.status, conv::exit_status::trouble);
}

// A reader of standard output that leaves ends the run there and then:
// the files after are not opened, nothing is said, and the status is what
// the lines converted so far earned; a standard output that fails in any
// other way still says so, with status 2.
TEST(ConvRun, ReaderThatLeavesEndsTheRunQuietly) {
    struct Case {
        const char* name;
        bool reader_leaves;
        std::vector<std::string_view> files;
        std::string err;
        int status;
    };
    const std::vector<Case> cases = {
        {"reader gone", true, {"good", "absent"}, "", conv::exit_status::all_converted},
        {"reader gone after an error line",
         true,
         {"bad", "absent"},
         "kestrin-conv: bad:1: " + not_a_position + "\r\n",
         conv::exit_status::some_failed},
        {"device full",
         false,
         {"good", "absent"},
         "kestrin-conv: ecriture impossible sur la sortie standard\r\n",
         conv::exit_status::trouble},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform platform("", {.output_room = 10, .output_reader_leaves = c.reader_leaves, .line_end = "\r\n"});
        platform.add_file("good", {"45.8326 6.8652\n-33.9249 18.4241\n"});
        platform.add_file("bad", {"nord\n-33.9249 18.4241\n"});
        const Outcome r = run(platform, c.files);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
    }
}

// However the reads cut the input, a line longer than the limit (its line
// end left out) is an error line, and one at the limit converts: once, a
// long line that came whole in one read was converted, and a line at the
// limit with CR LF was refused when its CR came last in a read.
TEST(ConvRun, LineLimitWhateverTheReads) {
    const std::string longest = "45.8326 6.8652" + std::string(65536 - 14, ' ');
    const std::string input = longest + "\n" + longest + " \n" + longest + "\r\n" + std::string(70005, '7') + "\n" +
                              "-33.9249 18.4241\n" + longest + "\r";
    const std::string out = mont_blanc + "\n" + "ERREUR : " + too_long + "\n" + mont_blanc + "\n" +
                            "ERREUR : " + too_long + "\n" + cape_town + "\n" + mont_blanc + "\n";
    const std::string err = "kestrin-conv: -:2: " + too_long + "\n" + "kestrin-conv: -:4: " + too_long + "\n";
    const std::vector<std::vector<std::size_t>> reads = {
        {},                      // all at once
        {1},                     // byte by byte
        {65536, 1},              // a line's CR last in a read
        {65537},                 //
        {65538, 70000, 3},       //
        {7, 131072, 40000},      //
        {1 << 18, 5, 1 << 18},   // a whole read buffer
        {65536 + 14 + 1, 4096},  //
    };
    for (const std::vector<std::size_t>& sizes : reads) {
        std::string shown;
        for (const std::size_t n : sizes) shown += std::to_string(n) + " ";
        SCOPED_TRACE(shown);
        MemoryPlatform piped(input, {.chunk_sizes = sizes});
        const Outcome p = run(piped);
        EXPECT_EQ(p.out, out);
        EXPECT_EQ(p.err, err);
        EXPECT_EQ(p.status, conv::exit_status::some_failed);

        MemoryPlatform named("", {.chunk_sizes = sizes});
        named.add_file("f", {input});
        const Outcome f = run(named, {"f"});
        EXPECT_EQ(f.out, out);
        EXPECT_EQ(f.status, conv::exit_status::some_failed);
    }
}

// A first line longer than the limit says how the lines after it end, and
// they convert, whatever the reads: once, those ended by CR alone were
// lost when the first reads stopped short of its CR, or when it filled the
// read buffer (262,144 bytes; 262,143 puts its CR last there).
TEST(ConvRun, LongFirstLineAndTheLineEnds) {
    const std::string out = "ERREUR : " + too_long + "\n" + mont_blanc + "\n" + cape_town + "\n";
    const std::string err = "kestrin-conv: -:1: " + too_long + "\n";
    for (const std::string line_end : {"\r", "\r\n", "\n"}) {
        for (const std::size_t length : {std::size_t{70000}, std::size_t{262143}, std::size_t{300000}}) {
            std::string input(length, 'x');
            for (const std::string_view line : {"45.8326 6.8652", "-33.9249 18.4241", ""}) {
                input += line_end;
                input += line;
            }
            for (const std::vector<std::size_t>& sizes :
                 std::vector<std::vector<std::size_t>>{{}, {1}, {65541, 7}, {262143, 1}, {4096}}) {
                SCOPED_TRACE(std::to_string(line_end.size()) + " " + std::to_string(length) + " " +
                             std::to_string(sizes.empty() ? 0 : sizes[0]));
                MemoryPlatform platform(input, {.chunk_sizes = sizes});
                const Outcome r = run(platform);
                EXPECT_EQ(r.out, out);
                EXPECT_EQ(r.err, err);
                EXPECT_EQ(r.status, conv::exit_status::some_failed);
            }
        }
    }
}

// A file whose read fails halfway: what came before is converted, the
// unfinished line is not, one message names the file, and the files after
// it are read.
TEST(ConvRun, NamedFileWhoseReadFailsHalfway) {
    const std::string contents = "45.8326 6.8652\npas une position\n-33.9249 18.4241\n45 7\n";
    const std::string out =
        mont_blanc + "\n" + "ERREUR : " + not_a_position + "\n" + cape_town + "\n45.832599122 6.865196556\n";
    const std::string err =
        "kestrin-conv: a.txt:2: " + not_a_position + "\n" + "kestrin-conv: a.txt: lecture impossible\n";
    for (const std::size_t chunk : {std::numeric_limits<std::size_t>::max(), std::size_t{1}, std::size_t{16}}) {
        SCOPED_TRACE(chunk);
        MemoryPlatform platform("32TLR3420077664\n", {.chunk = chunk});
        platform.add_file("a.txt", {contents, 40});  // in the middle of the third line
        platform.add_file("b.txt", {"-33.9249 18.4241\n"});
        const Outcome r = run(platform, {"a.txt", "b.txt", "-"});
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(r.status, conv::exit_status::trouble);
    }
}

// A file that does not open says so, and why, as the platform found it
// (once, every reason gave the same "ouverture impossible").
TEST(ConvRun, FilesThatDoNotOpen) {
    MemoryPlatform platform("");
    platform.refuse_file("secret", platform::OpenFailure::access_refused);
    platform.refuse_file("dir", platform::OpenFailure::directory);
    platform.refuse_file("odd", platform::OpenFailure::other);
    platform.add_file("ok", {"45.8326 6.8652\n"});
    const Outcome r = run(platform, {"absent", "secret", "dir", "odd", "ok"});
    EXPECT_EQ(r.out, mont_blanc + "\n");
    EXPECT_EQ(r.err,
              "kestrin-conv: absent: ouverture impossible : fichier introuvable\n"
              "kestrin-conv: secret: ouverture impossible : acces refuse\n"
              "kestrin-conv: dir: ouverture impossible : c'est un repertoire\n"
              "kestrin-conv: odd: ouverture impossible\n");
    EXPECT_EQ(r.status, conv::exit_status::trouble);
}

// A standard error that takes nothing changes nothing else: the same
// output and status as with one that works. (Once, a file that did not
// open ended the run, and an error line gave status 2.)
TEST(ConvRun, UnwritableStandardErrorChangesNothingElse) {
    struct Case {
        const char* name;
        std::vector<std::string_view> files;
        int status;
    };
    const std::vector<Case> cases = {
        {"error lines", {}, conv::exit_status::some_failed},
        {"a file that does not open first", {"absent", "good", "-", "bad"}, conv::exit_status::trouble},
        {"a file that fails halfway", {"failing", "-"}, conv::exit_status::trouble},
        {"no error", {"good"}, conv::exit_status::all_converted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome runs[2];
        for (const bool error_fails : {false, true}) {
            MemoryPlatform platform("32TLR3420077664\npas une position\n", {.chunk = 5, .error_fails = error_fails});
            platform.add_file("good", {"45.8326 6.8652\n"});
            platform.add_file("bad", {"nord\n-33.9249 18.4241\n"});
            platform.add_file("failing", {"45.8326 6.8652\n-33.9249", 20});
            runs[error_fails ? 1 : 0] = run(platform, c.files);
        }
        EXPECT_FALSE(runs[0].out.empty());
        EXPECT_EQ(runs[1].out, runs[0].out);
        EXPECT_EQ(runs[1].err, "");
        EXPECT_EQ(runs[0].status, c.status);
        EXPECT_EQ(runs[1].status, c.status);
    }
}

}  // namespace

// On several threads, the bytes of one, with Windows' line end too, and
// whatever cuts the pieces and the reads (a few bytes each): lines of
// every kind, CSV header lines among them, a table whose quoted fields hold
// line ends, a file that cannot be read to its end, an output that fails.
TEST(ConvRun, SeveralThreadsGiveTheBytesOfOne) {
    std::string lines;
    std::string table = "nom;latitude;longitude\r\n";
    for (int i = 0; i < 300; ++i) {
        const std::string lat = std::to_string(-70 + (i * 37) % 150) + "." + std::to_string(i % 97);
        const std::string lon = std::to_string(-170 + (i * 53) % 340) + "." + std::to_string(i % 89);
        const char* const kinds[] = {
            "",      "# remarque",      "pas une position",        "latitude,longitude,zone,est,nord,mgrs,k",
            "95 10", "32TLR3420077664", "latitude,longitude,texte"};
        if (i % 3 == 0) {
            lines += kinds[i % 7];
        } else {
            lines.append(lat).append(i % 4 == 1 ? "," : " ").append(lon);
            // A text after the position: a CSV field where a header names one.
            if (i % 5 == 0) lines += i % 4 == 1 ? ",\"a, b\"" : " x";
        }
        lines += i % 6 == 0 ? "\r\n" : "\n";
        table.append(i % 4 == 0 ? "\"deux\nlignes\";" : "p;").append(lat).append(";").append(lon);
        table.append(i % 9 == 0 ? ";\"a\r\nb\"" : "").append("\r\n");
    }
    for (const std::string* input : {&lines, &table}) {
        for (const std::string_view line_end : {std::string_view("\n"), std::string_view("\r\n")}) {
            for (const bool first_zone : {false, true}) {
                conv::Options one;
                one.keep_first_zone = first_zone;
                MemoryPlatform reference(*input, {.line_end = line_end});
                const Outcome expected = run(reference, {}, one);
                for (const auto& [jobs, chunk] : {std::pair{2, 1}, {3, 4}, {7, 9}, {5, 300}}) {
                    conv::Options many = one;
                    many.jobs = jobs;
                    many.chunk_bytes = static_cast<std::size_t>(chunk);
                    MemoryPlatform platform(*input, {.chunk = 13, .line_end = line_end});
                    const Outcome got = run(platform, {}, many);
                    EXPECT_EQ(got.status, expected.status) << jobs;
                    EXPECT_TRUE(got.out == expected.out) << jobs << " threads, pieces of " << chunk;
                    EXPECT_TRUE(got.err == expected.err) << jobs << " threads, pieces of " << chunk;
                }
            }
        }
    }
    // Failures: a file unread past its 2000th byte, an output full from the start.
    for (const std::size_t room : {std::size_t{0}, std::numeric_limits<std::size_t>::max()}) {
        const auto with = [&](int jobs) {
            conv::Options options;
            options.jobs = jobs;
            options.chunk_bytes = 5;
            MemoryPlatform platform("", {.output_room = room});
            platform.add_file("lignes.txt", {lines, 2000});
            return run(platform, {"lignes.txt", "-"}, options);
        };
        const Outcome expected = with(1);
        EXPECT_EQ(expected.status, 2);
        for (const int jobs : {2, 4}) {
            const Outcome got = with(jobs);
            EXPECT_EQ(got.status, expected.status);
            EXPECT_TRUE(got.out == expected.out) << jobs;
            EXPECT_EQ(got.err, expected.err) << jobs;
        }
    }
}
