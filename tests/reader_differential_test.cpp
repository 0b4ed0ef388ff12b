// The reader's numbers against the C library's strtod, bit for bit, on
// generated decimal texts: short and long ones, exact halfway points between
// neighbouring doubles and texts just off them, subnormals, huge and tiny
// exponents, leading and trailing zeros, and the reader's own exponent forms
// (D and Q letters, a bare sign, a letter without digits), which strtod
// reads once they are rewritten with an 'e'.

#include "console/reader.hpp"
#include "support/memory_platform.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace status = console::status;

// One number: the text the reader is given and the same number written for
// strtod.
struct Sample {
    std::string text;
    std::string c_text;
};

// A decimal value: digits × 10^exponent, the digits without a sign.
struct Decimal {
    std::string digits;
    long exponent;
};

// The exact decimal of m × 2^q, by long multiplication in base 10^9.
Decimal exact_decimal(std::uint64_t m, int q) {
    constexpr std::uint64_t base = 1'000'000'000;
    std::vector<std::uint64_t> limbs;  // least significant first
    for (; m != 0; m /= base) limbs.push_back(m % base);
    auto multiply = [&](std::uint64_t factor) {
        std::uint64_t carry = 0;
        for (std::uint64_t& limb : limbs) {
            const std::uint64_t x = limb * factor + carry;
            limb = x % base;
            carry = x / base;
        }
        for (; carry != 0; carry /= base) limbs.push_back(carry % base);
    };
    // m × 2^q is m × 2^q for q >= 0, and m × 5^-q × 10^q for q < 0.
    const std::uint64_t factor = q >= 0 ? 2 : 5;
    for (int left = q >= 0 ? q : -q; left > 0; --left) multiply(factor);

    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        digits.append(9 - part.size(), '0').append(part);
    }
    return {digits, q >= 0 ? 0 : q};
}

// `d` as digits and exponent: d = mantissa × 2^q.
void decompose(double d, std::uint64_t& mantissa, int& q) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0) {
        q = -1074;
    } else {
        mantissa |= std::uint64_t{1} << 52;
        q = field - 1075;
    }
}

// The exact point halfway between positive finite `d` and the next double
// up (2^1024 after the largest).
Decimal halfway_above(double d) {
    std::uint64_t mantissa;
    int q;
    decompose(d, mantissa, q);
    return exact_decimal(2 * mantissa + 1, q - 1);
}

class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    std::uint64_t below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random_); }
    long between(long low, long high) { return std::uniform_int_distribution<long>(low, high)(random_); }
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

    std::string digits(std::size_t n) {
        std::string s(n, '0');
        for (char& c : s) c = static_cast<char>('0' + below(10));
        return s;
    }

    std::string sign() {
        switch (below(4)) {
        case 0:
            return "-";
        case 1:
            return "+";
        default:
            return "";
        }
    }

    // A positive finite double, its bits at random; subnormals and the
    // largest binades are drawn more often than their share.
    double any_double() {
        std::uint64_t field = below(2047);
        if (chance(15)) field = 0;
        if (chance(5)) field = 2046;
        const std::uint64_t bits = (field << 52) | (random_() & ((std::uint64_t{1} << 52) - 1));
        const double d = std::bit_cast<double>(bits);
        return d == 0.0 ? std::numeric_limits<double>::denorm_min() : d;
    }

    // A decimal written with a period somewhere, or as a plain integer, or
    // with leading or trailing zeros.
    std::string mantissa(const Decimal& value, long& exponent) {
        std::string text = value.digits;
        exponent = value.exponent;
        if (chance(20)) text.insert(0, std::string(below(40), '0'));
        if (chance(20)) {
            const std::size_t zeros = below(40);
            text.append(zeros, '0');
            exponent -= static_cast<long>(zeros);
        }
        if (chance(70)) {
            // The period moves the value; the exponent moves it back.
            const std::size_t at = below(text.size() + 1);
            exponent += static_cast<long>(text.size() - at);
            text.insert(at, 1, '.');
        }
        return text;
    }

    // The reader's text and strtod's for sign, mantissa and exponent, with
    // one of the reader's ways of writing the exponent.
    Sample write(const std::string& sign, const std::string& mantissa, long exponent) {
        const std::string c_text = sign + mantissa + "e" + std::to_string(exponent);
        const std::string letters = "eEdDqQ";
        std::string text = sign + mantissa;
        if (exponent == 0 && chance(30)) {
            if (chance(50)) text += letters[below(letters.size())];  // a letter without digits is 0
        } else if (chance(20)) {
            text += exponent < 0 ? '-' : '+';  // 4.5+1
            text += std::to_string(std::labs(exponent));
        } else {
            text += letters[below(letters.size())];
            if (exponent >= 0 && chance(50)) text += '+';
            text += std::to_string(exponent);
        }
        return {text, c_text};
    }

    Sample write(const Decimal& value) {
        long exponent;
        const std::string s = sign();
        const std::string m = mantissa(value, exponent);
        return write(s, m, exponent);
    }

private:
    std::mt19937_64 random_;
};

struct Result {
    std::int32_t status;
    double value;
};

// Reads every sample through one reader, one sample per line.
std::vector<Result> read_all(const std::vector<Sample>& samples) {
    std::string input;
    for (const Sample& s : samples) input.append(s.text).append("\n");
    testing_support::MemoryPlatform platform(input);
    auto reader = std::make_unique<console::Reader>(platform);
    std::vector<Result> results;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double value = 0.0;
        const std::int32_t s = reader->read_real(value, false);
        results.push_back({s, value});
    }
    double value = 0.0;
    EXPECT_EQ(reader->read_real(value, false), status::end_of_input);
    return results;
}

void expect_as_strtod(const std::vector<Sample>& samples) {
    const std::vector<Result> results = read_all(samples);
    int failures = 0;
    for (std::size_t i = 0; i < samples.size() && failures < 10; ++i) {
        errno = 0;
        const double expected = std::strtod(samples[i].c_text.c_str(), nullptr);
        const bool overflow = errno == ERANGE && std::isinf(expected);
        const bool same = results[i].status == (overflow ? status::no_double : status::ok) &&
                          std::bit_cast<std::uint64_t>(results[i].value) == std::bit_cast<std::uint64_t>(expected);
        if (!same) {
            ++failures;
            ADD_FAILURE() << samples[i].text << "\n  status " << results[i].status << ", " << std::hexfloat
                          << results[i].value << " instead of " << expected << (overflow ? " (overflow)" : "");
        }
    }
}

TEST(ReaderAgainstStrtod, ShortNumbers) {
    Generator g(1);
    std::vector<Sample> samples;
    for (int i = 0; i < 20000; ++i) {
        const Decimal value{g.digits(1 + g.below(20)), g.between(-345, 330)};
        samples.push_back(g.write(value));
    }
    expect_as_strtod(samples);
}

TEST(ReaderAgainstStrtod, LongNumbers) {
    Generator g(2);
    std::vector<Sample> samples;
    for (int i = 0; i < 400; ++i) {
        const std::size_t length = i % 4 == 0 ? 1000 + g.below(3000) : 100 + g.below(900);
        const long exponent = g.between(-345, 310) - static_cast<long>(length);
        samples.push_back(g.write({g.digits(length), exponent}));
    }
    expect_as_strtod(samples);
}

// Halfway points are where a converter that keeps too few digits, or
// rounds twice, goes wrong: exactly halfway goes to the even neighbour, and
// a non-zero digit however far behind moves it up.
TEST(ReaderAgainstStrtod, HalfwayBetweenDoubles) {
    Generator g(3);
    std::vector<Sample> samples;
    for (int i = 0; i < 2000; ++i) {
        const Decimal half = halfway_above(g.any_double());
        samples.push_back(g.write(half));

        // Just above: zeros past the 800th significant digit, then a one.
        Decimal above = half;
        const std::size_t zeros = 800 + g.below(400) - std::min<std::size_t>(half.digits.size(), 800);
        above.digits.append(zeros, '0').append("1");
        above.exponent -= static_cast<long>(zeros + 1);
        samples.push_back(g.write(above));

        // Just below: the halfway point cut short.
        if (half.digits.size() > 18) {
            const std::size_t kept = 17 + g.below(half.digits.size() - 17);
            const Decimal below{half.digits.substr(0, kept),
                                half.exponent + static_cast<long>(half.digits.size() - kept)};
            samples.push_back(g.write(below));
        }
    }
    expect_as_strtod(samples);
}

TEST(ReaderAgainstStrtod, EdgesOfTheRange) {
    const double largest = std::numeric_limits<double>::max();
    const double smallest = std::numeric_limits<double>::denorm_min();
    const Decimal past_largest = halfway_above(largest);     // ties to 2^1024: overflow
    const Decimal below_smallest = exact_decimal(1, -1075);  // ties to zero
    const Decimal smallest_normal = halfway_above(std::numeric_limits<double>::min());
    const Decimal half_of_smallest = halfway_above(smallest);
    const std::string zeros(3000, '0');
    const std::vector<Sample> samples = {
        {past_largest.digits, past_largest.digits},
        {past_largest.digits.substr(0, 300) + "e" + std::to_string(past_largest.digits.size() - 300),
         past_largest.digits.substr(0, 300) + "e" + std::to_string(past_largest.digits.size() - 300)},
        {"-" + past_largest.digits + ".0000000000000000000000000000001",
         "-" + past_largest.digits + ".0000000000000000000000000000001"},
        {below_smallest.digits + "e" + std::to_string(below_smallest.exponent),
         below_smallest.digits + "e" + std::to_string(below_smallest.exponent)},
        {below_smallest.digits + zeros + "1e" + std::to_string(below_smallest.exponent - 3001),
         below_smallest.digits + zeros + "1e" + std::to_string(below_smallest.exponent - 3001)},
        {smallest_normal.digits + "D" + std::to_string(smallest_normal.exponent),
         smallest_normal.digits + "e" + std::to_string(smallest_normal.exponent)},
        {"1.7976931348623157e308", "1.7976931348623157e308"},
        {"1.7976931348623159e308", "1.7976931348623159e308"},
        {"4.9406564584124654q-324", "4.9406564584124654e-324"},
        {"2.4703282292062327e-324", "2.4703282292062327e-324"},
        {"2.4703282292062328e-324", "2.4703282292062328e-324"},
        {"1e400", "1e400"},
        {"-1e400", "-1e400"},
        {"1e-400", "1e-400"},
        {"-1e-400", "-1e-400"},
        {"1e99999999999999999999999999", "1e99999999999999999999999999"},
        {"1e-99999999999999999999999999", "1e-99999999999999999999999999"},
        {"-0e99999999999999999999999999", "-0e99999999999999999999999999"},
        {"0", "0"},
        {"-0", "-0"},
        {"+0.000", "+0.000"},
        {zeros + ".", zeros + "."},
        {zeros + "45", zeros + "45"},
        {"45." + zeros, "45." + zeros},
        {"." + zeros + "45e3002", "." + zeros + "45e3002"},
        {"1" + zeros + "-2999", "1" + zeros + "e-2999"},
        {"1" + zeros + "e-3400", "1" + zeros + "e-3400"},
        {"1" + zeros + "e-2692", "1" + zeros + "e-2692"},
        {"0." + zeros + "1e-9999999999", "0." + zeros + "1e-9999999999"},
        {"0." + zeros + "1e9999999999", "0." + zeros + "1e9999999999"},
        {"9007199254740993", "9007199254740993"},
        {"9007199254740993.00000000000000000000000000000000000001",
         "9007199254740993.00000000000000000000000000000000000001"},
        {"9007199254740995", "9007199254740995"},
        {"4.5+1", "4.5e+1"},
        {"45-1", "45e-1"},
        {"5E", "5"},
        {"5.d", "5."},
        {"-.5Q", "-.5"},
    };
    expect_as_strtod(samples);

    // Halfway between the two smallest subnormals goes to the even one, twice
    // the smallest. Checked against that value, not strtod: the Windows C
    // runtime's strtod gives the smallest normal double here.
    const std::vector<Result> tie =
        read_all({{"-" + half_of_smallest.digits + "e" + std::to_string(half_of_smallest.exponent), ""}});
    EXPECT_EQ(tie[0].status, status::ok);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(tie[0].value), std::bit_cast<std::uint64_t>(-2 * smallest));
}

}  // namespace
