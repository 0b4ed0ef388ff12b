// Reads a file's lines through the coordinates layer as the bindings' parse
// does (python/kestrin/parse.cpp, js/kestrin_wasm.cpp: read_source_line,
// default options, one SourceState for the whole file, NaN without a
// point) and prints, a line for each, the latitude and longitude as C99 hex
// floats (every bit of the double) and the reason's code and name in the
// catalogue:
//
//   0x1.6f63bcd35a858p+5 0x1.b7a43fe5c91d1p+2 0 none
//   nan nan 47 disagree
//
// The Python and JavaScript tests hold their parse to these lines bit for
// bit. A line ends at a line feed, a carriage return before it dropped (as
// the Python module takes its lines); a last line without one counts.
//
//   kestrin_read_lines FILE      exit 0; 2 when the file cannot be read
#include "kestrin/coords.hpp"
#include "kestrin/reasons.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool read_file(const char* path, std::string& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        (void)std::fputs("usage: kestrin_read_lines FILE\n", stderr);
        return 2;
    }
    std::string text;
    if (!read_file(argv[1], text)) {
        (void)std::fprintf(stderr, "kestrin_read_lines: cannot read %s\n", argv[1]);
        return 2;
    }
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    kestrin::SourceState source;
    std::vector<char> scratch;
    const std::string_view all(text);
    std::size_t begin = 0;
    while (begin < all.size()) {
        std::size_t end = all.find('\n', begin);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (scratch.size() < line.size() + 8) scratch.resize(line.size() + 8);
        kestrin::LinePoint point;
        kestrin::Reason why = kestrin::Reason::none;
        const bool read = kestrin::read_source_line(line, kestrin::ReadOptions{}, source, scratch.data(), point, why) ==
                          kestrin::LineRead::point;
        const double latitude = read ? point.position.latitude : nan;
        const double longitude = read ? point.position.longitude : nan;
        const std::string_view name = kestrin::reason_name(why);
        if (std::printf("%a %a %d %.*s\n", latitude, longitude, static_cast<int>(why), static_cast<int>(name.size()),
                        name.data()) < 0) {
            return 2;
        }
    }
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 2;
}
