// The plain layout's test reads the line as the program would read it
// back: whatever the reader's rules for free text, what it writes bare is
// what it reads bare.
#include "conv/free_text.hpp"

#include <algorithm>
#include <array>

namespace conv {

bool quoted_field(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    const std::string_view inside = text.substr(1, text.size() - 2);
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] != '"') continue;
        if (i + 1 == inside.size() || inside[i + 1] != '"') return false;
        ++i;
    }
    return true;
}

bool text_needs_quotes(Layout layout, std::string_view results, std::string_view text, const ReadContext& context) {
    if (text.empty()) return false;
    if (layout != Layout::plain) {
        return !quoted_field(text) &&
               text.find_first_of(layout == Layout::csv ? ",\"" : ";\"") != std::string_view::npos;
    }
    thread_local std::array<char, max_line_length> line;  // large: not on the stack
    if (results.size() + 1 + text.size() > line.size()) return true;
    std::copy(results.begin(), results.end(), line.begin());
    line.at(results.size()) = ' ';
    std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(results.size() + 1));
    const std::string_view written(line.data(), results.size() + 1 + text.size());
    ReadContext trial = context;
    const Reading r = read_line_general(written, trial);
    return r.kind != LineKind::references || r.trailing.size() != text.size() ||
           r.trailing.data() != written.data() + results.size() + 1;
}

}  // namespace conv
