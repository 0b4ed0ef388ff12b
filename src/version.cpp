/*
 * Hands out the version macro as a view, with no copy.
 */
#include "kestrin/version.hpp"

namespace kestrin {

std::string_view version() { return KESTRIN_VERSION; }

}  // namespace kestrin
