// kestrin-conv's French reasons for what it cannot convert: plain ASCII,
// lower case, the texts its error lines have always carried. The library
// says why in a kestrin::Error; one Error may read differently in two
// places (a zone is a "zone" in an MGRS text and a "fuseau" in a UTM
// reference; a range is the cap's in UPS), so each kind of call has its
// own function.
#pragma once

#include "kestrin/error.hpp"
#include "kestrin/utmups.hpp"

#include <string_view>

namespace conv {

/// Why a position was refused (normalize_position, dialogue_forward):
/// `dialogue` for the dialogue's conventions.
std::string_view position_reason(kestrin::Error error, const kestrin::LatLon& position, bool dialogue);

/// Why utmups_forward, with the zone given on the command line, gave no
/// grid position to print.
std::string_view forward_reason(kestrin::Error error);

/// Why utmups_reverse refused the reference `point`.
std::string_view reverse_reason(kestrin::Error error, const kestrin::GridPoint& point);

/// The reason for an error of parse_mgrs, mgrs_forward, mgrs_cell or
/// mgrs_reverse; "" for none.
std::string_view mgrs_reason(kestrin::Error error);

/// What the line's references disagree on, and what has no number to print.
inline constexpr std::string_view disagree_reason = "les references de la ligne ne designent pas le meme point";
inline constexpr std::string_view no_value_reason = "pas de valeur calculable";

}  // namespace conv
