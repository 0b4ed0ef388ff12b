// The dialogue's conventions through the public API: the texts and the
// distortion the dialogue prints for 45, 7 (tests/data/session-45-7.out,
// the program's own output), its edges (zone 61 at 180 degrees, no false
// northing in the south), and what it refuses.
#include "kestrin/dialogue.hpp"

#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using kestrin::Error;

// The grid texts are char arrays whose length is part of their type, so N gives the size and no
// terminator is looked for. Padding and asterisks are copied too, which the column comparisons
// below rely on.
template <std::size_t N>
std::string text(const std::array<char, N>& t) {
    return {t.data(), N};
}

TEST(DialogueApi, TextsAndDistortionAreThoseTheDialoguePrints) {
    std::ifstream file(KESTRIN_TEST_DATA "/session-45-7.out", std::ios::binary);
    const std::string session((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(session.empty()) << "tests/data/session-45-7.out";

    kestrin::DialogueGrid grid{};
    ASSERT_EQ(kestrin::dialogue_forward(45, 7, grid), Error::none);
    // Zone 32 spans 6 to 12 degrees east, and band T spans 40 to 48 degrees north.
    EXPECT_EQ(grid.zone, 32);
    EXPECT_EQ(grid.band, 'T');
    const kestrin::DialogueTexts t = kestrin::dialogue_texts(grid);
    // The gap shrinks by two from row to row because each finer precision adds a digit to both
    // easting and northing. The MGRS column thus stays put: 13 characters and 12 spaces for
    // kilometres, 19 and 6 for metres, 25 either way.
    for (const std::string& line : {"kilo-metrique  :   " + text(t.utm_km) + "            " + text(t.mgrs_km),
                                    "hecto-metrique :   " + text(t.utm_hm) + "          " + text(t.mgrs_hm),
                                    "deca-metrique  :   " + text(t.utm_dam) + "        " + text(t.mgrs_dam),
                                    "     metrique  :   " + text(t.utm_m) + "      " + text(t.mgrs_m)}) {
        // Including the CR LF pins the match to the end of the line. It works because the session
        // is read in binary mode, which keeps the CR.
        EXPECT_NE(session.find(line + "\r\n"), std::string::npos) << line;
    }
    const std::string distortion = std::to_string(kestrin::dialogue_distortion(grid.scale));
    // The ten spaces suit a three-character value such as -94; a wider one would take up some of
    // that padding.
    EXPECT_NE(session.find("(en mm par km) :          " + distortion + "\r\n"), std::string::npos) << distortion;
}

// The southern northing below 0 (asterisks), zone 61 at 180 degrees and
// both limits: the program's own lines for the same positions.
TEST(DialogueApi, EdgesAreThoseOfTheProgram) {
    const double positions[][2] = {{-45, 7}, {0, 180}, {84, 0}, {-80, 0}, {-0.000001, 57.24}};
    std::string input;
    std::string expected;
    for (const auto& p : positions) {
        std::ostringstream typed;
        // The stream writes six significant digits, so -0.000001 is typed as -1e-06. A position
        // needing more digits would reach the program rounded, and the two sides could differ.
        typed << p[0] << '\n' << p[1] << '\n';
        input += typed.str();
        kestrin::DialogueGrid grid{};
        ASSERT_EQ(kestrin::dialogue_forward(p[0], p[1], grid), Error::none) << p[0];
        const kestrin::DialogueTexts t = kestrin::dialogue_texts(grid);
        expected += "       metrique  :   " + text(t.utm_m) + "      " + text(t.mgrs_m) + "\n";
    }
    // One run takes all the positions, so its reports come in the order in which the expected
    // lines were built.
    const testing_support::ProgramRun run = testing_support::run_kestrin(input);
    std::istringstream lines(run.out);
    std::string printed;
    for (std::string line; std::getline(lines, line);) {
        // 64 characters are the label (21), the UTM text (19), the gap (6) and the MGRS text (18);
        // the cut drops the CR that getline leaves.
        if (line.rfind("       metrique  :   ", 0) == 0) printed += line.substr(0, 64) + "\n";
    }
    EXPECT_EQ(printed, expected);
}

TEST(DialogueApi, Refusals) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double latitude;
        double longitude;
        Error error;
    } cases[] = {
        {84.000001, 0, Error::outside_utm}, {-80.000001, 0, Error::outside_utm}, {90.5, 0, Error::latitude},
        {45, 180.5, Error::longitude},      {45, -180.5, Error::longitude},      {nan, 0, Error::not_finite},
        {45, nan, Error::not_finite},
    };
    for (const auto& c : cases) {
        kestrin::DialogueGrid grid{};
        EXPECT_EQ(kestrin::dialogue_forward(c.latitude, c.longitude, grid), c.error)
            << c.latitude << ' ' << c.longitude;
        double convergence = 0;
        EXPECT_EQ(kestrin::dialogue_convergence(c.latitude, c.longitude, convergence), c.error);
    }
    // Starting from 1 shows that the call really writes the 0.
    double convergence = 1;
    ASSERT_EQ(kestrin::dialogue_convergence(0, 177, convergence), Error::none);
    EXPECT_EQ(convergence, 0.0);  // on the meridian of zone 60
}

}  // namespace
