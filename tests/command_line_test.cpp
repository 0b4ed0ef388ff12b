// kestrin's command line: no arguments runs the dialogue untouched; --help
// and --version answer on standard output; anything else is refused.

#include "dialogue/command_line.hpp"
#include "kestrin/version.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using dialogue::Request;
using testing_support::Output;
using testing_support::run_program;

// The line end of the system's text and its own help switch, as a user of
// that system expects them.
#ifdef _WIN32
const std::string nl = "\r\n";
constexpr bool slash_question_is_help = true;
#else
const std::string nl = "\n";
constexpr bool slash_question_is_help = false;
#endif

bool slash_question(std::string_view argument) { return argument == "/?"; }
bool no_native_switch(std::string_view /*argument*/) { return false; }

TEST(CommandLine, ReadsEachRequest) {
    struct Case {
        std::vector<std::string_view> arguments;
        bool (*native_help)(std::string_view);
        Request expected;
    };
    const Case cases[] = {
        {{}, no_native_switch, Request::dialogue},
        {{"--help"}, no_native_switch, Request::help},
        {{"--version"}, no_native_switch, Request::version},
        {{"/?"}, slash_question, Request::help},
        // Elsewhere /? is just an argument the program does not take.
        {{"/?"}, no_native_switch, Request::refused},
        {{"-h"}, no_native_switch, Request::refused},
        {{"--HELP"}, no_native_switch, Request::refused},
        {{""}, no_native_switch, Request::refused},
        {{"positions.txt"}, no_native_switch, Request::refused},
        // A request stands alone: a second argument makes the line wrong.
        {{"--help", "--version"}, no_native_switch, Request::refused},
        {{"--version", "x"}, no_native_switch, Request::refused},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (std::string_view a : c.arguments) shown.append("[").append(a).append("]");
        EXPECT_EQ(dialogue::read_command_line(c.arguments, c.native_help), c.expected) << shown;
    }
}

// One line of the system's text.
std::string line(std::string_view words) { return std::string(words).append(nl); }

const std::string refusal = line(
    "kestrin : kestrin ne prend aucun argument ; il lit ses positions sur l'entree standard "
    "(kestrin < positions.txt). Voir kestrin --help.");

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
    const auto help = run_program(testing_support::kestrin_path(), {"--help"}, "45\n7\n");
    ASSERT_TRUE(help.exited);
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind(line("Usage : kestrin [--help | --version]"), 0), 0U) << help.out;
    EXPECT_NE(help.out.find(std::string(nl).append(line("    kestrin < positions.txt"))), std::string::npos);
    // Every line of the system's own ending; and no dialogue at all, though
    // input was waiting.
    for (std::string_view rest = help.out; !rest.empty();) {
        const std::size_t end = rest.find(nl);
        ASSERT_NE(end, std::string_view::npos) << "a line without its end";
        EXPECT_EQ(rest.substr(0, end).find_first_of("\r\n"), std::string_view::npos) << rest.substr(0, end);
        rest.remove_prefix(end + nl.size());
    }
    EXPECT_EQ(help.out.find("Transformation des coordonnees"), std::string::npos);

    const auto slash = run_program(testing_support::kestrin_path(), {"/?"}, "");
    ASSERT_TRUE(slash.exited);
    EXPECT_EQ(slash.out, slash_question_is_help ? help.out : "");
    EXPECT_EQ(slash.exit_status, slash_question_is_help ? 0 : dialogue::usage_status);

    const auto version = run_program(testing_support::kestrin_path(), {"--version"}, "");
    ASSERT_TRUE(version.exited);
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.out, line("kestrin " KESTRIN_VERSION));
    EXPECT_EQ(version.err, "");
}

TEST(CommandLine, AnyOtherArgumentIsRefusedOnStandardError) {
    std::vector<std::vector<std::string>> refused = {{"positions.txt"}, {"-"},           {"-h"}, {""},
                                                     {"--help", "x"},   {"--", "--help"}};
    if (!slash_question_is_help) refused.push_back({"/?"});
    for (const auto& arguments : refused) {
        const auto run = run_program(testing_support::kestrin_path(), arguments, "45\n7\n");
        ASSERT_TRUE(run.exited) << arguments.front();
        EXPECT_EQ(run.exit_status, dialogue::usage_status) << arguments.front();
        EXPECT_EQ(run.out, "") << arguments.front();
        EXPECT_EQ(run.err, refusal) << arguments.front();
    }
}

TEST(CommandLine, HelpThatCannotBeWrittenFails) {
    testing_support::RunOptions options;
    options.output = Output::full_device;
    if (!testing_support::can_run(options)) options.output = Output::reader_gone;  // no /dev/full there
    const auto run = run_program(testing_support::kestrin_path(), {"--help"}, "", options);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, line(" Ecriture impossible sur la sortie standard "));
}

}  // namespace
