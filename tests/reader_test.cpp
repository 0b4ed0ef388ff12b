// The free-form reader: what each input gives, status and variable, read
// whole and read a byte at a time.

#include "console/reader.hpp"
#include "support/memory_platform.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using console::Reader;
using testing_support::MemoryPlatform;
namespace status = console::status;

// Feeds texts to the reader through an in-memory platform and checks both the returned status and
// what became of the variable. A table of single inputs is run twice, once with unlimited reads
// and once with one byte per read, each time on a fresh reader. Further tests keep one reader and
// one variable over several calls, to show which part of the input a call uses up and how a
// failing read differs from the end of input. The variable starts from a known number, so a call
// that leaves it alone can be told from one that stores something.
constexpr double before = 123.25;  // the variable's value before each read
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// The status is checked in every case; this selects only the check on the variable. With any,
// whatever the variable holds after the call is accepted.
enum class Expect { value, unchanged, any };

struct Case {
    std::string input;
    Expect expect;
    // Compared only under Expect::value; the helpers put 0 here for the other two.
    double value;
    std::int32_t status;
    // Passed both to the platform and to read_real, so the two agree on the kind of input. It
    // decides whether control-Z at the start of a line ends the input.
    bool device = false;  // standard input a character device
};

Case value(std::string input, double v) { return {std::move(input), Expect::value, v, status::ok}; }
Case unchanged(std::string input, std::int32_t s) { return {std::move(input), Expect::unchanged, 0, s}; }
// For calls that store a value and still report a problem: "1e309" stores infinity with no_double,
// and "(45)" stores 45 with malformed.
Case gives(std::string input, double v, std::int32_t s) { return {std::move(input), Expect::value, v, s}; }
// For inputs where only the status is fixed, such as "infinit", and the variable may or may not
// have been written.
Case refused(std::string input, std::int32_t s) { return {std::move(input), Expect::any, 0, s}; }

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

// The status alone does not tell whether the variable was written. In a pair the first number is
// stored before the rest is examined, so "(45, abc)" leaves 45 although it is malformed, while
// "((45, 5)" fails earlier and stores nothing. A null value is a success that stores nothing: in
// "3* 45" the blank after the star ends the item, so 45 is not taken. In new rows, a hex escape
// must not be followed directly by a hex digit, which C++ would read as part of it.
const std::vector<Case> cases = {
    // plain numbers
    value("45\n", 45),
    value("  -12.5 \t\n", -12.5),
    value("45,5\n", 45),
    value("45 5\n", 45),
    value("45.\n", 45),
    value(".5\n", 0.5),
    value("+.5\n", 0.5),
    value("-0\n", -0.0),
    value("45\r\n", 45),
    value("45", 45),
    value("\r45\n", 45),  // a CR inside a line is skipped as a blank
    // exponents: letters E, D, Q, a bare sign, a letter without digits
    value("4.5E1\n", 45),
    value("4.5e+1\n", 45),
    value("4.5D1\n", 45),
    value("4.5d1\n", 45),
    value("4.5Q1\n", 45),
    value("4.5q1\n", 45),
    value("450E-1\n", 45),
    value("4.5+1\n", 45),
    value("45-1\n", 4.5),
    value("5.-3\n", 0.005),
    value("5E\n", 5),
    // blank and empty lines before the value
    value("\n   \n\t\n45\n", 45),
    // null values and the slash
    unchanged(",\n", status::ok),
    unchanged(",45\n", status::ok),
    unchanged("/\n", status::ok),
    unchanged("  / 45\n", status::ok),
    // repeat counts
    value("3*45\n", 45),
    value("3*3*7\n", 7),
    value("0*45\n", 45),
    unchanged("3*\n", status::ok),
    unchanged("3* 45\n", status::ok),
    unchanged("3*,45\n", status::ok),
    unchanged("3*/\n", status::ok),
    value("3*(45, 5)\n", 45),
    unchanged("3*)\n", status::malformed),
    unchanged("3.5*45\n", status::no_double),
    unchanged("1e2*45\n", status::no_double),
    unchanged("+3*45\n", status::no_double),
    // words
    value("inf\n", inf),
    value("-Infinity\n", -inf),
    value("+INF\n", inf),
    value("NAN\n", nan_value),
    value("-nan\n", nan_value),
    refused("INFINI\n", status::no_double),
    refused("infinit\n", status::no_double),
    refused("in\n", status::no_double),
    refused("NaNx\n", status::no_double),
    refused("inf*\n", status::no_double),
    unchanged("1n\n", status::malformed),
    unchanged("5i\n", status::malformed),
    // underflow and overflow
    value("1e-400\n", 0.0),
    value("-1e-400\n", -0.0),
    value("4.9406564584124654e-324\n", std::numeric_limits<double>::denorm_min()),
    value("2.4703282292062328e-324\n", std::numeric_limits<double>::denorm_min()),
    value("2.4703282292062327e-324\n", 0.0),
    value("1.7976931348623158e308\n", std::numeric_limits<double>::max()),
    gives("1.7976931348623159e308\n", inf, status::no_double),
    gives("1e309\n", inf, status::no_double),
    gives("-1e999\n", -inf, status::no_double),
    gives("1e99999999999999999999999999\n", inf, status::no_double),
    value("1e-99999999999999999999999999\n", 0.0),
    value("0e99999999999999999999999999\n", 0.0),
    // long tokens: correctly rounded whatever their length
    value("9007199254740993\n", 9007199254740992.0),  // halfway: to even
    value("9007199254740993." + repeated('0', 900) + "1\n", 9007199254740994.0),
    value("9007199254740995\n", 9007199254740996.0),
    value("0." + repeated('0', 3000) + "1e3001\n", 1.0),
    value("1" + repeated('0', 5000) + "e-5000\n", 1.0),
    value(repeated('0', 4000) + "45\n", 45),
    gives(repeated('9', 400) + "\n", inf, status::no_double),
    // pairs
    value("(45, 5)\n", 45),
    value("( 45 ,5 )\n", 45),
    value("(\n45\n,\n\n5\n)\n", 45),
    value("(inf, 5)\n", inf),
    value("(45, 5.5e1)trailing\n", 45),
    gives("(45)\n", 45, status::malformed),
    gives("(45 5)\n", 45, status::malformed),
    gives("(45,)\n", 45, status::malformed),
    gives("(45, abc)\n", 45, status::malformed),
    gives("(45, 5\n", 45, status::end_of_input),
    unchanged("((45, 5)\n", status::malformed),
    unchanged("(\n", status::end_of_input),
    unchanged(")\n", status::malformed),
    // malformed tokens
    unchanged("45abc\n", status::malformed),
    unchanged("abc\n", status::malformed),
    unchanged("4.5.1\n", status::malformed),
    unchanged("--5\n", status::malformed),
    unchanged("5-\n", status::malformed),
    unchanged("5E+\n", status::malformed),
    unchanged(".\n", status::malformed),
    unchanged("+\n", status::malformed),
    unchanged("*\n", status::malformed),
    unchanged("E5\n", status::malformed),
    unchanged("1e5e2\n", status::malformed),
    unchanged("4\r5\n", status::malformed),
    unchanged("4\x80\n", status::malformed),
    // well-formed but no double
    refused("15e2.5\n", status::no_double),
    refused("1e5-3\n", status::no_double),
    refused("1+5e3\n", status::no_double),
    refused(".-3\n", status::no_double),
    // logical values and quoted texts
    unchanged("T\n", status::no_double),
    unchanged("F\n", status::no_double),
    unchanged("fini\n", status::no_double),
    unchanged(".TRUE.\n", status::no_double),
    unchanged(".f\n", status::no_double),
    unchanged("'45'\n", status::no_double),
    unchanged("'it''s'\n", status::no_double),
    unchanged("\"a'b\"\n", status::no_double),
    unchanged("'ab\ncd\nef'\n", status::no_double),
    unchanged("'45\n", status::malformed),
    unchanged("'45", status::malformed),
    // end of input
    unchanged("", status::end_of_input),
    unchanged("\n \n\t\n", status::end_of_input),
    // control-Z: the end of input at a console, a character like another in a file
    unchanged("\x1a\n", status::malformed),
    {"\x1a\n45\n", Expect::unchanged, 0, status::end_of_input, true},
    {"\n\x1a\n", Expect::unchanged, 0, status::end_of_input, true},
    {" \x1a\n", Expect::unchanged, 0, status::malformed, true},
    {"4\x1a\n", Expect::unchanged, 0, status::malformed, true},
    {"45\n", Expect::value, 45, status::ok, true},
};

// Makes an input fit for a failure message: at most 60 bytes are kept, since some rows run to
// thousands, and bytes outside printable ASCII become hex escapes.
std::string shown(const std::string& input) {
    std::string s = input.size() > 60 ? input.substr(0, 60) + "..." : input;
    std::string out;
    // The unsigned type matters: where char is signed, byte 0x80 would be negative and the shift
    // below would give a negative index.
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            // The high four bits pick the first digit and the low four the second: byte 26 is 1 *
            // 16 + 10 and comes out as \x1a.
            out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        }
    }
    return out;
}

// Runs one row on a new platform and reader. The chunk caps how many bytes a single read may
// deliver; it must not affect the result, so both tests expect the same outcome from the same row.
void check(const Case& c, std::size_t chunk) {
    SCOPED_TRACE("input \"" + shown(c.input) + "\", reads of " + std::to_string(chunk) + " bytes at most");
    MemoryPlatform platform(c.input, {.character_device = c.device, .chunk = chunk});
    Reader reader(platform);
    double v = before;
    EXPECT_EQ(reader.read_real(v, c.device), c.status);
    switch (c.expect) {
    case Expect::unchanged:
        // Comparing bits shows that nothing was stored, not even a number that merely compares
        // equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(before)) << v;
        break;
    case Expect::value:
        // A NaN has many bit patterns, and "-nan" is expected to give just some NaN, so neither
        // sign nor payload is compared.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(v)) << v;
        } else {
            // Bit for bit: the sign of a zero counts.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.value)) << v;
        }
        break;
    case Expect::any:
        break;
    }
}

TEST(Reader, EachFormGivesItsValueAndStatus) {
    // The largest size sets no practical cap, so the platform may hand over as much as the reader
    // asks for.
    for (const Case& c : cases) check(c, std::numeric_limits<std::size_t>::max());
}

// Reads that split the input anywhere, CR from LF included, change nothing.
TEST(Reader, ByteByByteReadsGiveTheSame) {
    // One byte per read puts a break inside every longer token: "45\r\n" arrives in four reads, so
    // the reader has to keep its state between them.
    for (const Case& c : cases) check(c, 1);
}

// What one call leaves of the input is what the next one starts from.
struct Sequence {
    // Shown in the trace of a failing check, to tell the sequences apart.
    const char* name;
    std::string input;
    // The variable is not reset between calls, so a pair such as {-1, 7} means that the end was
    // reached and the 7 from the call before is still there.
    std::vector<std::pair<std::int32_t, double>> reads;  // status and value after each call
};

// A call drops what is left of the line on which it stops, which need not be the line it began on.
// In "(4\n5,5)\n7\n" the first call stores 4, finds 5 where the comma should be and ends with 59
// on the second line; the rest of that line goes, and the next call reads 7. The statuses are
// written as numbers: 0 is ok, -1 end_of_input, 59 malformed and 64 no_double.
TEST(Reader, EachCallStartsOnAFreshLine) {
    const std::vector<Sequence> sequences = {
        {"garbage after a value is dropped", "45 junk\n7\n", {{0, 45}, {0, 7}, {-1, 7}}},
        {"a refused line is dropped whole", "45abc 3\n7\n", {{59, before}, {0, 7}}},
        {"a null value uses its line", ",\n9\n", {{0, before}, {0, 9}}},
        {"a refused first character uses its line", ")\n9\n", {{59, before}, {0, 9}}},
        {"a quoted text consumes lines up to its closing mark", "'abc\nline 2\nend' 5\n12\n", {{64, before}, {0, 12}}},
        {"a pair goes on across lines, the next call after it", "(1,\n2) 3\n4\n", {{0, 1}, {0, 4}}},
        // A pair that goes wrong on a later line ends its call on that line.
        {"a pair's missing comma on the next line", "(4\n5,5)\n7\n", {{59, 4}, {0, 7}, {-1, 7}}},
        {"a pair's missing second number on the next line", "(45,\n)\n7\n", {{59, 45}, {0, 7}}},
        {"a pair's null second number on the next line", "(45,\n,\n7\n", {{59, 45}, {0, 7}}},
        {"a pair's missing parenthesis on the next line", "(45,5\n6)\n7\n", {{59, 45}, {0, 7}}},
        {"a new pair where a pair's parenthesis should be", "(45,5\n(\n7\n", {{59, 45}, {0, 7}, {-1, 7}}},
        {"a pair gone wrong on its own line", "(45,5 x\n7\n", {{59, 45}, {0, 7}}},
        {"the last line needs no line feed", "45\n7", {{0, 45}, {0, 7}, {-1, 7}}},
        {"end of input stays the end", "", {{-1, before}, {-1, before}}},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        MemoryPlatform platform(s.input);
        // One reader serves the whole sequence, since its position in the input is what is being
        // tested.
        Reader reader(platform);
        double v = before;
        for (const auto& [expected_status, expected_value] : s.reads) {
            EXPECT_EQ(reader.read_real(v, false), expected_status);
            // Plain equality is enough here, as no sequence expects a NaN or a zero.
            EXPECT_EQ(v, expected_value);
        }
    }
}

// The platform hands over its text and then fails where the input would otherwise end. The
// complete first line still gives 45. The 7 has no line feed, and unlike at a true end of input,
// where "45\n7" gives 7, it is not stored.
TEST(Reader, AFailingReadIsStatus39) {
    MemoryPlatform platform("45\n7", {.fail_reads = true});
    Reader reader(platform);
    double v = before;
    EXPECT_EQ(reader.read_real(v, false), status::ok);
    EXPECT_EQ(v, 45);
    // The token at the failure may be cut short: it gives no value.
    EXPECT_EQ(reader.read_real(v, false), status::read_failed);
    EXPECT_EQ(v, 45);
    // The failure persists: a further call reports it again and does not turn it into the end of
    // input.
    EXPECT_EQ(reader.read_real(v, false), status::read_failed);

    // With no text at all, the very first call must report the failed read, not end_of_input as an
    // empty input would.
    MemoryPlatform nothing("", {.fail_reads = true});
    Reader other(nothing);
    EXPECT_EQ(other.read_real(v, false), status::read_failed);
}

}  // namespace
