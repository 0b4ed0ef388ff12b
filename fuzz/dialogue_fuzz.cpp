// The whole dialogue on arbitrary input, standard output kept in memory.
//
// The first byte sets the run: bit 0 says whether standard input is a
// character device, bit 1 makes reads fail (instead of ending) once the
// input is used up, the next six bits give the most bytes one read delivers
// (1 to 64). The other bytes are standard input.
//
// Whatever the input, the bytes that come out have one shape: the banner,
// then attempts at a position, each the latitude prompt, perhaps the
// longitude prompt, and a report of eleven records when both were read;
// every line ends in CR LF except an open prompt at the very end; every
// report has its distortion field and its MGRS column in place; standard
// error holds exactly one line, the message that fits the way the output
// ends, and the exit status goes with it.

#include "console/console.hpp"
#include "dialogue/driver.hpp"
#include "support/memory_platform.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

constexpr std::string_view line_end = "\r\n";
constexpr std::string_view empty_record = " \r\n";
constexpr std::string_view latitude_prompt = " Latitude  en d.dd (+ au Nord , - au Sud )       phi = ";
constexpr std::string_view longitude_prompt = " Longitude en d.dd (+ a l'Est,  - a l'Ouest ) lambda = ";

constexpr std::string_view done = " Fini \r\n";
constexpr std::string_view too_far_north = " Trop au Nord \r\n";
constexpr std::string_view too_far_south = " Trop au Sud \r\n";

constexpr std::string_view distortion_label = "  distorsion lineaire (en mm par km) : ";
constexpr std::size_t distortion_field = 12;
constexpr std::string_view heading = "  Precision          UTM                      MGRS \r\n";
constexpr std::string_view rule = "  -------------------------------------------------------------- \r\n";
constexpr std::size_t mgrs_column = heading.find("MGRS");

struct Row {
    std::string_view label;
    std::size_t utm_length;
    std::size_t mgrs_length;
};
constexpr std::array<Row, 4> rows = {{
    {"  kilo-metrique  :   ", 13, 12},
    {"  hecto-metrique :   ", 15, 14},
    {"  deca-metrique  :   ", 17, 16},
    {"       metrique  :   ", 19, 18},
}};
static_assert(rows[0].label.size() == 21 && rows[3].label.size() == 21);

void require(bool ok) {
    if (!ok) std::abort();
}

// Takes `prefix` off the front of `rest` when it is there.
bool take(std::string_view& rest, std::string_view prefix) {
    if (!rest.starts_with(prefix)) return false;
    rest.remove_prefix(prefix.size());
    return true;
}

void expect(std::string_view& rest, std::string_view prefix) { require(take(rest, prefix)); }

std::string_view take_line(std::string_view& rest) {
    const std::size_t end = rest.find(line_end);
    require(end != std::string_view::npos);
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + line_end.size());
    return line;
}

bool is_reference_char(char c) { return c == ' ' || c == '*' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

void expect_reference(std::string_view text) {
    for (char c : text) require(is_reference_char(c));
}

// The distortion value: right-aligned digits with an optional minus sign,
// or asterisks across the field.
void expect_distortion_field(std::string_view field) {
    require(field.size() == distortion_field);
    if (field.find_first_not_of('*') == std::string_view::npos) return;
    const std::size_t first = field.find_first_not_of(' ');
    require(first != std::string_view::npos);
    std::string_view number = field.substr(first);
    if (number.front() == '-') number.remove_prefix(1);
    require(!number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos);
}

// The eleven records after the line that opens the report (the first one).
void expect_report(std::string_view& rest) {
    const std::string_view distortion = take_line(rest);
    require(distortion.starts_with(distortion_label));
    expect_distortion_field(distortion.substr(distortion_label.size()));
    expect(rest, empty_record);
    expect(rest, heading);
    expect(rest, rule);
    std::string_view zone_and_band;
    for (const Row& row : rows) {
        const std::string_view line = take_line(rest);
        require(line.size() == mgrs_column + row.mgrs_length);
        require(line.starts_with(row.label));
        const std::string_view utm = line.substr(row.label.size(), row.utm_length);
        const std::string_view gap =
            line.substr(row.label.size() + row.utm_length, mgrs_column - row.label.size() - row.utm_length);
        const std::string_view mgrs = line.substr(mgrs_column);
        expect_reference(utm);
        expect_reference(mgrs);
        require(gap.find_first_not_of(' ') == std::string_view::npos);
        // Every text of a position names the same zone and band.
        if (zone_and_band.empty()) zone_and_band = utm.substr(0, 3);
        require(utm.substr(0, 3) == zone_and_band && mgrs.substr(0, 3) == zone_and_band);
    }
    expect(rest, empty_record);
    expect(rest, empty_record);
}

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

Outcome run(std::string_view input, const testing_support::MemoryPlatform::Options& options) {
    testing_support::MemoryPlatform platform(input, options);
    console::Console con(platform);
    try {
        dialogue::KESTRIN(con);
    } catch (const testing_support::RunEnded& ended) {
        return {platform.output(), platform.error(), ended.status};
    }
    std::abort();  // the dialogue returned, which it never may
}

// How the output stops, which decides the message.
enum class End {
    at_latitude,      // the latitude prompt open or just sent: end of input, or a failed read
    after_longitude,  // both prompts, no line end: a latitude out of range, or a failed read
    longitude_ended,  // both prompts and a line end: end of input at the longitude
};

void check_message(End end, const Outcome& o) {
    const std::string input_failed = std::string(console::input_failed_message) + std::string(line_end);
    switch (end) {
    case End::at_latitude:
        require((o.err == done && o.status == console::exit_status::done) ||
                (o.err == input_failed && o.status == console::exit_status::input_failed));
        return;
    case End::after_longitude:
        require(((o.err == too_far_north || o.err == too_far_south) && o.status == console::exit_status::done) ||
                (o.err == input_failed && o.status == console::exit_status::input_failed));
        return;
    case End::longitude_ended:
        require(o.err == done && o.status == console::exit_status::done);
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t settings = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool device = (settings & 1) != 0;
    const testing_support::MemoryPlatform::Options options{
        .character_device = device,
        .chunk = std::size_t{1} + ((settings >> 2) & 63),
        .fail_reads = (settings & 2) != 0,
    };
    // The banner is what a run on no input writes before its first prompt.
    static const std::string banner = [] {
        const Outcome none = run("", {});
        const std::string after = std::string(empty_record) + std::string(latitude_prompt);
        require(none.out.ends_with(after));
        return none.out.substr(0, none.out.size() - after.size());
    }();

    const Outcome o = run(input, options);
    std::string_view rest = o.out;
    expect(rest, banner);
    expect(rest, empty_record);
    // The open prompt line ends with nothing from a file or a pipe, but is
    // sent at the read from a console, so the record that follows it starts
    // with its own blank.
    const std::string prompt_line_end = device ? std::string(empty_record) : std::string(line_end);
    End end;
    for (;;) {
        if (rest == latitude_prompt) {
            end = End::at_latitude;
            break;
        }
        expect(rest, latitude_prompt);
        if (take(rest, prompt_line_end)) continue;  // an unreadable latitude
        expect(rest, longitude_prompt);
        if (rest.empty()) {
            end = End::after_longitude;
            break;
        }
        expect(rest, prompt_line_end);
        if (rest.empty()) {
            end = End::longitude_ended;
            break;
        }
        if (rest.starts_with(latitude_prompt)) continue;  // an unreadable longitude
        expect_report(rest);
        expect(rest, empty_record);
    }
    check_message(end, o);
    return 0;
}
