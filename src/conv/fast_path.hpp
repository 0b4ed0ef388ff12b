/// The common line read without tokens: two plain decimal numbers (sign,
/// digits, a decimal point and digits, 15 digits at most) separated by
/// blanks, or by one comma or semicolon with blanks around it. For every
/// line it takes, the Reading is the one read_line_general gives
/// (tests/conv_fast_path_test.cpp and fuzz/read_line_fuzz.cpp check it);
/// anything else is left to that one.
#pragma once

#include "conv/read_line.hpp"

#include <string_view>

namespace conv {

/// True, with `reading` filled, when the line is the common line.
bool read_fast(std::string_view line, Reading& reading);

}  // namespace conv
