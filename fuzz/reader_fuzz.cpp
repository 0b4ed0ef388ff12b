// READ_REAL's reader on arbitrary bytes.
//
// The first byte sets the run: bit 0 says whether standard input is a
// character device, the next six bits give the most bytes one read delivers
// (1 to 64). The other bytes are standard input. The reader is called until
// input ends, and every call must keep the promises that hold whatever the
// text:
//   - the status is one of the reader's statuses;
//   - the variable is written only as the free form allows: never by 39,
//     never by -1 or 59 outside a pair, never by a null value or a slash, only with an
//     infinity by 64 (overflow), and with strtod's double for a plain
//     decimal number;
//   - reading the bytes in one piece, in small pieces or byte by byte gives
//     the same statuses and the same bits;
//   - a failing read instead of the end of input changes nothing before
//     the call that meets it, and that call gives 39;
//   - every call that does not end the input takes at least one byte, so a
//     run ends.

#include "console/reader.hpp"
#include "support/memory_platform.hpp"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Stands in the variable before every call; the reader never makes this
// not-a-number itself, so any other bits after a call were written by it.
constexpr std::uint64_t untouched_bits = 0x7ffc'0000'dead'beefULL;

struct Call {
    std::int32_t status;
    std::uint64_t bits;
    bool met_failure;  // the call during which the first read failed
};

struct Settings {
    bool character_device;
    std::size_t chunk;
    bool fail_reads;
};

void require(bool ok) {
    if (!ok) std::abort();
}

std::vector<Call> read_all(std::string_view input, Settings settings) {
    testing_support::MemoryPlatform platform(
        input,
        {.character_device = settings.character_device, .chunk = settings.chunk, .fail_reads = settings.fail_reads});
    auto reader = std::make_unique<console::Reader>(platform);
    std::vector<Call> calls;
    for (;;) {
        double value = std::bit_cast<double>(untouched_bits);
        const std::size_t failed_before = platform.failed_reads();
        const std::int32_t status = reader->read_real(value, settings.character_device);
        const bool met_failure = failed_before == 0 && platform.failed_reads() != 0;
        calls.push_back({status, std::bit_cast<std::uint64_t>(value), met_failure});
        if (status == console::status::end_of_input || status == console::status::read_failed) return calls;
        // Each such call has taken at least the first character of a value.
        require(calls.size() <= input.size());
    }
}

bool is_skipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first value of the input when it is a plain decimal number that
// strtod reads alike (digits with one optional period, an optional sign and
// an optional exponent with digits), followed by what ends a token; empty
// otherwise.
std::string plain_number(std::string_view input) {
    std::size_t i = 0;
    while (i < input.size() && is_skipped(input[i])) ++i;
    const std::size_t start = i;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < input.size() && input[i] >= '0' && input[i] <= '9') ++i;
        return i - from;
    };
    if (i < input.size() && (input[i] == '+' || input[i] == '-')) ++i;
    std::size_t mantissa_digits = digits();
    if (i < input.size() && input[i] == '.') {
        ++i;
        mantissa_digits += digits();
    }
    if (mantissa_digits == 0) return {};
    if (i < input.size() && (input[i] == 'e' || input[i] == 'E')) {
        ++i;
        if (i < input.size() && (input[i] == '+' || input[i] == '-')) ++i;
        if (digits() == 0) return {};
    }
    const bool ends = i == input.size() || input[i] == ' ' || input[i] == '\t' || input[i] == ',' || input[i] == '/' ||
                      input[i] == ')' || input[i] == '\n' ||
                      (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n');
    return ends ? std::string(input.substr(start, i - start)) : std::string();
}

void check_call(const Call& call, bool pair_possible) {
    using namespace console::status;
    const std::int32_t s = call.status;
    require(s == ok || s == end_of_input || s == read_failed || s == malformed || s == no_double);
    const bool changed = call.bits != untouched_bits;
    if (!changed) return;
    const double value = std::bit_cast<double>(call.bits);
    // A failed read leaves the variable as it was; only a pair can leave
    // its first number behind with the other statuses.
    require(s != read_failed);
    if (s == end_of_input || s == malformed) require(pair_possible);
    // Overflow stores the infinity; other 64s store nothing.
    if (s == no_double) require(std::isinf(value));
}

void check_first_call(std::string_view input, const Call& first) {
    using namespace console::status;
    std::size_t i = 0;
    while (i < input.size() && is_skipped(input[i])) ++i;
    if (i == input.size()) {
        require(first.status == end_of_input && first.bits == untouched_bits);
        return;
    }
    const char c = input[i];
    const bool unchanged = first.bits == untouched_bits;
    if (c == ',' || c == '/') require(first.status == ok && unchanged);
    if (c == ')') require(first.status == malformed && unchanged);
    if (c == 'T' || c == 't' || c == 'F' || c == 'f') require(first.status == no_double && unchanged);
    if (c == '\'' || c == '"') {
        require(unchanged);
        require(first.status == no_double || first.status == malformed || first.status == read_failed);
    }

    const std::string number = plain_number(input);
    if (number.empty()) return;
    errno = 0;
    const double expected = std::strtod(number.c_str(), nullptr);
    const bool overflow = errno == ERANGE && std::isinf(expected);
    if (first.status == read_failed) return;  // the number ran into a failing read
    require(first.status == (overflow ? no_double : ok));
    require(first.bits == std::bit_cast<std::uint64_t>(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t settings_byte = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool device = (settings_byte & 1) != 0;
    const std::size_t chunk = 1 + ((settings_byte >> 1) & 63);

    const auto whole = read_all(input, {device, static_cast<std::size_t>(-1), false});
    const bool pair_possible = input.find('(') != std::string_view::npos;
    for (const Call& call : whole) check_call(call, pair_possible);
    require(whole.back().status == console::status::end_of_input);
    check_first_call(input, whole.front());

    for (const std::size_t pieces : {chunk, std::size_t{1}}) {
        const auto split = read_all(input, {device, pieces, false});
        require(split.size() == whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            require(split[i].status == whole[i].status && split[i].bits == whole[i].bits);
        }
    }

    // A read failure where the input would end: the same calls up to the
    // one that meets it, and that one gives 39.
    // (A control-Z that ends the input at a console ends it alike.)
    const auto failing = read_all(input, {device, chunk, true});
    require(failing.size() <= whole.size());
    const std::size_t last = failing.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        require(failing[i].status == whole[i].status && failing[i].bits == whole[i].bits);
    }
    require(failing[last].status == console::status::read_failed ||
            (device && failing[last].status == whole[last].status && failing[last].bits == whole[last].bits));
    for (const Call& call : failing) {
        check_call(call, pair_possible);
        // What came after a failed read is unknown: no call that meets one
        // may give a result as if the input had ended there.
        if (call.met_failure) require(call.status == console::status::read_failed);
    }
    return 0;
}
