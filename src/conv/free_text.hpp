/// How kestrin-conv writes a line's free text after its results, so that
/// the line reads back with the same text: as it was read, or between
/// double quotes, a quote inside doubled (as a CSV field, RFC 4180), where
/// it would not read back as it is. A text already between quotes is
/// written as it is. Pure, no allocation.
#pragma once

#include "conv/options.hpp"
#include "kestrin/line_reader.hpp"

#include <string_view>

namespace conv {

/// Whether `text` is one quoted field: a double quote, any bytes with each
/// quote among them doubled, a double quote.
bool quoted_field(std::string_view text);

/// `text` without its quotes and with each doubled quote single, when it
/// is a quoted field; else `text` itself. Calls `put` with the pieces in order.
template <typename Put>
void for_each_unquoted(std::string_view text, Put put) {
    if (!quoted_field(text)) {
        put(text);
        return;
    }
    text = text.substr(1, text.size() - 2);
    for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
        put(text.substr(0, quote + 1));
        text.remove_prefix(quote + 2);
    }
    put(text);
}

/// Whether `text`, the free text of a line whose results are `results`,
/// must be quoted to read back as itself in `layout`: in the plain
/// layout, when the results, a blank and the text would not read (in
/// `context`) as the same references and this text; in CSV, when it holds
/// the layout's separator or a quote and is no quoted field.
bool text_needs_quotes(Layout layout, std::string_view results, std::string_view text, const ReadContext& context);

/// Writes `text` between quotes, each of its quotes doubled, by `put`
/// (bool put(std::string_view)); false as soon as a put is.
template <typename Put>
bool put_quoted(std::string_view text, Put put) {
    if (!put("\"")) return false;
    for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
        if (!put(text.substr(0, quote + 1)) || !put("\"")) return false;
        text.remove_prefix(quote + 1);
    }
    return put(text) && put("\"");
}

}  // namespace conv
