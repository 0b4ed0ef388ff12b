// The floor under kestrin's running time: the write(2) calls that kestrin
// makes for N positions read from a regular file, the same number, with the
// same byte counts, to the same descriptors, and nothing else. Usage:
// kestrin_write_floor N
//
// The byte counts are those a trace of kestrin shows (strace -e write) with
// standard input a regular file, where each prompt stays open and is joined
// into the line after it; run.sh compares the two traces before it times
// anything. The bytes themselves are blanks and line ends: what a write
// costs does not depend on them.
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

// Fifteen banner records, then the empty record that opens the first cycle.
constexpr std::array<std::size_t, 16> opening = {3, 64, 64, 3, 64, 3, 3, 3, 55, 57, 63, 3, 65, 3, 3, 3};

// One position: the two prompts joined to the empty record before the
// distortion, the distortion, an empty record, the heading, the rule, the
// four rows, the two empty records after the table and the one that opens
// the next cycle.
constexpr std::array<std::size_t, 12> per_position = {112, 53, 3, 53, 67, 60, 62, 64, 66, 3, 3, 3};

// At the end of input: the open latitude prompt, then " Fini " and its line
// end on standard error.
constexpr std::size_t last_prompt = 55;
constexpr std::size_t closing_message = 8;

constexpr std::size_t longest_write = 112;

std::array<char, longest_write> blanks_line() {
    std::array<char, longest_write> bytes{};
    bytes.fill(' ');
    return bytes;
}
const std::array<char, longest_write> bytes = blanks_line();

// One write, as kestrin's platform makes it: continued after a partial write
// or an interruption.
void put(int fd, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = write(fd, bytes.data() + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            std::_Exit(1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const unsigned long long positions = argc == 2 ? std::strtoull(argv[1], &end, 10) : 0;
    if (argc != 2 || end == argv[1] || *end != '\0') {
        std::fprintf(stderr, "usage: %s positions\n", argv[0]);
        return 2;
    }
    for (std::size_t count : opening) put(STDOUT_FILENO, count);
    for (unsigned long long i = 0; i < positions; ++i) {
        for (std::size_t count : per_position) put(STDOUT_FILENO, count);
    }
    put(STDOUT_FILENO, last_prompt);
    put(STDERR_FILENO, closing_message);
    return 0;
}
