// The coordinates layer as the bindings read a file (kestrin::read_source_line)
// against kestrin-conv's own run on the same bytes (-g, on a memory
// platform): arbitrary lines, plain or a table's (a header row first). The
// promises, line by line:
//   - a line the layer refuses is the one kestrin-conv reports, in the same
//     words; a line it reads, or finds nothing in, has no message;
//   - a point's position is the one kestrin-conv prints.
// Inputs with quotes or CR (a record across lines, another line end) or an
// overlong line are left out: their lines are not one record each.

#include "conv/options.hpp"
#include "conv/run.hpp"
#include "kestrin/coords.hpp"
#include "kestrin/line_writer.hpp"
#include "kestrin/reasons.hpp"
#include "support/file_start.hpp"
#include "support/memory_platform.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok, const char* promise) {
    if (ok) return;
    static_cast<void>(std::fprintf(stderr, "coords_fuzz: broken: %s\n", promise));
    std::abort();
}
#define CHECK(x) check(x, #x)  // NOLINT(cppcoreguidelines-macro-usage)

std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// A position as kestrin-conv prints it: 9 decimals, `point` between.
std::string printed(double value, char point) {
    char text[64];
    kestrin::coords::LineWriter w(text);
    w.put_fixed<9>(value, point);
    return {text, w.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (size > 4096 || input.find_first_of("\"\r") != std::string_view::npos) return 0;
    if (input == "\xEF\xBB\xBF") return 0;  // a byte order mark alone is no line
    // GeoJSON, GPX and KML are the file layer's, fuzzed on their own.
    if (testing_support::read_as_document(input)) return 0;
    const std::vector<std::string_view> lines = split(input);

    conv::Options options;
    options.chosen = true;
    options.geographic = true;
    testing_support::MemoryPlatform platform(input);
    const int status = conv::run(options, {}, platform);
    CHECK(status == 0 || status == 1);
    std::map<std::size_t, std::string> messages;
    for (const std::string_view message : split(platform.error())) {
        constexpr std::string_view prefix = "kestrin-conv: -:";
        CHECK(message.starts_with(prefix));
        const std::string_view rest = message.substr(prefix.size());
        const std::size_t colon = rest.find(": ");
        CHECK(colon != std::string_view::npos);
        messages[std::stoul(std::string(rest.substr(0, colon))) - 1] = std::string(rest.substr(colon + 2));
    }
    const std::vector<std::string_view> out = split(platform.output());
    CHECK(out.size() == lines.size());

    kestrin::SourceState source;
    std::vector<char> scratch(size + 8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        kestrin::LinePoint point;
        kestrin::Reason why = kestrin::Reason::none;
        const kestrin::LineRead read =
            kestrin::read_source_line(lines[i], kestrin::ReadOptions{}, source, scratch.data(), point, why);
        const auto message = messages.find(i);
        if (read == kestrin::LineRead::refused) {
            CHECK(message != messages.end() && message->second == kestrin::reason_text(why));
            continue;
        }
        CHECK(message == messages.end());
        if (read != kestrin::LineRead::point) continue;
        const bool comma = source.table && source.delimiter == ';';
        const char between = source.table ? source.delimiter : ' ';
        const std::string pair = printed(point.position.latitude, comma ? ',' : '.') + between +
                                 printed(point.position.longitude, comma ? ',' : '.');
        CHECK(source.table ? out[i].ends_with(between + pair) : out[i].starts_with(pair));
    }
    return 0;
}
