// kestrin-conv's fast path against its general reader: on lines of every
// form, generated from a fixed seed and then mutated byte by byte, every
// line the fast path takes must give the general reader's Reading, bit for
// bit, and read_line must give it on every line.
#include "coords/fast_path.hpp"
#include "kestrin/line_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

using kestrin::coords::Reading;

// Joins the parts from left to right; the comma fold fixes that order. Each part must convert to
// std::string_view, so literals and strings work but a lone char does not.
template <typename... Parts>
std::string cat(const Parts&... parts) {
    std::string s;
    (s.append(std::string_view(parts)), ...);
    return s;
}

// Lines from a fixed seed. Only the engine's raw output is used, whose
// sequence the standard fixes: the same lines with every library.
class Lines {
public:
    // Builds one line in three steps: optional blanks around a body, the body itself, then the
    // mutations. Half of the bodies (0 to 4 out of 10) are a plain pair of numbers; each other
    // form gets one in ten.
    std::string line() {
        std::string s;
        if (below(4) == 0) s += blanks();
        switch (below(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:  // the common line, in all its spellings
            s += cat(number(), separator(), number());
            break;
        case 5:
            s += mgrs();
            break;
        case 6:
            s += utm();
            break;
        case 7:
            s += cat(lettered(true), separator(), lettered(false));
            break;
        case 8:
            // A position followed by a reference, like a row this program has already written,
            // sometimes with its k and distorsion fields behind it.
            s += cat(number(), separator(), number(), separator(), below(2) ? utm() : mgrs());
            if (below(2)) s += cat(" k=", number(), " distorsion=", number());
            break;
        default:
            s += cat(dms(), separator(), dms());
            break;
        }
        if (below(4) == 0) s += blanks();
        // Mutations: a byte replaced, inserted or taken out.
        for (unsigned m = below(3) == 0 ? 1 + below(3) : 0; m > 0 && !s.empty(); --m) {
            // The loop stops on an empty string because below(0) would be a remainder by zero. One
            // line in three gets 1 to 3 mutations; since at is less than the size, an inserted
            // byte lands before an existing one and not after the last.
            const std::size_t at = below(s.size());
            switch (below(3)) {
            case 0:
                s[at] = any_byte();
                break;
            case 1:
                s.insert(at, 1, any_byte());
                break;
            default:
                s.erase(at, 1);
                break;
            }
        }
        return s;
    }

private:
    std::mt19937_64 engine_{20261220};  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same lines every run

    // Gives 0 to n - 1, so n must not be zero. A plain remainder replaces
    // std::uniform_int_distribution, whose results the standard leaves to each library.
    unsigned below(std::size_t n) { return static_cast<unsigned>(engine_() % n); }
    // Leading zeros are allowed, and n = 0 gives an empty string, which the callers use to make
    // numbers with a part left out.
    std::string digits(unsigned n) {
        std::string s;
        for (unsigned i = 0; i < n; ++i) s += static_cast<char>('0' + below(10));
        return s;
    }
    // Each entry is equally likely, so repeating one gives it more weight: with "", "", "", "-",
    // "+" three numbers in five have no sign. The list must not be empty.
    std::string pick(std::initializer_list<std::string_view> choices) {
        return std::string(choices.begin()[below(choices.size())]);
    }
    std::string blanks() { return pick({" ", "  ", "\t", " \t"}); }
    // The empty choice runs two numbers together, and the doubled ones leave an empty field
    // between them.
    std::string separator() { return pick({" ", "  ", "\t", ",", ", ", " , ", ";", " ; ", "", " ,", ",,", ";,"}); }
    std::string number() {
        std::string s = pick({"", "", "", "-", "+"});
        // Mostly short, sometimes past the exact division's 15 digits.
        const unsigned whole = below(8) == 0 ? below(20) : 1 + below(3);
        // whole can be 0, which leaves forms such as ".5", a bare sign or nothing at all.
        s += digits(whole);
        if (below(5) != 0) {
            s += pick({".", ".", ".", ","});
            s += digits(below(8) == 0 ? below(25) : below(10));
        }
        // The exponent may have no digits, as in "12e-", a form that looks like a number only at
        // its start.
        if (below(20) == 0) s += cat(pick({"e", "E", "e-", "e+"}), digits(below(4)));
        // A second decimal part, as in "1.2.5", checks where each reader ends a number.
        if (below(30) == 0) s += pick({".", ".5", ",5"});
        return s;
    }
    std::string dms() {
        std::string s = cat(pick({"", "-"}), digits(1 + below(3)));
        switch (below(3)) {
        case 0:
            s += cat(":", digits(1 + below(2)));
            if (below(2)) s += cat(":", digits(1 + below(2)));
            break;
        case 1:
            // The degree sign comes as UTF-8 and also as the lone byte B0, its Latin-1 form, which
            // is not valid UTF-8. The minute and second marks come as ASCII or as UTF-8 primes.
            s += cat(pick({"d", "\xC2\xB0", "\xB0"}), digits(1 + below(2)), pick({"m", "'", "\xE2\x80\xB2"}),
                     digits(1 + below(2)), pick({"s", "\"", "''", "\xE2\x80\xB3"}));
            break;
        default:
            s += cat("d", digits(1 + below(2)), "m");
            break;
        }
        // The fraction follows whatever came last, so it can extend the digits, as in "45:49.5",
        // or stand after a unit mark, as in "45d49m.5".
        if (below(3) == 0) s += cat(pick({".", ","}), digits(1 + below(3)));
        return s;
    }
    std::string lettered(bool latitude) {
        const std::string letter = latitude ? pick({"N", "S", "n", "s"}) : pick({"E", "W", "O", "e", "w", "o"});
        const std::string value = below(3) == 0 ? dms() : number();
        return below(2) ? cat(letter, pick({"", " "}), value) : cat(value, pick({"", " "}), letter);
    }
    std::string mgrs() {
        std::string s;
        if (below(6) == 0) {
            s += pick({"A", "B", "Y", "Z", "z"});
        } else {
            s += cat(std::to_string(below(62)), pick({"C", "T", "N", "X", "S", "t", "I"}));
        }
        s += cat(pick({"", " "}), pick({"LR", "AH", "BH", "lr", "ZZ", "NE", "UD"}));
        const unsigned precision = below(6);
        if (below(2)) {
            s += cat(pick({"", " "}), digits(2 * precision));
        } else {
            // One time in eight the second group is a digit longer than the first, so the two
            // halves no longer have the same precision.
            s += cat(" ", digits(precision), " ", digits(precision + (below(8) == 0 ? 1 : 0)));
        }
        return s;
    }
    std::string utm() {
        if (below(5) == 0) {
            return cat(pick({"Z", "A", "n", "sud"}), " ", digits(7), pick({" ", ","}), digits(7));
        }
        return cat(std::to_string(below(62)), pick({"T", " T", "n", " s", " nord", " SUD", "X"}), " ",
                   digits(6 + below(2)), pick({" ", ",", ";"}), below(10) == 0 ? std::string("*******") : digits(7),
                   pick({"", ".5", ",25"}));
    }
    char any_byte() {
        constexpr std::string_view bytes = "0123456789.,;:+-eENSdms'\"*= \tTLR\xC2\xB0\xE2\x80\xB2\xFF";
        // NUL is drawn apart because bytes, built from a literal, ends before its terminator. The
        // multi-byte signs in that list are drawn one byte at a time, so mutations also make
        // broken UTF-8.
        if (below(50) == 0) return '\0';
        return bytes[below(bytes.size())];
    }
};

TEST(ConvFastPath, ReadsEveryLineAsTheGeneralReader) {
    Lines lines;
    // Each reader keeps its own context: a header changes it for later lines, and a shared one
    // would let one reader's state hide the other's error.
    kestrin::coords::ReadContext fast_context;
    kestrin::coords::ReadContext general_context;
    int taken = 0;
    int mismatches = 0;
    constexpr int count = 400000;
    for (int i = 0; i < count; ++i) {
        std::string line = lines.line();
        // Now and then a header, which sets the extras of the rows after it.
        if (i % 997 == 0) line = i % 2 ? "latitude,longitude,k,distorsion_mm_km" : "latitude;longitude";
        const Reading general = kestrin::coords::read_line_general(line, general_context);
        const Reading whole = kestrin::coords::read_line(line, fast_context);
        Reading fast;
        const bool took = kestrin::coords::read_fast(line, fast);
        taken += took ? 1 : 0;
        // fast counts only when the fast path took the line; a refusal is no mismatch, since
        // read_line must still give the right Reading. The extras are compared after every line,
        // so a header understood differently shows at once and not only on a later row.
        const bool same = kestrin::coords::identical(whole, general) &&
                          (!took || kestrin::coords::identical(fast, general)) &&
                          fast_context.csv_extras == general_context.csv_extras;
        if (!same) {
            ADD_FAILURE() << "[" << line << "]: " << (took ? "the fast path" : "read_line") << " reads it as "
                          << kestrin::reason_name((took ? fast : whole).reason) << "/"
                          << (took ? fast : whole).position.latitude << ", the general reader as "
                          << kestrin::reason_name(general.reason) << "/" << general.position.latitude;
            // Twenty failures are enough to find a cause; going on could print up to 400000 of
            // them.
            if (++mismatches == 20) return;
        }
    }
    // The lines reach the fast path and, more often, the general reader.
    EXPECT_GT(taken, count / 10);
    // With 400000 lines, taken must lie strictly between 40000 and 200000. Without the lower
    // bound, a fast path that refused everything would pass, as its own Readings would never be
    // compared.
    EXPECT_LT(taken, count / 2);
}

}  // namespace
