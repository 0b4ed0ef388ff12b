// kestrin-conv's --help names the manual as this system carries it: the
// manual page kestrin-conv(1), or kestrin-conv.html beside the program in
// the Windows zip, which has no man.
#include "conv/options.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

constexpr std::string_view man_line = " Voir kestrin-conv(1).\n";
constexpr std::string_view html_line = " Voir kestrin-conv.html, a cote du programme.\n";

TEST(ConvHelp, NamesTheManualInTheFormOfTheSystem) {
    const std::string man = conv::help_text(platform::Manuals::man_pages);
    EXPECT_EQ(man, conv::help_text());
    ASSERT_NE(man.find(man_line), std::string::npos) << man;
    // Only the manual's name changes.
    std::string expected = man;
    expected.replace(expected.find(man_line), man_line.size(), html_line);
    const std::string html = conv::help_text(platform::Manuals::html_files);
    EXPECT_EQ(html, expected);
    EXPECT_EQ(html.find("kestrin-conv(1)"), std::string::npos);
}

// The built program: on Windows the HTML file, elsewhere the manual page.
TEST(ConvHelp, TheProgramNamesItsSystemsManual) {
#ifdef _WIN32
    const std::string expected_line = " Voir kestrin-conv.html, a cote du programme.\r\n";
#else
    const std::string expected_line(man_line);
#endif
    const auto run = testing_support::run_program(KESTRIN_CONV_BINARY, {"--help"}, "");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.out.find(expected_line), std::string::npos) << run.out;
}

}  // namespace
