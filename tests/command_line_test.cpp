// kestrin's command line: no arguments runs the dialogue untouched; --help
// and --version answer on standard output; anything else is refused.

#include "dialogue/command_line.hpp"
#include "kestrin/version.hpp"
#include "support/memory_platform.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cstddef>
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
// The zip has no man: the manual is the HTML file beside the program.
constexpr std::string_view manual_words = "Le manuel : kestrin.html, a cote du programme.";
#else
const std::string nl = "\n";
constexpr bool slash_question_is_help = false;
constexpr std::string_view manual_words = "Le manuel : man kestrin.";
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

// The help text: its first line, a line inside it, and every line of the
// system's own ending.
void expect_help(const std::string& out) {
    EXPECT_EQ(out.rfind(line("Usage : kestrin [--help | --version]"), 0), 0U) << out;
    EXPECT_NE(out.find(std::string(nl).append(line("    kestrin < positions.txt"))), std::string::npos);
    EXPECT_NE(out.find(line(manual_words)), std::string::npos) << out;
    for (std::string_view rest = out; !rest.empty();) {
        const std::size_t end = rest.find(nl);
        ASSERT_NE(end, std::string_view::npos) << "a line without its end";
        EXPECT_EQ(rest.substr(0, end).find_first_of("\r\n"), std::string_view::npos) << rest.substr(0, end);
        rest.remove_prefix(end + nl.size());
    }
}

// The built program on each command line, input waiting on standard input:
// an answer, and no dialogue at all.
TEST(CommandLine, AnswersEachCommandLine) {
    enum class Answer { help, version, refusal };
    struct Case {
        std::vector<std::string> arguments;
        Answer answer;
    };
    const std::vector<Case> cases = {
        {{"--help"}, Answer::help},
        {{"/?"}, slash_question_is_help ? Answer::help : Answer::refusal},
        {{"--version"}, Answer::version},
        {{"positions.txt"}, Answer::refusal},
        {{"-"}, Answer::refusal},
        {{"-h"}, Answer::refusal},
        {{""}, Answer::refusal},
        {{"--help", "x"}, Answer::refusal},
        {{"--", "--help"}, Answer::refusal},
    };
    std::string help_text;
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown.append("[").append(a).append("]");
        SCOPED_TRACE(shown);
        const auto run = run_program(testing_support::kestrin_path(), c.arguments, "45\n7\n");
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.out.find("Transformation des coordonnees"), std::string::npos);
        switch (c.answer) {
        case Answer::help:
            EXPECT_EQ(run.exit_status, 0);
            EXPECT_EQ(run.err, "");
            expect_help(run.out);
            // Every way of asking gives the same text.
            if (help_text.empty()) help_text = run.out;
            EXPECT_EQ(run.out, help_text);
            break;
        case Answer::version:
            EXPECT_EQ(run.exit_status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, line("kestrin " KESTRIN_VERSION));
            break;
        case Answer::refusal:
            EXPECT_EQ(run.exit_status, dialogue::usage_status);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, refusal);
            break;
        }
    }
}

// The answers end their lines in the platform's line end: CR LF on a
// platform that says so, as on Windows, whatever this system's is.
TEST(CommandLine, AnswersInThePlatformsLineEnd) {
    struct Case {
        Request request;
        std::size_t output_room;
        int status;
        std::string out;
        std::string err;
    };
    const std::size_t no_limit = testing_support::MemoryPlatform::Options{}.output_room;
    const std::vector<Case> cases = {
        {Request::version, no_limit, 0, "kestrin " KESTRIN_VERSION "\r\n", ""},
        {Request::version, 0, 1, "", " Ecriture impossible sur la sortie standard \r\n"},
        {Request::refused, no_limit, dialogue::usage_status, "",
         "kestrin : kestrin ne prend aucun argument ; il lit ses positions sur l'entree standard "
         "(kestrin < positions.txt). Voir kestrin --help.\r\n"},
    };
    for (const Case& c : cases) {
        testing_support::MemoryPlatform platform("", {.output_room = c.output_room, .line_end = "\r\n"});
        try {
            dialogue::answer(platform, c.request, platform::Manuals::man_pages);
        } catch (const testing_support::RunEnded& ended) {
            EXPECT_EQ(ended.status, c.status);
        }
        EXPECT_EQ(platform.output(), c.out);
        EXPECT_EQ(platform.error(), c.err);
    }
    testing_support::MemoryPlatform platform("", {.line_end = "\r\n"});
    EXPECT_THROW(dialogue::answer(platform, Request::help, platform::Manuals::man_pages), testing_support::RunEnded);
    const std::string help = platform.output();
    EXPECT_EQ(help.rfind("Usage : kestrin [--help | --version]\r\n\r\nkestrin convertit", 0), 0U);
    EXPECT_EQ(help.substr(help.size() - 2), "\r\n");
    // Where the manual is an HTML file, the help names it instead of man,
    // and only that line changes.
    const std::string man_line = "Linux), ou control-C. Le manuel : man kestrin.\r\n";
    const std::string html_line = "Linux), ou control-C. Le manuel : kestrin.html, a cote du programme.\r\n";
    testing_support::MemoryPlatform html_platform("", {.line_end = "\r\n"});
    EXPECT_THROW(dialogue::answer(html_platform, Request::help, platform::Manuals::html_files),
                 testing_support::RunEnded);
    std::string expected = help;
    const std::size_t at = expected.find(man_line);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, man_line.size(), html_line);
    EXPECT_EQ(html_platform.output(), expected);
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
