/*
 * Hands out KESTRIN_VERSION as a string_view, without allocating or throwing.
 */
#include "kestrin/version.hpp"

namespace kestrin {

std::string_view version() noexcept { return KESTRIN_VERSION; }

}  // namespace kestrin
