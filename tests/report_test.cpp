/*
 * Checks, byte for byte, the text that WRITE_DISTORTION and WRITE_REFERENCE_TABLE send to standard
 * output. Each test puts a Console over a MemoryPlatform, calls a writer and compares what the
 * platform captured. The first test runs both writers in turn on one console, with texts from
 * BUILD_REFERENCES; the others take one writer each, with chosen scale factors or texts filled by
 * hand. Where a test needs single lines or their count, records cuts the capture at each CR LF.
 */
#include "dialogue/report.hpp"

#include "console/console.hpp"
#include "grid/references.hpp"
#include "support/memory_platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const std::string empty_record = " \r\n";

/// Splits standard output into its records, each without its CR LF.
std::vector<std::string> records(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Adjacent CR LF pairs give an empty string, so no record is lost from the count.
    for (std::size_t end; (end = output.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(output.substr(start, end - start));
    }
    // After the loop, start is just past the last CR LF. Bytes left beyond it fail the test here,
    // since they are not in the returned list.
    EXPECT_EQ(start, output.size()) << "output does not end in CR LF";
    return lines;
}

TEST(Report, CentralMeridianOnTheEquatorAsExactBytes) {
    testing_support::MemoryPlatform p("");
    console::Console c(p);
    kestrin::grid::References texts;
    // The easting 500000 reads 0500000 in the UTM text but 00000 in the MGRS one, where the
    // letters EA carry the hundred thousands.
    kestrin::grid::BUILD_REFERENCES(texts, 31, 11, 500000.0, 0.0);
    dialogue::WRITE_DISTORTION(c, 0.9996);
    dialogue::WRITE_REFERENCE_TABLE(c, texts);

    const std::string expected = empty_record + "  distorsion lineaire (en mm par km) :         -400\r\n" +
                                 empty_record +
                                 "  Precision          UTM                      MGRS \r\n"
                                 "  " +
                                 std::string(62, '-') +
                                 " \r\n"
                                 "  kilo-metrique  :   31N 0500 0000            31N EA 00 00\r\n"
                                 "  hecto-metrique :   31N 05000 00000          31N EA 000 000\r\n"
                                 "  deca-metrique  :   31N 050000 000000        31N EA 0000 0000\r\n"
                                 "       metrique  :   31N 0500000 0000000      31N EA 00000 00000\r\n" +
                                 empty_record + empty_record;
    EXPECT_EQ(p.output(), expected);
    // Three records from the distortion (blank, text, blank) and eight from the table: heading,
    // rule, four rows and two blank ones.
    EXPECT_EQ(records(p.output()).size(), 11u);
    EXPECT_EQ(p.error(), "");
}

struct DistortionCase {
    const char* name;
    double scale_factor;
    const char* field;  // the 12 characters after the label
};

TEST(Report, DistortionRoundsTheScaledDifference) {
    // 1 +- 1/128 are exact, and so is their distortion of +-7812.5 mm/km:
    // a true half, which goes away from zero.
    static_assert((1.0078125 - 1.0) * 1000000.0 == 7812.5);
    static_assert((0.9921875 - 1.0) * 1000000.0 == -7812.5);

    // 1e300 gives a distortion near 1e306, still finite, so it tests the integer range apart from
    // the infinities.
    const std::vector<DistortionCase> cases = {
        // (0.9996 - 1) * 1e6 lies just above -400: rounding, not truncation.
        {"central meridian", 0.9996, "        -400"},
        {"no distortion", 1.0, "           0"},
        {"half above", 1.0078125, "        7813"},
        {"half below", 0.9921875, "       -7813"},
        {"NaN", nan, "************"},
        {"+inf", inf, "************"},
        {"-inf", -inf, "************"},
        {"no 32-bit distortion", 1e300, "************"},
    };
    for (const DistortionCase& d : cases) {
        SCOPED_TRACE(d.name);
        testing_support::MemoryPlatform p("");
        console::Console c(p);
        dialogue::WRITE_DISTORTION(c, d.scale_factor);
        std::string expected = empty_record;
        expected.append("  distorsion lineaire (en mm par km) : ").append(d.field).append("\r\n").append(empty_record);
        EXPECT_EQ(p.output(), expected);
    }
}

TEST(Report, MgrsColumnStaysPutWhateverTheTextsHold) {
    kestrin::grid::References texts;
    // Blank and asterisk fills show that a text is written at its full width, neither trimmed nor
    // interpreted.
    texts.UTM_KM.fill('*');
    texts.UTM_HM.fill(' ');
    texts.UTM_DAM.fill('U');
    texts.UTM_M.fill(' ');
    texts.MGRS_KM.fill(' ');
    texts.MGRS_HM.fill('M');
    texts.MGRS_DAM.fill('*');
    texts.MGRS_M.fill('m');
    testing_support::MemoryPlatform p("");
    console::Console c(p);
    dialogue::WRITE_REFERENCE_TABLE(c, texts);

    const std::vector<std::string> lines = records(p.output());
    // Stops the test here on a wrong count, because the indexes below go up to 7.
    ASSERT_EQ(lines.size(), 8u);
    const std::size_t mgrs_column = lines[0].find("MGRS");
    const std::size_t utm_column = lines[0].find("UTM");
    ASSERT_EQ(mgrs_column, 46u);  // start blank, then 45 characters of the heading
    ASSERT_EQ(utm_column, 21u);
    const struct {
        std::size_t utm_length;
        std::string mgrs;
    } rows[] = {
        {13, std::string(12, ' ')}, {15, std::string(14, 'M')}, {17, std::string(16, '*')}, {19, std::string(18, 'm')}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i + 1);
        // Skips the heading and the rule, so row 0 is lines[2].
        const std::string& line = lines[i + 2];
        EXPECT_EQ(line.size(), mgrs_column + rows[i].mgrs.size());
        EXPECT_EQ(line.substr(mgrs_column), rows[i].mgrs);
        EXPECT_EQ(line[17], ':');
        // The gap shrinks as the UTM text grows: 46 - 21 - 13 = 12 blanks in the first row, 6 in
        // the last.
        EXPECT_EQ(line.substr(utm_column + rows[i].utm_length, mgrs_column - utm_column - rows[i].utm_length),
                  std::string(mgrs_column - utm_column - rows[i].utm_length, ' '));
    }
    // Only the first and third rows have a visible UTM text; the other two are filled with blanks.
    EXPECT_EQ(lines[2].substr(utm_column, 13), std::string(13, '*'));
    EXPECT_EQ(lines[4].substr(utm_column, 17), std::string(17, 'U'));
    EXPECT_EQ(lines[6], " ");
    EXPECT_EQ(lines[7], " ");
}

}  // namespace
