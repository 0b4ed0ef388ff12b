// kestrin-conv's French reasons for the library's errors: plain ASCII,
// lower case, the texts its error lines have always carried. One Error may
// read differently in two places (a zone "zone" in an MGRS text, "fuseau"
// in a UTM one), so each kind of conversion has its own table.
#pragma once

#include "kestrin/error.hpp"

#include <string_view>

namespace conv {

/// The reason for an error of parse_mgrs, mgrs_forward, mgrs_cell or
/// mgrs_reverse; "" for none.
std::string_view mgrs_reason(kestrin::Error error);

}  // namespace conv
