// Writes the benchmarks' position file to standard output: N positions
// (default 1000000) from the fixed seed, a latitude line and a longitude
// line each.
#include "positions.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    constexpr std::size_t default_count = 1000000;
    constexpr std::size_t positions_per_write = 4096;
    std::size_t count = default_count;
    if (argc > 1) {
        char* end = nullptr;
        count = std::strtoull(argv[1], &end, 10);
        if (argc > 2 || end == argv[1] || *end != '\0') {
            std::fprintf(stderr, "usage: %s [positions]\n", argv[0]);
            return 2;
        }
    }
    bench::PositionSource source;
    std::string chunk;
    for (std::size_t done = 0; done < count;) {
        chunk.clear();
        for (std::size_t i = 0; i < positions_per_write && done < count; ++i, ++done) source.append_next(chunk);
        if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size()) return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
