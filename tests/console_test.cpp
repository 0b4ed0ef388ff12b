// Output records, prompts, the closing message and integer fields, byte for
// byte, on a console over memory.

#include "console/console.hpp"
#include "support/memory_platform.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using console::Console;
using testing_support::MemoryPlatform;
using testing_support::RunEnded;

// A Console is driven over a MemoryPlatform, which supplies the input from a string, collects
// standard output and standard error, and counts the writes. The tests therefore check when bytes
// are sent as well as which bytes they are. Where a real run would end, the platform throws
// RunEnded with the exit status, and the test catches it and then looks at what was sent. The
// integer field test needs no console and works on a string.
const std::string prompt = " Latitude  en d.dd (+ au Nord , - au Sud )       phi = ";
const std::string second_prompt = " Longitude en d.dd (+ a l'Est,  - a l'Ouest ) lambda = ";

TEST(Records, LayOutTheirItems) {
    struct Case {
        const char* name;
        std::vector<console::Item> items;
        std::string bytes;
    };
    // A record begins with a blank and ends with CR LF. An integer is right-aligned in 12 columns:
    // -42 takes nine blanks and three characters, and the smallest value, 11 characters long,
    // still keeps one blank before it.
    const std::vector<Case> cases = {
        {"empty", {}, " \r\n"},
        {"one text, its blanks kept", {" abc  "}, "  abc  \r\n"},
        {"texts joined with nothing between", {" a", "b ", " c", "d"}, "  ab  cd\r\n"},
        {"integer zero", {" x : ", std::int32_t{0}}, "  x :            0\r\n"},
        {"negative integer", {"d", std::int32_t{-42}}, " d         -42\r\n"},
        {"largest", {"d", std::numeric_limits<std::int32_t>::max()}, " d  2147483647\r\n"},
        {"smallest", {"d", std::numeric_limits<std::int32_t>::min()}, " d -2147483648\r\n"},
        {"a text after an integer gets a blank", {"a", std::int32_t{7}, "b"}, " a           7 b\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPlatform platform("");
        Console con(platform);
        // A record is sent at once, in one write.
        switch (c.items.size()) {
        // The items are passed as a braced list, whose length is fixed when compiling, hence a
        // branch for each count. The last branch writes four items, so a longer case would need
        // one of its own.
        case 0:
            con.WRITE_RECORD();
            break;
        case 1:
            con.WRITE_RECORD({c.items[0]});
            break;
        case 2:
            con.WRITE_RECORD({c.items[0], c.items[1]});
            break;
        case 3:
            con.WRITE_RECORD({c.items[0], c.items[1], c.items[2]});
            break;
        default:
            con.WRITE_RECORD({c.items[0], c.items[1], c.items[2], c.items[3]});
            break;
        }
        EXPECT_EQ(platform.output(), c.bytes);
        // The leading blank, the items and the line end must go out together.
        EXPECT_EQ(platform.output_writes(), 1u);
    }
}

// Nobody is waiting to see a prompt when the input is a file or a pipe, so reading does not send
// it. Both prompts gather on one open line, and the record that closes it sends everything in one
// write.
TEST(Prompts, StayOpenForAFileOrAPipe) {
    MemoryPlatform platform("45\n7\n");
    Console con(platform);
    double v = 0;
    con.WRITE_PROMPT(prompt);
    EXPECT_EQ(con.READ_REAL(v), 0);
    EXPECT_EQ(platform.output(), "") << "nothing of the prompt is sent before the next output";
    con.WRITE_PROMPT(second_prompt);
    EXPECT_EQ(con.READ_REAL(v), 0);
    con.WRITE_RECORD();
    // On an open line the empty record adds no leading blank, just CR LF.
    EXPECT_EQ(platform.output(), prompt + second_prompt + "\r\n") << "the empty record only ends the line";
    EXPECT_EQ(platform.output_writes(), 1u);
    EXPECT_FALSE(platform.suspend_key_released());
}

// With a character device the prompt must be visible before the read waits, so each read first
// sends what is pending.
TEST(Prompts, AreSentBeforeAReadFromACharacterDevice) {
    MemoryPlatform platform("45\n7\n", {.character_device = true});
    Console con(platform);
    double v = 0;
    con.WRITE_PROMPT(prompt);
    EXPECT_EQ(con.READ_REAL(v), 0);
    EXPECT_EQ(platform.output(), prompt);
    EXPECT_TRUE(platform.suspend_key_released());
    con.WRITE_PROMPT(second_prompt);
    EXPECT_EQ(con.READ_REAL(v), 0);
    con.WRITE_RECORD();
    // After a read from the device the line no longer counts as open, so the empty record is a
    // full one with its leading blank, unlike the case of a file.
    EXPECT_EQ(platform.output(), prompt + second_prompt + " \r\n");
    // One write for each of the two prompts and one for the record.
    EXPECT_EQ(platform.output_writes(), 3u);
    EXPECT_EQ(platform.device_tests(), 1u) << "standard input is tested once, at the first read";
}

TEST(StopRun, SendsTheOpenLineThenTheMessage) {
    MemoryPlatform platform("");
    Console con(platform);
    // Leaves a line open, so that STOP_RUN has something pending to send first.
    con.WRITE_PROMPT(prompt);
    try {
        con.STOP_RUN(" Trop au Nord ");
        FAIL() << "STOP_RUN returned";
    } catch (const RunEnded& end) {
        EXPECT_EQ(end.status, 0);
    }
    // The prompt goes out as it stands, with no line end added; the message goes to standard error
    // with its own.
    EXPECT_EQ(platform.output(), prompt);
    EXPECT_EQ(platform.error(), " Trop au Nord \r\n");
}

TEST(StopRun, AFailingStandardOutputEndsTheRunWithADiagnostic) {
    // The first record, a blank, four letters and CR LF, takes 7 of the 10 bytes. The second needs
    // 24 and finds 3.
    MemoryPlatform platform("", {.output_room = 10});
    Console con(platform);
    con.WRITE_RECORD({"fits"});
    try {
        con.WRITE_RECORD({"does not fit any more"});
        FAIL() << "the run went on";
    } catch (const RunEnded& end) {
        EXPECT_EQ(end.status, console::exit_status::output_failed);
    }
    // Nothing of the second record is kept, not even the three bytes that had room.
    EXPECT_EQ(platform.output(), " fits\r\n");
    EXPECT_EQ(platform.error(), " Ecriture impossible sur la sortie standard \r\n");
}

TEST(PutIntField, WritesDigitsOrAsterisksAndNothingElse) {
    struct Case {
        int width;
        int min_digits;
        std::int32_t value;
        std::string field;
    };
    // Zeros fill up to min_digits, then blanks up to the width: 42 in 5 columns with 3 digits is
    // two blanks and 042. A value that does not fit turns the whole field into asterisks. The sign
    // needs a column too, so -1 fails in a field of 2 columns with 2 digits, and -1000 fails in 4.
    // The smallest 32-bit value is there because its magnitude does not fit the type.
    const std::vector<Case> cases = {
        {2, 2, 0, "00"},
        {2, 2, 7, "07"},
        {2, 2, 99, "99"},
        {2, 2, 100, "**"},
        {2, 2, -1, "**"},
        {2, 2, -5, "**"},
        {7, 7, 0, "0000000"},
        {7, 7, 9999999, "9999999"},
        {7, 7, 10000000, "*******"},
        {7, 7, -1, "*******"},
        {5, 3, 42, "  042"},
        {5, 3, -42, " -042"},
        {4, 1, -999, "-999"},
        {4, 1, -1000, "****"},
        {11, 1, std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {2, 2, std::numeric_limits<std::int32_t>::min(), "**"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.min_digits) + " " + std::to_string(c.value));
        // One extra character on each side of the field shows a write beyond either end.
        std::string target(static_cast<std::size_t>(c.width) + 2, '?');
        target.front() = '<';
        target.back() = '>';
        // Positions count from 1, so 2 is the character just after the opening mark, index 1 in
        // the check below.
        kestrin::grid::PUT_INT_FIELD(target, 2, c.width, c.min_digits, c.value);
        EXPECT_EQ(target.substr(1, c.field.size()), c.field);
        EXPECT_EQ(target.front(), '<') << "the neighbours stay as they were";
        EXPECT_EQ(target.back(), '>') << "the neighbours stay as they were";
    }
}

}  // namespace
