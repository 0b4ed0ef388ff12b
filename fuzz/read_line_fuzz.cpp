// kestrin-conv's fast path against its general reader on arbitrary bytes:
// each input line (split at LF) must read alike through read_line and
// read_line_general, bit for bit, and through read_fast whenever it takes
// the line; and the ReadContext that header lines set must stay the same.

#include "coords/fast_path.hpp"
#include "kestrin/line_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok, const char* promise) {
    if (ok) return;
    static_cast<void>(std::fprintf(stderr, "read_line_fuzz: broken: %s\n", promise));
    std::abort();
}
#define CHECK(x) check(x, #x)  // NOLINT(cppcoreguidelines-macro-usage)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    kestrin::coords::ReadContext fast_context;
    kestrin::coords::ReadContext general_context;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        if (line.size() > kestrin::coords::max_line_length) continue;  // the run refuses it before any reading
        const kestrin::coords::Reading general = kestrin::coords::read_line_general(line, general_context);
        const kestrin::coords::Reading whole = kestrin::coords::read_line(line, fast_context);
        CHECK(kestrin::coords::identical(whole, general));
        CHECK(fast_context.csv_extras == general_context.csv_extras);
        kestrin::coords::Reading fast;
        if (kestrin::coords::read_fast(line, fast)) CHECK(kestrin::coords::identical(fast, general));
    }
    return 0;
}
