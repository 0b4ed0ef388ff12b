// Names the first difference between two kestrin outputs for the same input
// (standard output of a run on a pipe or a file): the position, by its
// number and its two input lines, and the field that differs, by the label
// of its report line and its column (UTM or MGRS). Built and run by
// .ci/same-bytes when cmp finds the outputs of two systems unequal.
//
//   compare_runs <input> <name a> <output a> <name b> <output b>
//
// Exit status 0 when the outputs are equal, 1 when they differ, 2 on a
// usage or file error.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view latitude_prompt = " Latitude  en d.dd (+ au Nord , - au Sud )       phi = ";
// Where the MGRS column starts in a precision row.
constexpr std::size_t mgrs_column = 45;

bool slurp(const char* path, std::string& into) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    into.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// The output split at each latitude prompt: piece 0 is the banner, piece
// n the answer to position n (its longitude prompt and its report).
std::vector<std::string_view> pieces(std::string_view output) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t next = output.find(latitude_prompt, start);
        if (next == std::string_view::npos) break;
        result.push_back(output.substr(start, next - start));
        start = next + latitude_prompt.size();
    }
    result.push_back(output.substr(start));
    return result;
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        result.push_back(text.substr(0, end == std::string_view::npos ? text.size() : end + 1));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return result;
}

std::string shown(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return std::string(line);
}

// The field a report line holds at `column`: its label, and for a
// precision row the column.
std::string field_of(std::string_view line, std::size_t column) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return "line '" + shown(line) + "'";
    std::string label(line.substr(0, colon));
    while (!label.empty() && label.front() == ' ') label.erase(0, 1);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    if (label.find("distorsion") != std::string::npos) return label;
    return label + (column >= mgrs_column ? ", MGRS" : ", UTM");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: compare_runs <input> <name a> <output a> <name b> <output b>\n";
        return 2;
    }
    std::string input;
    std::string a;
    std::string b;
    if (!slurp(argv[1], input) || !slurp(argv[3], a) || !slurp(argv[5], b)) {
        std::cerr << "compare_runs: cannot read the files\n";
        return 2;
    }
    if (a == b) return 0;
    const std::vector<std::string_view> input_lines = lines(input);
    const std::vector<std::string_view> pieces_a = pieces(a);
    const std::vector<std::string_view> pieces_b = pieces(b);
    for (std::size_t n = 0; n < pieces_a.size() || n < pieces_b.size(); ++n) {
        const std::string_view piece_a = n < pieces_a.size() ? pieces_a[n] : std::string_view{};
        const std::string_view piece_b = n < pieces_b.size() ? pieces_b[n] : std::string_view{};
        if (piece_a == piece_b) continue;
        std::ostringstream where;
        if (n == 0) {
            where << "before the first position (the banner)";
        } else {
            where << "position " << n;
            if (2 * n <= input_lines.size()) {
                where << " (latitude " << shown(input_lines[2 * n - 2]) << ", longitude "
                      << shown(input_lines[2 * n - 1]) << ")";
            }
        }
        if (n >= pieces_a.size() || n >= pieces_b.size()) {
            std::cout << "compare_runs: " << where.str() << ": " << (n >= pieces_a.size() ? argv[2] : argv[4])
                      << " has no output for it\n";
            return 1;
        }
        const std::vector<std::string_view> lines_a = lines(piece_a);
        const std::vector<std::string_view> lines_b = lines(piece_b);
        for (std::size_t i = 0; i < lines_a.size() || i < lines_b.size(); ++i) {
            const std::string_view line_a = i < lines_a.size() ? lines_a[i] : std::string_view{};
            const std::string_view line_b = i < lines_b.size() ? lines_b[i] : std::string_view{};
            if (line_a == line_b) continue;
            std::size_t column = 0;
            while (column < line_a.size() && column < line_b.size() && line_a[column] == line_b[column]) ++column;
            std::cout << "compare_runs: " << where.str() << ", field " << field_of(line_a, column) << ":\n  " << argv[2]
                      << ": '" << shown(line_a) << "'\n  " << argv[4] << ": '" << shown(line_b) << "'\n";
            return 1;
        }
    }
    std::cout << "compare_runs: the outputs differ, but not by position (a line end?)\n";
    return 1;
}
