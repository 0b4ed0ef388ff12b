// kestrin-conv's French reasons for what it cannot convert: plain ASCII,
// lower case, each written once. The reader's own (conv::reason), printed
// after "ERREUR : "; and those of the library's kestrin::Error: one Error
// may read differently in two places (a range is the cap's in UPS), so
// each kind of call has its own function.
#pragma once

#include "kestrin/error.hpp"
#include "kestrin/utmups.hpp"

#include <string_view>

namespace conv::reason {

inline constexpr std::string_view nul = "caractere nul (octet 0)";
inline constexpr std::string_view unknown_byte = "caractere non reconnu";
inline constexpr std::string_view too_many = "trop d'elements sur la ligne";
inline constexpr std::string_view long_number = "nombre trop long";
inline constexpr std::string_view out_of_doubles = "nombre hors des limites des doubles";
inline constexpr std::string_view two_separators = "deux separateurs decimaux dans un nombre";
inline constexpr std::string_view glued_numbers = "deux nombres sans separateur entre eux";
inline constexpr std::string_view not_finite = "valeur NaN ou infinie : pas un nombre";
inline constexpr std::string_view empty_field = "champ vide entre deux separateurs";
inline constexpr std::string_view lone_sign = "signe sans nombre";
inline constexpr std::string_view lone_point = "point decimal sans chiffres";
inline constexpr std::string_view lettered_after_pair =
    "lettre d'hemisphere apres une position sans lettres : les deux valeurs ont une lettre, ou aucune";
inline constexpr std::string_view bad_marks = "degres, minutes, secondes mal ecrits";
inline constexpr std::string_view sixty = "minutes ou secondes hors de 0 a 60";
inline constexpr std::string_view sign_and_letter = "signe et lettre d'hemisphere sur la meme valeur";
inline constexpr std::string_view two_latitudes = "deux latitudes (N ou S deux fois)";
inline constexpr std::string_view two_longitudes = "deux longitudes (E, W ou O deux fois)";
inline constexpr std::string_view not_understood = "ni position, ni reference UTM ou MGRS";
inline constexpr std::string_view ambiguous = "ligne ambigue (lue de deux facons)";
inline constexpr std::string_view comma = "virgule ambigue : separateur ou decimale ?";

}  // namespace conv::reason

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
/// A UTM reference with band S that does not hold its point (S is the band
/// of 32 to 40 degrees north, and reads as nothing else).
inline constexpr std::string_view band_s_reason =
    "le point n'est pas dans la bande S (32 a 40 degres Nord) : pour l'hemisphere sud, ecrire s ou sud apres la "
    "zone (33s, 33 sud)";
/// A point beyond the UPS domain of its cap, its MGRS squares, with UPS
/// forced (-z 0).
inline constexpr std::string_view forced_ups_reason = "hors du domaine UPS de la calotte (--zone 0)";
/// A point outside the hemisphere that the forced zone names (-z 31n).
inline constexpr std::string_view wrong_hemisphere_reason = "le point n'est pas dans l'hemisphere de la zone imposee";

}  // namespace conv
