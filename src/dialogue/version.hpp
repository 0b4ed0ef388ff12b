// The program's name and version, from the build's project version.
#pragma once

#include "kestrin/version.hpp"

#include <string_view>

namespace dialogue {

inline constexpr std::string_view program_name_and_version = "kestrin " KESTRIN_VERSION;

}  // namespace dialogue
