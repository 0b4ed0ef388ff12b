// Standard streams that fail, stall or go away: the reader on a failing
// input, and the built program on slow input and on a reader of its output
// that leaves in the middle of a run.

#include "console/memory_platform.hpp"
#include "console/reader.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using console::MemoryPlatform;
using console::Reader;
namespace status = console::status;

// A read that fails where the input would have ended, at each point of a
// pair: the pair gives 39 (not 59, whatever the character code of 39 may
// suggest), holding the first number as it does when the input ends there.
TEST(FailingInput, InsideAPairIsStatus39) {
    struct Case {
        const char* input;
        double first;
    };
    const std::vector<Case> cases = {
        {"(4\n", 4.0},    {"(4,", 4.0},         {"(4,\n", 4.0},
        {"(4, 5", 4.0}, {"(4 ,\n 5\n", 4.0}, {"(-inf ,", -std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        MemoryPlatform failing(c.input, {.fail_reads = true});
        auto reader = std::make_unique<Reader>(failing);
        double value = -1.0;
        EXPECT_EQ(reader->read_real(value, false), status::read_failed);
        EXPECT_EQ(value, c.first);

        MemoryPlatform ending(c.input);
        auto other = std::make_unique<Reader>(ending);
        value = -1.0;
        EXPECT_EQ(other->read_real(value, false), status::end_of_input);
        EXPECT_EQ(value, c.first);
    }
}

}  // namespace
