// The whole program, run on real standard input (a pipe, a regular file, a
// pseudo-terminal), byte for byte on both output streams and the exit status.

#include "kestrin/version.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

using testing_support::can_run;
using testing_support::Input;
using testing_support::Output;
using testing_support::run_kestrin;

std::string record(std::string_view text) {
    std::string line(1, ' ');
    line.append(text).append("\r\n");
    return line;
}
const std::string empty = " \r\n";
const std::string line_end = "\r\n";
const std::string L = " Latitude  en d.dd (+ au Nord , - au Sud )       phi = ";
const std::string G = " Longitude en d.dd (+ a l'Est,  - a l'Ouest ) lambda = ";
const std::string fini = " Fini \r\n";

const std::string banner = empty + record(" Transformation des coordonnees geographiques en UTM et MGRS ") +
                           record(" =========================================================== ") + empty +
                           record(" kestrin " KESTRIN_VERSION " - (c) 2026, les developpeurs de kestrin - MIT ") +
                           empty + empty + empty + record(" Pour l'instant : uniquement pour l'hemisphere Nord ") +
                           record("                  uniquement pour des degres decimaux ") +
                           record("                  pas de controle de la precision en entree ") + empty +
                           record(" POUR SORTIR, faire <crtl-z> <entree>  OU <crtc-c> au clavier ") + empty + empty;

// The report for latitude 45, longitude 7, after the line that opens it.
const std::string report_45_7 = record(" distorsion lineaire (en mm par km) :          -94") + empty +
                                record(" Precision          UTM                      MGRS ") +
                                record(" -------------------------------------------------------------- ") +
                                record(" kilo-metrique  :   32T 0342 4985            32T LQ 42 85") +
                                record(" hecto-metrique :   32T 03424 49849          32T LQ 424 849") +
                                record(" deca-metrique  :   32T 034237 498490        32T LQ 4237 8490") +
                                record("      metrique  :   32T 0342369 4984896      32T LQ 42369 84896") + empty +
                                empty;

// South of the equator (latitude -79.9, longitude 3): the UTM northing does
// not fit its fields, the MGRS references are complete.
const std::string report_south = record(" distorsion lineaire (en mm par km) :         -400") + empty +
                                 record(" Precision          UTM                      MGRS ") +
                                 record(" -------------------------------------------------------------- ") +
                                 record(" kilo-metrique  :   31C 0500 ****            31C EM 00 30") +
                                 record(" hecto-metrique :   31C 05000 *****          31C EM 000 296") +
                                 record(" deca-metrique  :   31C 050000 ******        31C EM 0000 2958") +
                                 record("      metrique  :   31C 0500000 *******      31C EM 00000 29576") + empty +
                                 empty;

// A latitude that is not a number: no band, no easting, northing or scale.
const std::string report_nan = record(" distorsion lineaire (en mm par km) : ************") + empty +
                               record(" Precision          UTM                      MGRS ") +
                               record(" -------------------------------------------------------------- ") +
                               record(" kilo-metrique  :   32  **** ****            32     ** **") +
                               record(" hecto-metrique :   32  ***** *****          32     *** ***") +
                               record(" deca-metrique  :   32  ****** ******        32     **** ****") +
                               record("      metrique  :   32  ******* *******      32     ***** *****") + empty +
                               empty;

struct Scenario {
    const char* name;
    std::string input;
    std::string redirected;  // standard output from a pipe or a file
    std::string terminal;    // standard output when typed at a terminal
    std::string err;
};

// What the user types at a terminal: the same lines, and control-D for the
// end of input (a file or a pipe simply ends).
std::string typed(const std::string& input) { return input + "\x04"; }

const std::vector<Scenario> scenarios = {
    {"no input at all", "", banner + empty + L, banner + empty + L, fini},
    {"a latitude, then the end", "45\n", banner + empty + L + G + line_end, banner + empty + L + G + empty, fini},
    {"an unreadable latitude asks for it again", "abc\n", banner + empty + L + line_end + L,
     banner + empty + L + empty + L, fini},
    {"an unreadable longitude asks for the latitude again", "45\nxyz\n", banner + empty + L + G + line_end + L,
     banner + empty + L + G + empty + L, fini},
    {"one position", "45\n7\n", banner + empty + L + G + line_end + report_45_7 + empty + L,
     banner + empty + L + G + empty + report_45_7 + empty + L, fini},
    {"lines ending in CR LF, blanks and garbage after the value", "  45 degres\r\n\t7,5\r\n",
     banner + empty + L + G + line_end + report_45_7 + empty + L,
     banner + empty + L + G + empty + report_45_7 + empty + L, fini},
    {"a southern position", "-79.9\n3\n", banner + empty + L + G + line_end + report_south + empty + L,
     banner + empty + L + G + empty + report_south + empty + L, fini},
    {"a latitude that is not a number is printed, not refused", "nan\n7\n",
     banner + empty + L + G + line_end + report_nan + empty + L,
     banner + empty + L + G + empty + report_nan + empty + L, fini},
    {"a latitude too far north ends the run without a report", "85\n7\n3\n", banner + empty + L + G,
     banner + empty + L + G, " Trop au Nord \r\n"},
    {"a latitude too far south", "-80.5\n7\n", banner + empty + L + G, banner + empty + L + G, " Trop au Sud \r\n"},
};

class Dialogue : public ::testing::TestWithParam<Input> {};

TEST_P(Dialogue, Scenarios) {
    const Input kind = GetParam();
    if (!can_run({.input = kind})) GTEST_SKIP() << "this system's runner has no such standard input";
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        const auto run = run_kestrin(kind == Input::terminal ? typed(s.input) : s.input, {.input = kind});
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.out, kind == Input::terminal ? s.terminal : s.redirected);
        EXPECT_EQ(run.err, s.err);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, 0);
    }
}

// A coordinate read as a null value keeps the value of the previous cycle.
TEST_P(Dialogue, NullValueKeepsThePreviousCycle) {
    const Input kind = GetParam();
    if (!can_run({.input = kind})) GTEST_SKIP() << "this system's runner has no such standard input";
    const auto end = [&](const std::string& s) { return kind == Input::terminal ? typed(s) : s; };
    const auto kept = run_kestrin(end("45\n7\n,\n9\n"), {.input = kind});
    const auto given = run_kestrin(end("45\n7\n45\n9\n"), {.input = kind});
    const auto other = run_kestrin(end("45\n7\n0\n9\n"), {.input = kind});
    EXPECT_EQ(kept.out, given.out);
    EXPECT_NE(kept.out, other.out);
    EXPECT_EQ(kept.err, fini);
}

INSTANTIATE_TEST_SUITE_P(StandardInput, Dialogue, ::testing::Values(Input::pipe, Input::file, Input::terminal),
                         [](const auto& info) {
                             switch (info.param) {
                             case Input::pipe:
                                 return std::string("Pipe");
                             case Input::file:
                                 return std::string("File");
                             default:
                                 return std::string("Terminal");
                             }
                         });

// Control-Z at the start of a line is the end of input at a console, as the
// banner says, but an ordinary (unreadable) character in a file or a pipe.
TEST(ControlZ, EndsInputAtATerminalOnly) {
    const auto in_file = run_kestrin("\x1a\n", {.input = Input::file});
    EXPECT_EQ(in_file.out, banner + empty + L + line_end + L);
    EXPECT_EQ(in_file.err, fini);
    const auto in_pipe = run_kestrin("\x1a\n", {.input = Input::pipe});
    EXPECT_EQ(in_pipe.out, banner + empty + L + line_end + L);
    EXPECT_EQ(in_pipe.err, fini);

    if (!can_run({.input = Input::terminal})) GTEST_SKIP() << "this system's runner has no terminal";
    const auto at_terminal = run_kestrin("45\n7\n\x1a\n", {.input = Input::terminal});
    EXPECT_FALSE(at_terminal.timed_out);
    EXPECT_EQ(at_terminal.out, banner + empty + L + G + empty + report_45_7 + empty + L);
    EXPECT_EQ(at_terminal.err, fini);
    EXPECT_EQ(at_terminal.exit_status, 0);
    EXPECT_EQ(at_terminal.suspend_char_after, 0x1a) << "the suspend key must come back";

    // Typed after other characters it is unreadable at a terminal too.
    const auto inside = run_kestrin("4\x1a\n\x04", {.input = Input::terminal});
    EXPECT_EQ(inside.out, banner + empty + L + empty + L);
    EXPECT_EQ(inside.err, fini);
}

TEST(ControlC, EndsTheRunAndGivesTheTerminalBack) {
    // The terminal acts on control-C as it is typed, before the program reads
    // anything typed before it: so it comes alone, at the latitude prompt.
    if (!can_run({.input = Input::terminal})) GTEST_SKIP() << "this system's runner has no terminal";
    const auto run = run_kestrin("\x03", {.input = Input::terminal});
    EXPECT_FALSE(run.timed_out);
    EXPECT_FALSE(run.exited);
    EXPECT_EQ(run.signal, SIGINT);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, banner + empty + L);
    EXPECT_EQ(run.suspend_char_after, 0x1a);
}

// A stream that fails ends the run at once, with a diagnostic and an exit
// status that says so, instead of asking or printing without end.
struct FailingStream {
    const char* name;
    Input input;
    Output output;
    std::string out;
    std::string err;
    int status;
};

const std::string output_failed = " Ecriture impossible sur la sortie standard \r\n";
const std::string input_failed = " Lecture impossible sur l'entree standard \r\n";

TEST(FailingStreams, EndTheRunWithADiagnostic) {
    const std::vector<FailingStream> cases = {
        {"standard output full", Input::pipe, Output::full_device, "", output_failed, 1},
        {"standard output closed", Input::pipe, Output::closed, "", output_failed, 1},
        {"reader of standard output gone", Input::pipe, Output::reader_gone, "", output_failed, 1},
        {"standard input a directory", Input::directory, Output::pipe, banner + empty + L, input_failed, 2},
        {"standard input closed", Input::closed, Output::pipe, banner + empty + L, input_failed, 2},
    };
    for (const FailingStream& c : cases) {
        SCOPED_TRACE(c.name);
        // Windows has no device whose writes all fail; the other cases show its failing writes.
        if (!can_run({.input = c.input, .output = c.output})) continue;
        const auto run = run_kestrin("45\n7\n", {.input = c.input, .output = c.output});
        EXPECT_FALSE(run.timed_out);
        EXPECT_TRUE(run.exited) << "signal " << run.signal;
        EXPECT_EQ(run.exit_status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
