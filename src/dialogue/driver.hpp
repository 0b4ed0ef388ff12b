// The dialogue: the banner, then the cycle of latitude and longitude prompts,
// conversion and report, until input ends.
#pragma once

#include "console/console.hpp"

namespace dialogue {

/// Runs the whole dialogue on `console`. Never returns: the run ends through
/// the console (" Fini " at end of input, a failing stream, or a latitude
/// out of range in the conversion).
[[noreturn]] void KESTRIN(console::Console& console);

}  // namespace dialogue
