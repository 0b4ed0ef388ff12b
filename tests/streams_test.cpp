// Standard streams that fail, stall or go away: the reader on a failing
// input, and the built program on slow input and on a reader of its output
// that leaves in the middle of a run.

#include "console/reader.hpp"
#include "support/memory_platform.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using console::Reader;
using testing_support::MemoryPlatform;
namespace status = console::status;
using namespace std::chrono_literals;
using testing_support::run_kestrin;

const std::string fini = " Fini \r\n";
const std::string output_failed = " Ecriture impossible sur la sortie standard \r\n";

// A read that fails where the input would have ended gives 39 (not 59,
// whatever the character code of 39 may suggest) and leaves the variable as
// it was, as every 39 does: at each point of a pair, and wherever the byte
// after the last one would have decided the result. Where the input ends
// instead, the last byte decides: a pair gives -1 holding its first number,
// or 59 when its second piece, now whole, is no number.
TEST(FailingInput, WhereTheInputWouldEndIsStatus39) {
    constexpr double start = -1.0;
    struct Case {
        const char* input;
        std::int32_t ended;  // the status when the input ends there
        double ended_value;  // and the variable then
    };
    const std::vector<Case> cases = {
        {"(4\n", status::end_of_input, 4.0},
        {"(4,", status::end_of_input, 4.0},
        {"(4,\n", status::end_of_input, 4.0},
        {"(4, 5", status::end_of_input, 4.0},
        {"(4 ,\n 5\n", status::end_of_input, 4.0},
        {"(-inf ,", status::end_of_input, -std::numeric_limits<double>::infinity()},
        // a second piece that could still have become a number
        {"(4, in", status::malformed, 4.0},
        {"(4, +", status::malformed, 4.0},
        {"(4, 5e+", status::malformed, 4.0},
        // a closing mark that may be doubled, a CR that may come before a
        // line feed, a repeat count whose value may follow
        {"'abc'", status::no_double, start},
        {"45\r", status::malformed, start},
        {"$\r", status::malformed, start},
        {"3*", status::ok, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        MemoryPlatform failing(c.input, {.fail_reads = true});
        auto reader = std::make_unique<Reader>(failing);
        double value = start;
        EXPECT_EQ(reader->read_real(value, false), status::read_failed);
        EXPECT_EQ(value, start);

        MemoryPlatform ending(c.input);
        auto other = std::make_unique<Reader>(ending);
        EXPECT_EQ(other->read_real(value, false), c.ended);
        EXPECT_EQ(value, c.ended_value);
    }
}

// Standard input in non-blocking mode, its data not there yet when the
// program first reads (or arriving in the middle of a number, or between
// the two values): the program waits for it and reads as from any pipe, and
// it waits without spinning.
TEST(SlowInput, NonBlockingInputIsWaitedFor) {
    const std::string input = "45\n7\n";
    const auto plain = run_kestrin(input);
    ASSERT_EQ(plain.err, fini);
    // Long enough that the processor time of a start, which varies by up to
    // a tenth of a second (under Wine), cannot pass for a spin.
    constexpr auto delay = 600ms;
    for (const std::size_t delay_after : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE("delayed after " + std::to_string(delay_after) + " bytes");
        const auto run =
            run_kestrin(input, {.nonblocking_input = true, .input_delay = delay, .delay_after = delay_after});
        EXPECT_FALSE(run.timed_out);
        EXPECT_TRUE(run.exited) << "signal " << run.signal;
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, plain.out);
        EXPECT_EQ(run.err, fini);
        // A loop that retried the read at once would burn the whole delay.
        EXPECT_LT(run.cpu_time, plain.cpu_time + delay / 3);
    }
}

// The reader of standard output leaves in the middle of a long run: the
// program notices at its next line, says so on standard error and exits
// with status 1, rather than being killed by SIGPIPE or going on.
TEST(ReaderGone, InTheMiddleOfALongRun) {
    auto positions = [](int count) {
        std::string input;
        for (int i = 0; i < count; ++i) input += "45\n7\n";
        return input;
    };
    const auto few = run_kestrin(positions(20));
    constexpr std::size_t taken = 5000;
    ASSERT_GT(few.out.size(), taken);

    const auto run = run_kestrin(positions(20000), {.output_taken = taken});
    EXPECT_FALSE(run.timed_out);
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, output_failed);
    EXPECT_EQ(run.out, few.out.substr(0, taken));
}

}  // namespace
