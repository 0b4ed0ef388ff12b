// The start of a whole text, as kestrin-conv's run hands it to Table::open
// (conv/table.hpp), for the fuzz targets that hold the run to Table::open:
// the first line, and the first record as each delimiter cuts it, of
// max_line_length + 1 bytes at most.
#pragma once

#include "conv/table.hpp"
#include "kestrin/line_reader.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace testing_support {

/// `text` without its BOM.
inline conv::FileStart file_start(std::string_view text) {
    conv::FileStart start{text.substr(0, std::min(text.find_first_of("\r\n"), text.size())), {}};
    for (std::size_t k = 0; k < conv::delimiters.size(); ++k) {
        conv::RecordScanner scanner(conv::delimiters[k]);
        const std::optional<conv::RecordEnd> end = scanner.find(text);
        start.records[k] = text.substr(0, std::min(end ? end->content : text.size(), conv::max_line_length + 1));
    }
    return start;
}

}  // namespace testing_support
