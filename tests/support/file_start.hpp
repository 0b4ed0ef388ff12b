// The start of a whole text, as kestrin-conv's run hands it to Table::open
// (conv/table.hpp), for the fuzz targets that hold the run to Table::open:
// the first line, and the first record as each delimiter cuts it, of
// max_line_length + 1 bytes at most.
#pragma once

#include "conv/table.hpp"
#include "kestrin/line_reader.hpp"
#if KESTRIN_FILES
#include "kestrin/point_files.hpp"
#endif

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

/// Whether the run reads `text` (with or without its BOM) as a JSON
/// document: its first byte that is not blank is a brace.
inline bool read_as_json(std::string_view text) {
    if (text.starts_with(conv::byte_order_mark)) text.remove_prefix(conv::byte_order_mark.size());
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

/// Whether the run reads `text` as a document of the file layer rather
/// than as lines or a table: a JSON document, or a GPX or KML file.
inline bool read_as_document(std::string_view text) {
#if KESTRIN_FILES
    const kestrin::files::Sniff kind = kestrin::files::sniff(text);
    if (kind == kestrin::files::Sniff::gpx || kind == kestrin::files::Sniff::kml) return true;
#endif
    return read_as_json(text);
}

}  // namespace testing_support
