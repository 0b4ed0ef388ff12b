// kestrin-conv on several threads gives the bytes of one: generated inputs
// (lines of every kind, CSV header lines among them, tables with line ends
// in quoted fields, a line too long to read, several files) through -j 1
// and -j 2 to 16 with pieces and reads cut down to a few bytes
// (KESTRIN_CONV_TRANCHE, for tests only), standard output, standard error
// and the exit status compared.
#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::Input;
using testing_support::Output;
using testing_support::ProgramRun;
using testing_support::RunOptions;

const std::string conv_path = KESTRIN_CONV_BINARY;

// Runs kestrin-conv with pieces of `chunk` bytes (0: its own).
ProgramRun conv(const std::vector<std::string>& args, const std::string& input, std::size_t chunk,
                RunOptions options = {}) {
    if (chunk > 0) {
        setenv("KESTRIN_CONV_TRANCHE", std::to_string(chunk).c_str(), 1);
    } else {
        unsetenv("KESTRIN_CONV_TRANCHE");
    }
    ProgramRun run = testing_support::run_program(conv_path, args, input, options);
    unsetenv("KESTRIN_CONV_TRANCHE");
    return run;
}

std::string number(std::mt19937& random, double low, double high, int decimals, char point = '.') {
    char text[64];
    static_cast<void>(
        std::snprintf(text, sizeof text, "%.*f", decimals, std::uniform_real_distribution<double>(low, high)(random)));
    std::string s(text);
    if (point != '.') {
        for (char& c : s) c = c == '.' ? point : c;
    }
    return s;
}

// Lines of every kind the reader meets, in `end` line ends.
std::string plain_lines(unsigned seed, int count, const std::string& end) {
    std::mt19937 random(seed);
    std::string text;
    for (int i = 0; i < count; ++i) {
        const auto kind = std::uniform_int_distribution<int>(0, 19)(random);
        const std::string lat = number(random, -89, 89, 5);
        const std::string lon = number(random, -179, 179, 5);
        switch (kind) {
        case 0:
            text += "pas une position";
            break;
        case 1:
            break;  // blank
        case 2:
            text += "# remarque";
            break;
        case 3:
            // The program's own header: the lines after it read as its rows.
            text += "latitude,longitude,zone,est,nord,mgrs,k,distorsion_mm_km";
            break;
        case 4:
            text += "latitude,longitude,texte";
            break;
        case 5:
            text.append(lat).append(",").append(lon).append(",\"un, texte\"");
            break;
        case 6:
            text.append("32TLR").append(std::to_string(10000 + i % 80000)).append(std::to_string(20000 + i % 70000));
            break;
        case 7:
            text += "32T 0334201 5077665 Mont Blanc";
            break;
        case 8:
            text.append(lat).append(" ").append(lon).append(" 1200 m");
            break;
        case 9:
            text += "95 10";  // beyond the poles
            break;
        default:
            text.append(lat).append(" ").append(lon);
        }
        text += end;
    }
    return text;
}

// A ';' table in the spreadsheet's form, some fields quoted across line ends.
std::string table(unsigned seed, int rows, bool bom) {
    std::mt19937 random(seed);
    std::string text = bom ? "\xEF\xBB\xBF" : "";
    text += "nom;latitude;longitude;note\r\n";
    for (int i = 0; i < rows; ++i) {
        const auto kind = std::uniform_int_distribution<int>(0, 9)(random);
        const std::string lat = number(random, -85, 85, 4, ',');
        const std::string lon = number(random, -179, 179, 4, ',');
        switch (kind) {
        case 0:
            text.append("\"deux\nlignes\";").append(lat).append(";").append(lon).append(";\"a;b\"\r\n");
            break;
        case 1:
            text.append("\"trois\r\nlignes \"\"dites\"\"\r\n\";").append(lat).append(";").append(lon).append(";\r\n");
            break;
        case 2:
            text += "vide;;;\r\n";
            break;
        case 3:
            text.append("faux;abc;").append(lon).append(";x\r\n");
            break;
        case 4:
            text += ";;;\r\n";
            break;
        default:
            text.append("p")
                .append(std::to_string(i))
                .append(";")
                .append(lat)
                .append(";")
                .append(lon)
                .append(";ok\r\n");
        }
    }
    return text;
}

std::string write_file(const std::string& name, const std::string& bytes) {
    std::string path = testing::TempDir() + "kestrin_parallel_" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> args;
};

std::vector<Case> cases() {
    const std::string lines = plain_lines(1, 2500, "\n");
    const std::string long_line = std::string(70000, '4') + "\n";
    return {
        {"lines", lines, {}},
        {"lines, last without line end", lines + "45.8326 6.8652", {}},
        {"lines in CR LF, csv", plain_lines(2, 1500, "\r\n"), {"--csv"}},
        {"lines in CR alone", plain_lines(3, 1500, "\r"), {"-g", "-k"}},
        {"first zone kept", plain_lines(4, 2000, "\n"), {"--zone-premiere"}},
        {"first zone after errors", "x\n\n# rien\n" + plain_lines(5, 1000, "\n"), {"--zone-premiere", "--tableur"}},
        {"a line too long among them", plain_lines(6, 800, "\n") + long_line + plain_lines(7, 800, "\n"), {}},
        {"table", table(8, 1500, false), {}},
        {"table with its mark, first zone", table(9, 1500, true), {"--zone-premiere", "-m"}},
    };
}

struct Split {
    int jobs;
    std::size_t chunk;
};
constexpr Split splits[] = {{2, 1}, {3, 5}, {16, 7}, {7, 64}, {4, 4096}, {5, 0}};

void expect_same(const ProgramRun& one, const ProgramRun& many, const std::string& what) {
    ASSERT_TRUE(one.exited && many.exited) << what;
    EXPECT_EQ(many.exit_status, one.exit_status) << what;
    EXPECT_TRUE(many.out == one.out) << what << ": standard output differs";
    EXPECT_TRUE(many.err == one.err) << what << ": standard error differs";
}

TEST(ConvParallel, SameBytesHoweverTheInputIsCut) {
    for (const Case& c : cases()) {
        const ProgramRun one = conv(c.args, c.input, 0, {.input = Input::file});
        ASSERT_FALSE(one.out.empty()) << c.name;
        for (const Split& s : splits) {
            std::vector<std::string> args = {"-j", std::to_string(s.jobs)};
            args.insert(args.end(), c.args.begin(), c.args.end());
            expect_same(
                one, conv(args, c.input, s.chunk, {.input = s.jobs % 2 == 0 ? Input::file : Input::pipe}),
                std::string(c.name) + ", -j " + std::to_string(s.jobs) + ", pieces of " + std::to_string(s.chunk));
        }
    }
}

// Several files, standard input among them: one header, line numbers
// counted in each file, the first zone kept across them.
TEST(ConvParallel, SeveralFilesAsOnOneThread) {
    const std::string first = write_file("first.txt", plain_lines(10, 700, "\n"));
    const std::string second = write_file("second.csv", table(11, 700, false));
    const std::string third = write_file("third.txt", "latitude,longitude\n" + plain_lines(12, 700, "\n"));
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--zone-premiere", "--csv"}}) {
        std::vector<std::string> files = options;
        files.insert(files.end(), {first, "-", second, "absent.txt", third});
        const std::string typed = plain_lines(13, 300, "\n");
        const ProgramRun one = conv(files, typed, 0);
        EXPECT_EQ(one.exit_status, 2);
        for (const Split& s : splits) {
            std::vector<std::string> args = {"--taches=" + std::to_string(s.jobs)};
            args.insert(args.end(), files.begin(), files.end());
            expect_same(one, conv(args, typed, s.chunk), "-j " + std::to_string(s.jobs));
        }
    }
    static_cast<void>(std::remove(first.c_str()));
    static_cast<void>(std::remove(second.c_str()));
    static_cast<void>(std::remove(third.c_str()));
}

// Pieces whose output overflows their buffer (short lines that fail, each
// a long error line and a message): the writer converts the rest itself.
TEST(ConvParallel, PiecesWhoseOutputOutgrowsTheirBuffer) {
    std::string input;
    for (int i = 0; i < 200000; ++i) input += i % 1000 == 0 ? "45.8326 6.8652\n" : "x\n";
    const ProgramRun one = conv({"-j", "1"}, input, 0, {.input = Input::file});
    EXPECT_EQ(one.exit_status, 1);
    for (const Split& s : {Split{4, 0}, Split{3, 65536}}) {
        expect_same(one, conv({"-j", std::to_string(s.jobs)}, input, s.chunk, {.input = Input::file}),
                    "-j " + std::to_string(s.jobs));
    }
}

// A reader gone, a full device, an input that cannot be read: the same
// status and messages as on one thread.
TEST(ConvParallel, FailuresAsOnOneThread) {
    const std::string input = plain_lines(14, 3000, "\n");
    const RunOptions ways[] = {{.output = Output::reader_gone}, {.output = Output::full_device}};
    for (const RunOptions& way : ways) {
        if (!testing_support::can_run(way)) continue;
        // The reads cut alike on one thread and on several: where the first
        // write fails depends on them.
        for (const Split& s : splits) {
            const ProgramRun one = conv({"-j", "1"}, input, s.chunk, way);
            EXPECT_FALSE(way.output == Output::full_device && one.err.empty());
            expect_same(one, conv({"-j", std::to_string(s.jobs)}, input, s.chunk, way), "-j " + std::to_string(s.jobs));
        }
    }
    const RunOptions directory{.input = Input::directory};
    if (testing_support::can_run(directory)) {
        const ProgramRun one = conv({"-j", "1"}, "", 0, directory);
        EXPECT_EQ(one.exit_status, 2);
        expect_same(one, conv({"-j", "4"}, "", 3, directory), "a directory for input");
    }
}

// kestrin-conv's command with `args` as execv takes it (the emulator's
// words first where there is one).
struct Command {
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit Command(const std::vector<std::string>& args) : words(testing_support::command_words(conv_path, args)) {
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
    }
};

// A slow pipe is answered line by line: each line's answer comes out before
// the next line is written, on four threads as on one, the pieces at their
// usual size.
TEST(ConvParallel, AnswersASlowPipeBeforeItsNextLine) {
    for (const char* jobs : {"1", "4"}) {
        int in[2];
        int out[2];
        ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        Command command({"-j", jobs});
        unsetenv("KESTRIN_CONV_TRANCHE");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            execv(command.argv[0], command.argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        std::string got;
        const auto wait_for = [&](const std::string& text) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
                pollfd p{out[0], POLLIN, 0};
                if (poll(&p, 1, 100) <= 0) continue;
                char buffer[4096];
                const ssize_t n = read(out[0], buffer, sizeof buffer);
                if (n <= 0) break;
                got.append(buffer, static_cast<std::size_t>(n));
            }
            return got.find(text) != std::string::npos;
        };
        const std::string lines[] = {"45.8326 6.8652\n", "32TLR3420077664\n", "-33.9249 18.4241\n"};
        const std::string answers[] = {"32T 0334201 5077665 32TLR3420077664\n", "45.832599122 6.865196556\n",
                                       "34H 0261882 6243182 34HBH6188143182\n"};
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(write(in[1], lines[i].data(), lines[i].size()), static_cast<ssize_t>(lines[i].size()));
            EXPECT_TRUE(wait_for(answers[i])) << "-j " << jobs << ": " << got;
        }
        close(in[1]);
        int status = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) usleep(10000);
        if (!WIFEXITED(status)) kill(pid, SIGKILL);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << jobs;
        EXPECT_EQ(got, answers[0] + answers[1] + answers[2]) << jobs;
        close(out[0]);
    }
}

// kestrin-conv with its input from the file `input` and its standard
// output the file at `path` opened with `flags` (standard error dropped);
// its exit status.
int run_to_file(const std::vector<std::string>& args, const std::string& input, const std::string& path, int flags) {
    Command command(args);
    unsetenv("KESTRIN_CONV_TRANCHE");
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open(path.c_str(), flags, 0644);
        const int error = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || error < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
            dup2(error, STDERR_FILENO) < 0) {
            _exit(126);
        }
        execv(command.argv[0], command.argv.data());
        _exit(127);
    }
    int status = -1;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Into a regular file, which the writer asks the system to set space aside
// in ahead: the bytes of one thread, the file's own bytes kept where it is
// appended to or written over, and nothing left set aside past its end.
TEST(ConvParallel, WritesARegularFileAsOnOneThread) {
    const std::string lines = plain_lines(15, 260000, "\n");
    // Named for this process: test runs side by side keep to their own files.
    const std::string own = std::to_string(getpid());
    const std::string input = write_file(own + "_big.txt", lines);
    const ProgramRun one = conv({"-j", "1"}, lines, 0, {.input = Input::file});
    ASSERT_EQ(one.exit_status, 1);                    // the generated lines include some that fail
    ASSERT_GT(one.out.size(), std::size_t{8} << 20);  // beyond a step of what is set aside
    const std::string path = testing::TempDir() + "kestrin_parallel_" + own + "_out.txt";
    const std::string before(one.out.size() + 100000, 'z');
    struct Way {
        const char* name;
        int flags;
        std::string held;      // the file's bytes before the run
        std::string expected;  // and after
    };
    const Way ways[] = {
        {"a new file", O_WRONLY | O_CREAT | O_TRUNC, "", one.out},
        {"appended to", O_WRONLY | O_CREAT | O_APPEND, "d'abord\n", "d'abord\n" + one.out},
        {"written over from its start", O_WRONLY, before, one.out + before.substr(one.out.size())},
    };
    for (const Way& way : ways) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << way.held;
        EXPECT_EQ(run_to_file({"-j", "4"}, input, path, way.flags), 1) << way.name;
        EXPECT_TRUE(file_bytes(path) == way.expected) << way.name << ": the file's bytes differ";
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        // Its blocks, to the next 64 KiB: no more than its bytes need.
        const auto allocated = static_cast<std::uint64_t>(status.st_blocks) * 512;
        EXPECT_LE(allocated, (static_cast<std::uint64_t>(status.st_size) | 0xffff) + 1) << way.name;
    }
    static_cast<void>(std::remove(path.c_str()));
    static_cast<void>(std::remove(input.c_str()));
}

#if KESTRIN_FILES
// A GPX track longer than a read: names with UTF-8 sequences, CR LF and LF
// line ends, points the forced zone 31 cannot take (each a message at its
// place), a fault half-way when `fault` says which.
std::string gpx_track(unsigned seed, int count, const std::string& fault) {
    std::mt19937 random(seed);
    std::string text = "<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\">\r\n";
    text += "<wpt lat=\"45.8326\" lon=\"6.8652\"><name>D\xC3\xB4me \xE2\x82\xAC</name></wpt>\n";
    text +=
        "<trk><name>Travers\xC3\xA9"
        "e</name><trkseg>\n";
    for (int i = 0; i < count; ++i) {
        if (i == count / 2 && fault == "lat") text += "<trkpt lat=\"91\" lon=\"3\"/>\n";
        if (i == count / 2 && fault == "tag") text += "<trkpt lat=\"1\" lon=\"3\"></trkp>\n";
        text += "<trkpt lat=\"" + number(random, -85, 85, 7) + "\" lon=\"" + number(random, -60, 66, 7) + "\"><ele>" +
                std::to_string(i) + "</ele>";
        if (i % 7 == 0) text += "<name>\xC3\xA9t\xC3\xA9 " + std::to_string(i) + "</name>";
        text += i % 3 == 0 ? "</trkpt>\r\n" : "</trkpt>\n";
    }
    return text + "</trkseg></trk>\r\n</gpx>\r\n";
}

// GPX read on the calling thread and converted and written on a second:
// the bytes, the messages, their order and the status of one thread, a
// file refused half-way and an output that fails included.
TEST(ConvParallel, PointFilesAsOnOneThread) {
    const std::vector<std::vector<std::string>> option_sets = {
        {}, {"-z", "31"}, {"-z", "31", "--csv"}, {"-z", "31", "--geojson"}, {"-m", "-p", "3"}};
    constexpr Split point_splits[] = {{4, 0}, {3, 4096}, {2, 61}};
    for (const std::string fault : {"", "lat", "tag"}) {
        const std::string input = gpx_track(21, 4500, fault);
        ASSERT_GT(input.size(), std::size_t{1} << 18);
        for (const std::vector<std::string>& options : option_sets) {
            std::vector<std::string> args = {"-j", "1"};
            args.insert(args.end(), options.begin(), options.end());
            const ProgramRun one = conv(args, input, 0, {.input = Input::file});
            ASSERT_FALSE(one.out.empty());
            EXPECT_EQ(one.exit_status, !fault.empty() ? 2 : options.empty() || options[0] != "-z" ? 0 : 1);
            for (const Split& s : point_splits) {
                args[1] = std::to_string(s.jobs);
                std::string what = fault + " -j " + args[1] + " " + std::to_string(s.chunk);
                for (const std::string& o : options) what += " " + o;
                expect_same(one, conv(args, input, s.chunk, {.input = Input::file}), what);
            }
        }
    }
    const std::string input = gpx_track(22, 4500, "");
    const RunOptions ways[] = {{.output = Output::reader_gone}, {.output = Output::full_device}};
    for (const RunOptions& way : ways) {
        if (!testing_support::can_run(way)) continue;
        const ProgramRun one = conv({"-j", "1", "-z", "31"}, input, 4096, way);
        expect_same(one, conv({"-j", "4", "-z", "31"}, input, 4096, way), "a failed output");
    }
    // A reader that leaves half-way: how far either run gets before its
    // writes fail depends on when the reader left, on one thread as on
    // two; the messages up to there are the same, in the same order, and
    // so is the status.
    const ProgramRun one = conv({"-j", "1", "-z", "31"}, input, 4096, {.output_taken = 100000});
    const ProgramRun two = conv({"-j", "4", "-z", "31"}, input, 4096, {.output_taken = 100000});
    ASSERT_TRUE(one.exited && two.exited);
    EXPECT_EQ(two.exit_status, one.exit_status);
    const std::string& shorter = one.err.size() <= two.err.size() ? one.err : two.err;
    const std::string& longer = one.err.size() <= two.err.size() ? two.err : one.err;
    EXPECT_FALSE(shorter.empty());
    EXPECT_EQ(longer.compare(0, shorter.size(), shorter), 0) << "the messages differ before one run stopped";
}
#endif

TEST(ConvParallel, RefusesANumberOfTasksOutOfRange) {
    for (const char* bad : {"0", "1025", "x", "-1"}) {
        const ProgramRun run = conv({"-j", bad}, "45 7\n", 0);
        EXPECT_EQ(run.exit_status, 2) << bad;
        EXPECT_EQ(run.out, "") << bad;
        EXPECT_EQ(run.err, "kestrin-conv: taches : un nombre de 1 a 1024 : " + std::string(bad) +
                               "\nEssayez kestrin-conv --help.\n")
            << bad;
    }
}

}  // namespace
