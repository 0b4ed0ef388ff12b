// kestrin-conv's delimited-file reader (conv/table.hpp) on arbitrary bytes,
// through the whole run on a memory platform: quotes, line ends inside
// them, BOMs, CR alone, trailing delimiters, overlong records.
//
// The first byte chooses the options: the delimiter named or not (;  ,
// tab), the columns named or not (by number or by name), a BOM put first,
// what is printed; the second the most bytes a read delivers, the cell's
// outline and each row's own step. The other
// bytes are standard input. The promises:
//   - the run ends with status 0, 1 or 2, and gives the same bytes on both
//     streams however the reads cut the input;
//   - read as a table, the output has exactly one record for every input
//     record (its records found by the same rules), each beginning with
//     the input record's own bytes, or being the overlong record's error;
//     the results never break a record's quoting;
//   - one message on standard error for every row that did not convert.

#include "conv/run.hpp"
#include "conv/table.hpp"
#include "support/file_start.hpp"
#include "support/memory_platform.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok, const char* promise) {
    if (ok) return;
    static_cast<void>(std::fprintf(stderr, "table_fuzz: broken: %s\n", promise));
    std::abort();
}
#define CHECK(x) check(x, #x)  // NOLINT(cppcoreguidelines-macro-usage)

// The records of `text` as the scanner finds them; the last one may lack
// its line end. An LF after a CR that ended a record belongs to it.
std::vector<std::string_view> records_of(std::string_view text, char delimiter) {
    std::vector<std::string_view> records;
    conv::RecordScanner scanner(delimiter);
    while (!text.empty()) {
        if (scanner.skip_line_feed()) {
            scanner.line_feed_seen();
            if (text.front() == '\n') {
                text.remove_prefix(1);
                continue;
            }
        }
        const auto end = scanner.find(text);
        if (!end) {
            records.push_back(text);
            break;
        }
        records.push_back(text.substr(0, end->content));
        text.remove_prefix(end->next);
    }
    return records;
}

struct Run {
    std::string out;
    std::string err;
    int status;
};

Run run(std::string_view input, const conv::Options& options, std::size_t chunk) {
    testing_support::MemoryPlatform platform(input, {.chunk = chunk});
    const int status = conv::run(options, {}, platform);
    return {platform.output(), platform.error(), status};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t choice = data[0];
    const std::uint8_t more = data[1];
    std::string input;
    if ((choice & 0x40) != 0) input = conv::byte_order_mark;
    input.append(reinterpret_cast<const char*>(data + 2), size - 2);
    if (testing_support::read_as_document(input)) return 0;  // the file layer's, fuzzed on their own

    conv::Options o;
    constexpr char delimiters[] = {0, ';', ',', '\t'};
    o.delimiter = delimiters[choice & 3];
    constexpr std::string_view columns[] = {"", "2,3", "1", "lat,lon", "1,2,3", "", "", ""};
    o.columns = columns[(choice >> 2) & 7];
    if ((choice & 0x20) != 0) o.geographic = o.utm = o.mgrs = o.chosen = true;
    o.scale = (choice & 0x80) != 0;
    // The outline's quoted field among the results, each row to its own step.
    o.outline = (more & 0x80) != 0;
    o.step_from_input = (more & 0x40) != 0;
    const std::size_t chunk = 1 + more % 48;

    const Run whole = run(input, o, std::numeric_limits<std::size_t>::max());
    const Run cut = run(input, o, chunk);
    CHECK(whole.status >= 0 && whole.status <= 2);
    CHECK(cut.out == whole.out);
    CHECK(cut.err == whole.err);
    CHECK(cut.status == whole.status);

    // Whether the run read it as a table, and how.
    std::string_view text = input;
    const bool bom = text.starts_with(conv::byte_order_mark);
    if (bom) text.remove_prefix(conv::byte_order_mark.size());
    std::string_view why;
    const std::optional<conv::Table> table = conv::Table::open(testing_support::file_start(text), o, why);
    if (!table) {
        if (!why.empty()) CHECK(whole.out.empty() && whole.status == conv::exit_status::trouble);
        return 0;
    }
    std::string_view out = whole.out;
    if (bom) {
        CHECK(out.starts_with(conv::byte_order_mark));
        out.remove_prefix(conv::byte_order_mark.size());
    }
    const std::vector<std::string_view> in_records = records_of(text, table->delimiter());
    const std::vector<std::string_view> out_records = records_of(out, table->delimiter());
    CHECK(out_records.size() == in_records.size());
    std::size_t errors = 0;
    for (std::size_t i = 0; i < in_records.size(); ++i) {
        const std::string_view in = in_records[i];
        const std::string_view printed = out_records[i];
        if (in.size() > conv::max_line_length) {
            CHECK(printed == "ERREUR : ligne trop longue (plus de 65536 octets)");
            ++errors;
            continue;
        }
        CHECK(printed.starts_with(in));
        CHECK(printed.size() <= in.size() + conv::max_row_extra);
        const std::string_view added = printed.substr(in.size());
        if (added.find("ERREUR : ") != std::string_view::npos) ++errors;
    }
    std::size_t messages = 0;
    for (const char c : whole.err) messages += c == '\n' ? 1 : 0;
    CHECK(messages == errors);
    CHECK(whole.status == (errors == 0 ? conv::exit_status::all_converted : conv::exit_status::some_failed));
    return 0;
}
